# window.cmake -- end-to-end checks of the real game in a real window on a private Xvfb server, and the pacing probe.

# The frame pacing and CPU probe is built on request only:
#   cmake --build <dir> --target skyhook_pacing_probe
add_executable(skyhook_pacing_probe EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tests/window/pacing_probe.cpp)
target_link_libraries(skyhook_pacing_probe PRIVATE skyhook_core)

find_program(SKYHOOK_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(SKYHOOK_XVFB Xvfb)
find_program(SKYHOOK_XDOTOOL xdotool)
find_program(SKYHOOK_IMPORT import)
if(SKYHOOK_PYTHON3 AND SKYHOOK_XVFB AND SKYHOOK_XDOTOOL AND SKYHOOK_IMPORT)
  foreach(scenario sky-then-escape close-window close-paused no-display no-sound)
    add_test(NAME window.${scenario}
             COMMAND ${SKYHOOK_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/window/run_window_check.py
                     $<TARGET_FILE:skyhook> ${scenario})
    set_tests_properties(window.${scenario} PROPERTIES TIMEOUT 180 LABELS window)
  endforeach()
else()
  message(WARNING "Window checks left out: they need /usr/bin/python3, Xvfb, xdotool and ImageMagick's import")
endif()
