# wayland.cmake -- the real game on real Wayland compositors (Weston on Xvfb, sway headless) and its fall back to X11.

# The window checks' tools too (this file is read before window.cmake; the finds share one cache).
find_program(SKYHOOK_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(SKYHOOK_XVFB Xvfb)
find_program(SKYHOOK_XDOTOOL xdotool)
find_program(SKYHOOK_XWD xwd)
find_program(SKYHOOK_CONVERT convert)
find_program(SKYHOOK_WESTON weston)
find_program(SKYHOOK_SWAY sway)
find_program(SKYHOOK_GRIM grim)
find_program(SKYHOOK_XWAYLAND Xwayland)
if(SKYHOOK_PYTHON3 AND SKYHOOK_XVFB AND SKYHOOK_XDOTOOL AND SKYHOOK_XWD AND SKYHOOK_CONVERT AND SKYHOOK_WESTON
   AND SKYHOOK_SWAY AND SKYHOOK_GRIM AND SKYHOOK_XWAYLAND)
  # One test a compositor, each starting its compositor once per output and playing its rows of the
  # table in it; they run beside each other and beside the other tests. ctest -L wayland runs just these.
  foreach(group weston sway fallback)
    add_test(NAME wayland.${group}
             COMMAND ${SKYHOOK_PYTHON3} ${CMAKE_SOURCE_DIR}/tests/wayland/run_wayland_check.py
                     $<TARGET_FILE:skyhook> ${group})
    set_tests_properties(wayland.${group} PROPERTIES TIMEOUT 900 LABELS wayland)
  endforeach()
else()
  skyhook_checks_left_out("Wayland checks left out: they need the window checks' tools, weston, sway, grim and Xwayland")
endif()
