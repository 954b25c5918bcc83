# window.cmake -- end-to-end checks of the real game in a real window on a private Xvfb server, and the pacing probe.

# The frame pacing and CPU probe is built on request only:
#   cmake --build <dir> --target skyhook_pacing_probe
add_executable(skyhook_pacing_probe EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/window/pacing_probe.cpp)
target_link_libraries(skyhook_pacing_probe PRIVATE skyhook_core)

# Prints the game's own font, so that the checks can read the text on the screen.
add_executable(skyhook_font_table ${CMAKE_SOURCE_DIR}/tests/window/font_table.cpp)
target_link_libraries(skyhook_font_table PRIVATE skyhook_core)

find_program(SKYHOOK_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(SKYHOOK_XVFB Xvfb)
find_program(SKYHOOK_XDOTOOL xdotool)
find_program(SKYHOOK_XWD xwd)
find_program(SKYHOOK_CONVERT convert)
if(SKYHOOK_PYTHON3 AND SKYHOOK_XVFB AND SKYHOOK_XDOTOOL AND SKYHOOK_XWD AND SKYHOOK_CONVERT)
  # Each scenario starts its own X server on a free display and keeps its files in its own
  # temporary folder, so they can all run at once. ctest -L window runs just these.
  foreach(scenario
          sky-then-escape close-window close-paused no-display no-sound
          launch start-run fire-shot tab-pause
          sound-switch pointer-switch
          scaled-window
          launch-size fullscreen-keys steam-deck window-icon new-tower)
    add_test(NAME window.${scenario}
             COMMAND ${SKYHOOK_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/window/run_window_check.py
                     $<TARGET_FILE:skyhook> ${scenario} --font $<TARGET_FILE:skyhook_font_table>)
    set_tests_properties(window.${scenario} PROPERTIES TIMEOUT 300 LABELS window)
  endforeach()
else()
  skyhook_checks_left_out("Window checks left out: they need /usr/bin/python3, Xvfb, xdotool, xwd and ImageMagick's convert")
endif()
