# toolchain.cmake -- the portable Linux build, made inside a Debian 11 root with its own compilers (./portable.sh).
# Used by ./portable.sh for the game and by tools/build_libraries.sh for the libraries it links.
#
# SDL2, SDL_mixer, libpng and zlib come static from SKYHOOK_PORTABLE_LIBRARIES, the C++ runtime is linked in
# too, so the game needs nothing beyond glibc, and Debian 11's glibc 2.31 at that.
set(SKYHOOK_PORTABLE_LIBRARIES "" CACHE PATH "Where tools/build_libraries.sh installed the libraries for the portable build")
# Handed on to CMake's test projects, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SKYHOOK_PORTABLE_LIBRARIES)
if(SKYHOOK_PORTABLE_LIBRARIES)
  list(PREPEND CMAKE_PREFIX_PATH ${SKYHOOK_PORTABLE_LIBRARIES})
  # pkg-config finds the libraries' own files first, whatever CMake version a library's project asks
  # for (SDL's finds libdecor's so).
  set(ENV{PKG_CONFIG_PATH} "${SKYHOOK_PORTABLE_LIBRARIES}/lib/pkgconfig")
endif()
# Every library into a PIE executable.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
# pkg-config's static link lines: SDL's own needs (libm, libdl, libpthread, librt) come with it.
set(PKG_CONFIG_ARGN --static)
# The C++ runtime linked in as well. (Not stripped by the linker: Debian 11's ld, told -s here, writes a
# game that crashes at start; ./portable.sh strips it afterwards.)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc")
