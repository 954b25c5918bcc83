# targets.cmake -- libFuzzer targets for the picture loader, the sound loader, the unpacked-picture reader and the recorded-run reader.
# Only with -DSKYHOOK_FUZZ=ON and clang (CC=clang-14 CXX=clang++-14); tools/fuzz.sh configures, builds and runs them.
option(SKYHOOK_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(NOT SKYHOOK_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "SKYHOOK_FUZZ needs clang: configure with CC=clang-14 CXX=clang++-14")
endif()

# Coverage for the fuzzer, AddressSanitizer and UndefinedBehaviorSanitizer; undefined behaviour aborts so the
# fuzzer keeps the input that caused it.
set(SKYHOOK_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -g)

# The platform code the loaders live in, built apart from the game with the fuzzing instrumentation.
# The shared pieces and the headless backend; the window backends stay out: nothing here opens a window.
file(GLOB SKYHOOK_FUZZ_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp
     ${CMAKE_SOURCE_DIR}/platform/headless/*.cpp)
add_library(skyhook_fuzz_platform STATIC EXCLUDE_FROM_ALL ${SKYHOOK_FUZZ_PLATFORM_SOURCES})
target_include_directories(skyhook_fuzz_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_options(skyhook_fuzz_platform PRIVATE ${SKYHOOK_FUZZ_FLAGS})
target_link_libraries(skyhook_fuzz_platform PUBLIC PkgConfig::SDL2 PNG::PNG ZLIB::ZLIB)

set(SKYHOOK_FUZZ_TARGETS "")
function(skyhook_fuzz_target name source)
  add_executable(${name} EXCLUDE_FROM_ALL ${source})
  target_compile_options(${name} PRIVATE ${SKYHOOK_FUZZ_FLAGS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE skyhook_fuzz_platform)
  set(SKYHOOK_FUZZ_TARGETS ${SKYHOOK_FUZZ_TARGETS} ${name} PARENT_SCOPE)
endfunction()

skyhook_fuzz_target(fuzz_picture ${CMAKE_SOURCE_DIR}/fuzz/picture_fuzz.cpp)
skyhook_fuzz_target(fuzz_sound ${CMAKE_SOURCE_DIR}/fuzz/sound_fuzz.cpp)
skyhook_fuzz_target(fuzz_unpacked_picture ${CMAKE_SOURCE_DIR}/fuzz/unpacked_picture_fuzz.cpp)
if(EXISTS ${CMAKE_SOURCE_DIR}/platform/recorded_run.h AND EXISTS ${CMAKE_SOURCE_DIR}/fuzz/recorded_run_fuzz.cpp)
  skyhook_fuzz_target(fuzz_recorded_run ${CMAKE_SOURCE_DIR}/fuzz/recorded_run_fuzz.cpp)
endif()

# One target that builds every fuzzer.
add_custom_target(fuzzers DEPENDS ${SKYHOOK_FUZZ_TARGETS})
