# targets.cmake -- the replay and autopilot harness: its library, the skyhook-replay and skyhook-autopilot commands.
add_library(skyhook_harness STATIC
  ${CMAKE_SOURCE_DIR}/tools/harness/session.cpp
  ${CMAKE_SOURCE_DIR}/tools/harness/recorder.cpp
  ${CMAKE_SOURCE_DIR}/tools/harness/replayer.cpp
  ${CMAKE_SOURCE_DIR}/tools/harness/autopilot.cpp
  ${CMAKE_SOURCE_DIR}/tools/harness/climb.cpp)
target_link_libraries(skyhook_harness PUBLIC skyhook_core)

add_executable(skyhook-replay ${CMAKE_SOURCE_DIR}/tools/harness/skyhook_replay.cpp)
target_link_libraries(skyhook-replay PRIVATE skyhook_harness)

find_package(Threads REQUIRED)
add_executable(skyhook-autopilot ${CMAKE_SOURCE_DIR}/tools/harness/skyhook_autopilot.cpp)
target_link_libraries(skyhook-autopilot PRIVATE skyhook_harness Threads::Threads)

if(TARGET skyhook_tests)
  target_link_libraries(skyhook_tests PRIVATE skyhook_harness)
endif()
