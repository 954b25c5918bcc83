# robust.cmake -- the soak program, the sanitized soak and short fuzzing runs, and the check of the release hardening.

# The soak: seeded random play on the headless backend. Full length: tools/soak.sh.
add_executable(skyhook_soak ${CMAKE_SOURCE_DIR}/tests/soak/soak.cpp)
target_link_libraries(skyhook_soak PRIVATE skyhook_core)

find_program(SKYHOOK_BASH bash REQUIRED)

# A short soak in this build as it stands (any build type: quick, and it watches memory on the real allocator).
add_test(NAME soak.short COMMAND skyhook_soak 30000 1)
set_tests_properties(soak.short PROPERTIES TIMEOUT 600 LABELS robust)

if(SKYHOOK_SANITIZE)
  # This build already carries the sanitizers: run the soak here.
  add_test(NAME soak.sanitized COMMAND skyhook_soak 40000 2 --require-sanitizers)
else()
  # A sanitizer build of just the soak, made in its own folder inside this build.
  add_test(NAME soak.sanitized
           COMMAND ${SKYHOOK_BASH} ${CMAKE_SOURCE_DIR}/tools/soak.sh --short
                   --build-dir ${CMAKE_BINARY_DIR}/soak-sanitized)
endif()
# soak.sanitized and fuzz.short each make a build of their own that keeps two cores busy for a minute or
# two: never both at once.
set_tests_properties(soak.sanitized PROPERTIES TIMEOUT 1200 LABELS robust RESOURCE_LOCK skyhook_extra_build)

# Short libFuzzer runs of every fuzz target, built with clang in their own folder inside this build.
add_test(NAME fuzz.short
         COMMAND ${SKYHOOK_BASH} ${CMAKE_SOURCE_DIR}/tools/fuzz.sh --short --build-dir ${CMAKE_BINARY_DIR}/fuzz)
set_tests_properties(fuzz.short PROPERTIES TIMEOUT 1200 LABELS robust RESOURCE_LOCK skyhook_extra_build)

# The release binary must come out hardened (stack protector, fortified calls, PIE, full RELRO).
if(NOT SKYHOOK_SANITIZE AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  add_test(NAME hardening
           COMMAND ${SKYHOOK_BASH} ${CMAKE_SOURCE_DIR}/tests/hardening/check_hardening.sh $<TARGET_FILE:skyhook>
                   ${CMAKE_BINARY_DIR}/compile_commands.json)
  set_tests_properties(hardening PROPERTIES TIMEOUT 60 LABELS robust)
endif()

# The picture and sound readers' tests (the browser build's unpacked pictures too) in a sanitizer build, where a
# read past the end of a damaged file fails them (in this build such a read mostly goes unseen). They share the
# soak's sanitizer build.
add_executable(skyhook_reader_tests EXCLUDE_FROM_ALL
               ${CMAKE_SOURCE_DIR}/tests/platform/wave_test.cpp ${CMAKE_SOURCE_DIR}/tests/platform/picture_test.cpp
               ${CMAKE_SOURCE_DIR}/tests/platform/platform_test.cpp
               ${CMAKE_SOURCE_DIR}/tests/platform/unpacked_picture_test.cpp)
target_link_libraries(skyhook_reader_tests PRIVATE skyhook_core GTest::gtest GTest::gtest_main)
target_compile_definitions(skyhook_reader_tests PRIVATE SKYHOOK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
if(NOT SKYHOOK_SANITIZE)
  add_test(NAME readers.sanitized
           COMMAND ${SKYHOOK_BASH} ${CMAKE_SOURCE_DIR}/tests/readers/run_sanitized.sh ${CMAKE_BINARY_DIR}/soak-sanitized)
  set_tests_properties(readers.sanitized PROPERTIES TIMEOUT 1200 LABELS robust RESOURCE_LOCK skyhook_extra_build)
endif()
