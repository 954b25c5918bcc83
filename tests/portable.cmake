# portable.cmake -- the portable Linux build (./portable.sh, built inside a Debian 11 root) proven: its binary read
# back, its rules against the recorded runs, its tarball reproducible, and its game played in clean Debian 11 and
# Debian 13 roots holding only a desktop's libraries. ctest -L portable runs just these.
#
# ./check builds it first (./portable.sh --build-only) into build-portable/; the desktop roots are made there once,
# by the fixtures below (tools/debian_root.sh, which does nothing when a root is already there).
set(SKYHOOK_PORTABLE_BUILD ${CMAKE_SOURCE_DIR}/build-portable)
set(SKYHOOK_PORTABLE_GAME ${SKYHOOK_PORTABLE_BUILD}/root/skyhook/game)
set(SKYHOOK_PORTABLE_TARBALL ${SKYHOOK_PORTABLE_BUILD}/dist/skyhook-${PROJECT_VERSION}-linux-x86_64.tar.gz)
find_program(SKYHOOK_MMDEBSTRAP mmdebstrap)
find_program(SKYHOOK_READELF readelf)
find_program(SKYHOOK_PULSEAUDIO pulseaudio)
find_program(SKYHOOK_PAREC parec)
find_program(SKYHOOK_DESKTOP_VALIDATE desktop-file-validate)
find_program(SKYHOOK_BASH bash REQUIRED)
if(NOT SKYHOOK_MMDEBSTRAP OR NOT SKYHOOK_READELF OR NOT SKYHOOK_PULSEAUDIO OR NOT SKYHOOK_PAREC
   OR NOT SKYHOOK_DESKTOP_VALIDATE)
  skyhook_checks_left_out("Portable build checks left out: they need mmdebstrap, readelf, pulseaudio, parec and "
                          "desktop-file-validate (./check installs them)")
  return()
endif()

# What it needs: glibc's libraries alone, nothing newer than glibc 2.31, and SDL's backends loaded at run time.
foreach(check libraries glibc backends)
  add_test(NAME portable.binary-${check}
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/portable/binary_checks.py ${check}
                   ${SKYHOOK_PORTABLE_GAME}/skyhook-stripped)
  set_tests_properties(portable.binary-${check} PROPERTIES LABELS portable TIMEOUT 60)
endforeach()

# The rules are the same, built by Debian 11's compiler: every recorded run, pass for pass. (The replay
# command is as portable as the game, so it runs here as it is.)
add_test(NAME portable.replay_matches_desktop
         COMMAND ${SKYHOOK_BASH} ${CMAKE_SOURCE_DIR}/tests/runs/replay_matches.sh $<TARGET_FILE:skyhook-replay>
                 ${CMAKE_SOURCE_DIR}/tests/runs Portable ${SKYHOOK_PORTABLE_GAME}/skyhook-replay)
set_tests_properties(portable.replay_matches_desktop PROPERTIES LABELS portable TIMEOUT 300)

add_test(NAME portable.same-tarball
         COMMAND ${SKYHOOK_BASH} ${CMAKE_SOURCE_DIR}/tests/portable/same_tarball.sh ${SKYHOOK_PORTABLE_GAME}/skyhook-stripped
                 ${PROJECT_VERSION})
set_tests_properties(portable.same-tarball PROPERTIES LABELS portable TIMEOUT 60)

# The game in each clean root: one table, root by check.
foreach(release bullseye trixie)
  set(root ${SKYHOOK_PORTABLE_BUILD}/desktop-${release})
  add_test(NAME portable.${release}-root
           COMMAND ${SKYHOOK_BASH} ${CMAKE_SOURCE_DIR}/tools/debian_root.sh desktop ${release} ${root})
  set_tests_properties(portable.${release}-root PROPERTIES FIXTURES_SETUP portable-${release} LABELS portable
                       TIMEOUT 900)
  foreach(check title run-sound install)
    add_test(NAME portable.${release}.${check}
             COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/portable/root_checks.py ${root} ${check}
                     ${SKYHOOK_PORTABLE_TARBALL} --font $<TARGET_FILE:skyhook_font_table>
                     --replay $<TARGET_FILE:skyhook-replay>)
    set_tests_properties(portable.${release}.${check} PROPERTIES FIXTURES_REQUIRED portable-${release}
                         LABELS portable TIMEOUT 300)
  endforeach()
endforeach()

# And on this machine (Debian 12): the tarball's game, as packed, through two of the window checks' scenarios.
foreach(scenario sky-then-escape start-run)
  add_test(NAME portable.host.${scenario}
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/window/run_window_check.py
                   ${SKYHOOK_PORTABLE_BUILD}/dist/skyhook-${PROJECT_VERSION}-linux-x86_64/skyhook ${scenario}
                   --font $<TARGET_FILE:skyhook_font_table>)
  set_tests_properties(portable.host.${scenario} PROPERTIES LABELS portable TIMEOUT 300)
endforeach()
