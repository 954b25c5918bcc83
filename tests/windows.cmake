# windows.cmake -- the Windows build proven under Wine: its GoogleTest suites, the recorded runs, the .exe and zip read
# back, and the window checks' scenarios played by skyhook.exe on a private Xvfb with openbox.
#
# ./check builds it first (./windows.sh --build-only) into build-windows/; the Wine prefix is made there once,
# and one Wine server serves every check (the wine fixture). ctest -L windows runs just these.
set(SKYHOOK_WINDOWS_BUILD ${CMAKE_SOURCE_DIR}/build-windows)
set(SKYHOOK_WINDOWS_GAME ${SKYHOOK_WINDOWS_BUILD}/game)
find_program(SKYHOOK_WINE wine)
find_program(SKYHOOK_BASH bash REQUIRED)
find_program(SKYHOOK_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT SKYHOOK_WINE OR NOT SKYHOOK_PYTHON3)
  skyhook_checks_left_out("Windows checks left out: they need wine and /usr/bin/python3 (./check installs them)")
  return()
endif()
set(SKYHOOK_WINE_ENV WINEPREFIX=${SKYHOOK_WINDOWS_BUILD}/wine WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe,winealsa.drv=d)

add_test(NAME windows.wine-up COMMAND ${SKYHOOK_BASH} ${CMAKE_SOURCE_DIR}/tests/windows/wine_server.sh start
                                      ${SKYHOOK_WINDOWS_BUILD}/wine)
set_tests_properties(windows.wine-up PROPERTIES FIXTURES_SETUP wine LABELS windows TIMEOUT 120)
add_test(NAME windows.wine-down COMMAND ${SKYHOOK_BASH} ${CMAKE_SOURCE_DIR}/tests/windows/wine_server.sh stop
                                        ${SKYHOOK_WINDOWS_BUILD}/wine)
set_tests_properties(windows.wine-down PROPERTIES FIXTURES_CLEANUP wine LABELS windows TIMEOUT 60)

# The game's own suites, run headless as on Linux. After every game window (see below): SDL's pad layer opens
# hidden windows of its own, which start the Wine server's one desktop with no X display of theirs, and a
# game window asked for meanwhile or after cannot be had or drawn in.
add_test(NAME windows.unit COMMAND ${SKYHOOK_WINE} ${SKYHOOK_WINDOWS_GAME}/skyhook_tests.exe --gtest_brief=1)
set_tests_properties(windows.unit PROPERTIES FIXTURES_REQUIRED wine LABELS windows TIMEOUT 600
                     ENVIRONMENT "${SKYHOOK_WINE_ENV};SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
                     RESOURCE_LOCK wine-desktop)

# The rules are the same on Windows's C library: every recorded run, pass for pass.
add_test(NAME windows.replay_matches_desktop
         COMMAND ${SKYHOOK_BASH} ${CMAKE_SOURCE_DIR}/tests/runs/replay_matches.sh $<TARGET_FILE:skyhook-replay>
                 ${CMAKE_SOURCE_DIR}/tests/runs Windows ${SKYHOOK_WINE} ${SKYHOOK_WINDOWS_GAME}/skyhook-replay.exe)
set_tests_properties(windows.replay_matches_desktop PROPERTIES FIXTURES_REQUIRED wine LABELS windows TIMEOUT 300
                     ENVIRONMENT "${SKYHOOK_WINE_ENV}")

add_test(NAME windows.exe
         COMMAND ${SKYHOOK_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/windows/exe_checks.py ${SKYHOOK_WINDOWS_GAME}/skyhook.exe
                 ${SKYHOOK_WINDOWS_BUILD}/dist/skyhook-${PROJECT_VERSION}-windows-x64.zip --version ${PROJECT_VERSION})
set_tests_properties(windows.exe PROPERTIES LABELS windows TIMEOUT 60)

# One game window at a time: the Wine server gives every program it serves one desktop and one foreground
# window, so two games running at once take the keyboard from each other and presses go missing.
set(SKYHOOK_WINDOWS_WINDOW_SCENARIOS title start-run tab-pause sky-then-escape close-window close-paused
    no-display-named no-sound own-sound sound-switch)
foreach(scenario ${SKYHOOK_WINDOWS_WINDOW_SCENARIOS})
  add_test(NAME windows.${scenario}
           COMMAND ${SKYHOOK_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/windows/run_wine_check.py
                   ${SKYHOOK_WINDOWS_GAME}/skyhook.exe ${scenario} --font $<TARGET_FILE:skyhook_font_table>
                   --replay $<TARGET_FILE:skyhook-replay>)
  set_tests_properties(windows.${scenario} PROPERTIES FIXTURES_REQUIRED wine LABELS windows TIMEOUT 300
                       ENVIRONMENT "${SKYHOOK_WINE_ENV}" RESOURCE_LOCK wine-desktop)
endforeach()
set(SKYHOOK_WINDOWS_WINDOW_CHECKS ${SKYHOOK_WINDOWS_WINDOW_SCENARIOS})
list(TRANSFORM SKYHOOK_WINDOWS_WINDOW_CHECKS PREPEND windows.)
set_tests_properties(windows.unit PROPERTIES DEPENDS "${SKYHOOK_WINDOWS_WINDOW_CHECKS}")
