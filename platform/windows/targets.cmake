# targets.cmake -- the Windows build (configured by ./windows.sh with toolchain.cmake beside this file): skyhook.exe,
# the replay command, the GoogleTest suites and the start-up yardstick, each one self-contained .exe.
set(SKYHOOK_WINDOWS_LIBRARIES "" CACHE PATH "Where tools/build_libraries.sh installed the libraries for Windows")
if(NOT EXISTS "${SKYHOOK_WINDOWS_LIBRARIES}/lib/libSDL2.a")
  message(FATAL_ERROR "SKYHOOK_WINDOWS_LIBRARIES must name the folder tools/build_libraries.sh filled (use ./windows.sh)")
endif()
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)

# Everything linked in, the C and C++ runtimes too, so that the .exe imports only Windows's own DLLs;
# stripped, every program alike.
add_link_options(-static -static-libgcc -static-libstdc++ -s)

# The same game code as the desktop's, SDL backend and window icon included.
add_library(skyhook_core STATIC ${SKYHOOK_SOURCES} ${SKYHOOK_SDL_SOURCES} ${SKYHOOK_EMBEDDED}
            ${SKYHOOK_WINDOW_ICON_BYTES})
target_include_directories(skyhook_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(skyhook_core PUBLIC SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static PNG::PNG ZLIB::ZLIB)

# The icon Explorer and the taskbar show, every size the asset generator draws; 256 stays a PNG inside.
set(SKYHOOK_ICONS)
foreach(size 16 24 32 48 64 128)
  list(APPEND SKYHOOK_ICONS ${CMAKE_SOURCE_DIR}/graphics/icons/${size}.png)
endforeach()
set(SKYHOOK_ICO ${CMAKE_BINARY_DIR}/skyhook.ico)
find_program(SKYHOOK_ICOTOOL icotool REQUIRED)
add_custom_command(
  OUTPUT ${SKYHOOK_ICO}
  COMMAND ${SKYHOOK_ICOTOOL} -c -o ${SKYHOOK_ICO} ${SKYHOOK_ICONS} -r ${CMAKE_SOURCE_DIR}/graphics/icons/256.png
  DEPENDS ${SKYHOOK_ICONS} ${CMAKE_SOURCE_DIR}/graphics/icons/256.png
  COMMENT "Making the Windows icon")

# Version information and the manifest, from the project's version.
string(REPLACE "." "," SKYHOOK_VERSION_COMMAS "${PROJECT_VERSION}.0")
set(SKYHOOK_VERSION_QUAD "${PROJECT_VERSION}.0")
set(SKYHOOK_MANIFEST ${CMAKE_BINARY_DIR}/skyhook.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/skyhook.manifest ${SKYHOOK_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/skyhook.rc.in ${CMAKE_BINARY_DIR}/skyhook.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/skyhook.rc PROPERTIES OBJECT_DEPENDS "${SKYHOOK_ICO};${SKYHOOK_MANIFEST}")

# The game: a GUI program (no console window).
add_executable(skyhook WIN32 ${CMAKE_SOURCE_DIR}/shell/main.cpp ${CMAKE_BINARY_DIR}/skyhook.rc)
target_link_libraries(skyhook PRIVATE skyhook_core)

# The replay command (tools/targets.cmake), for the recorded runs under Wine.
include(${CMAKE_SOURCE_DIR}/tools/targets.cmake)

# The game's GoogleTest suites; ctest runs them under Wine (the toolchain's emulator).
if(SKYHOOK_TESTS)
  enable_testing()
  find_package(GTest CONFIG REQUIRED)
  include(GoogleTest)
  file(GLOB_RECURSE SKYHOOK_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*_test.cpp)
  add_executable(skyhook_tests ${SKYHOOK_TEST_SOURCES} ${SKYHOOK_WEB_PACER_SOURCES})
  target_link_libraries(skyhook_tests PRIVATE skyhook_core skyhook_harness GTest::gtest GTest::gtest_main)
  target_compile_definitions(skyhook_tests PRIVATE
    SKYHOOK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" SKYHOOK_BINARY="$<TARGET_FILE:skyhook>")
endif()

# The start-up yardstick of ./bench.sh, built and run the same way as the game: the bare SDL window (with
# SDL_mixer, which it opens on request).
add_executable(skyhook_bare_sdl WIN32 EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/bare_sdl.cpp
                                                       ${CMAKE_SOURCE_DIR}/platform/frame_timer.cpp)
target_include_directories(skyhook_bare_sdl PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(skyhook_bare_sdl PRIVATE SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static)
add_executable(skyhook_timed_game WIN32 EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/timed_game.cpp)
target_link_libraries(skyhook_timed_game PRIVATE skyhook_core)
# Their own main() starts them as the game's does, not SDL's WinMain wrapper.
target_compile_definitions(skyhook_bare_sdl PRIVATE SDL_MAIN_HANDLED)
target_compile_definitions(skyhook_timed_game PRIVATE SDL_MAIN_HANDLED)
add_custom_target(skyhook_bench_all DEPENDS skyhook skyhook_timed_game skyhook_bare_sdl)
