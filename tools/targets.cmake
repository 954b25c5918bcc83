# targets.cmake -- the replay and autopilot harness: its library, the skyhook-replay and skyhook-autopilot commands.
add_library(skyhook_harness STATIC
  ${CMAKE_SOURCE_DIR}/tools/harness/session.cpp
  ${CMAKE_SOURCE_DIR}/tools/harness/recorder.cpp
  ${CMAKE_SOURCE_DIR}/tools/harness/replayer.cpp)
target_link_libraries(skyhook_harness PUBLIC skyhook_core)

add_executable(skyhook-replay ${CMAKE_SOURCE_DIR}/tools/harness/skyhook_replay.cpp)
target_link_libraries(skyhook-replay PRIVATE skyhook_harness)

# The autopilot is not in the browser build or the portable one, which only replay (and whose C++ libraries
# lack std::bit_cast: Debian 11's GCC 10 has none).
if(NOT EMSCRIPTEN AND NOT SKYHOOK_PORTABLE_LIBRARIES)
  target_sources(skyhook_harness PRIVATE ${CMAKE_SOURCE_DIR}/tools/harness/autopilot.cpp
                                         ${CMAKE_SOURCE_DIR}/tools/harness/climb.cpp)
  find_package(Threads REQUIRED)
  add_executable(skyhook-autopilot ${CMAKE_SOURCE_DIR}/tools/harness/skyhook_autopilot.cpp)
  target_link_libraries(skyhook-autopilot PRIVATE skyhook_harness Threads::Threads)
endif()

if(TARGET skyhook_tests)
  target_link_libraries(skyhook_tests PRIVATE skyhook_harness)
endif()

# After a change to the pictures, the font or the drawing, the committed runs' final frames change too:
#   cmake --build <dir> --target rewrite-run-expectations
# replays every tests/runs/*.run and rewrites its .expected beside it (review the diff: only the
# final-frame-hash lines may change; counts, heights and end passes follow from the game's rules alone).
add_custom_target(rewrite-run-expectations
  COMMAND skyhook-replay --rewrite-expectations ${CMAKE_SOURCE_DIR}/tests/runs
  DEPENDS skyhook-replay
  COMMENT "Rewriting the expected results of the committed recorded runs"
  VERBATIM)

# The README's screenshots, from the game's own frames (the climb is the autopilot's, so desktop only):
#   cmake --build <dir> --target screenshots       rewrites docs/title.png and docs/climb.png
if(NOT EMSCRIPTEN)
  add_executable(skyhook-screenshots ${CMAKE_SOURCE_DIR}/tools/screenshots.cpp)
  target_link_libraries(skyhook-screenshots PRIVATE skyhook_harness)
  add_custom_target(screenshots
    COMMAND skyhook-screenshots ${CMAKE_SOURCE_DIR}/docs
    DEPENDS skyhook-screenshots
    COMMENT "Taking the README's screenshots"
    VERBATIM)
endif()
