# targets.cmake -- the speed measurements behind ./bench.sh; built only on request, so ./check's build stays lean:
#   cmake --build <dir> --target skyhook_bench_all
# (then ./bench.sh, or python3 bench/measure.py <dir>)

# One pass of the game in the middle of a run, beside two full-frame copies (Google Benchmark).
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(skyhook_frame_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/frame_pass_bench.cpp)
  target_link_libraries(skyhook_frame_bench PRIVATE skyhook_core benchmark::benchmark)
endif()

# The real frame loop in the real SDL backend, noting the moment of every present.
add_executable(skyhook_timed_game EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/timed_game.cpp)
target_link_libraries(skyhook_timed_game PRIVATE skyhook_core)

# The real game and mixer with a steady tone under its sounds, for mixer_gaps.py to search for holes.
add_executable(skyhook_mixer_gaps EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/mixer_gaps.cpp)
target_link_libraries(skyhook_mixer_gaps PRIVATE skyhook_core)

# The yardstick: a window of the same size shown the same way at the same pace, and nothing else (on
# request the aim marker, the mixer and one sound). It links SDL and SDL_mixer alone (no libpng), and
# takes the pacing rule's source rather than the library.
pkg_check_modules(SKYHOOK_BARE_SDL REQUIRED IMPORTED_TARGET sdl2 SDL2_mixer)
add_executable(skyhook_bare_sdl EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/bare_sdl.cpp
                                                 ${CMAKE_SOURCE_DIR}/platform/frame_timer.cpp)
target_include_directories(skyhook_bare_sdl PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(skyhook_bare_sdl PRIVATE PkgConfig::SKYHOOK_BARE_SDL)

add_custom_target(skyhook_bench_all DEPENDS skyhook skyhook_timed_game skyhook_bare_sdl skyhook_mixer_gaps)
if(TARGET skyhook_frame_bench)
  add_dependencies(skyhook_bench_all skyhook_frame_bench)
endif()
