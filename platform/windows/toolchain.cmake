# toolchain.cmake -- cross-builds for 64-bit Windows with Debian's mingw-w64 compilers (the -posix threading variants).
# Used by ./windows.sh for the game and by tools/build_libraries.sh for the libraries it links.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SKYHOOK_MINGW x86_64-w64-mingw32)
# The -posix variants: std::thread and friends need winpthreads, which the -win32 ones leave out.
set(CMAKE_C_COMPILER ${SKYHOOK_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SKYHOOK_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${SKYHOOK_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${SKYHOOK_MINGW} ${SKYHOOK_WINDOWS_LIBRARIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Tests and helper programs built here run under Wine.
find_program(SKYHOOK_WINE wine)
if(SKYHOOK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SKYHOOK_WINE})
endif()
