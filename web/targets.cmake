# targets.cmake -- the browser build (configured by ./web.sh with emcmake): the page's script and WebAssembly,
# and the replay command built for Node. Nothing of SDL, GoogleTest or the desktop's hardening here.
set(SKYHOOK_WEB_LIBRARIES "" CACHE PATH "Where tools/build_libraries.sh web installed zlib and libpng for the browser")
if(NOT EXISTS "${SKYHOOK_WEB_LIBRARIES}/lib/libpng.a")
  message(FATAL_ERROR "SKYHOOK_WEB_LIBRARIES must name the folder tools/build_libraries.sh web filled (use ./web.sh)")
endif()
add_library(skyhook_web_zlib STATIC IMPORTED)
set_target_properties(skyhook_web_zlib PROPERTIES IMPORTED_LOCATION ${SKYHOOK_WEB_LIBRARIES}/lib/libz.a)
add_library(skyhook_web_png STATIC IMPORTED)
set_target_properties(skyhook_web_png PROPERTIES IMPORTED_LOCATION ${SKYHOOK_WEB_LIBRARIES}/lib/libpng.a
                      INTERFACE_INCLUDE_DIRECTORIES ${SKYHOOK_WEB_LIBRARIES}/include
                      INTERFACE_LINK_LIBRARIES skyhook_web_zlib)

# The game's code optimised for speed: the browser compiles each function at its first call, most of them
# during the start (pictures decoded and cut, sounds converted), and -O2's fewer, inlined functions reach
# the first frame sooner than -Os's, at the same gzip-compressed size. The link stays at -Os below.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")

# The same game code as the desktop's, every platform file but the SDL backend.
list(REMOVE_ITEM SKYHOOK_SOURCES ${SKYHOOK_SDL_SOURCES})
add_library(skyhook_core STATIC ${SKYHOOK_SOURCES} ${SKYHOOK_EMBEDDED})
target_include_directories(skyhook_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(skyhook_core PUBLIC skyhook_web_png)

# The page's game: skyhook.js and skyhook.wasm, loaded by web/index.html. ASYNCIFY lets the frame loop
# and the pause wait for animation frames as they are written, blocking loops and all. Only the functions
# that can be on the stack while waiting are instrumented: the loop's chain from main down to the two
# waits. ASYNCIFY's own choice, everything that calls through a pointer (the drawing, the game's
# setup), made the page 11 KB (gzip) bigger and slower to compile before its first frame, even with the
# pictures' decoders left out. The linker reports the names that -O2 inlined into main as missing; they stay listed so that a
# build that keeps them apart still waits. A new wait elsewhere in the game must be added here (the page
# tests stall otherwise). Linked at -Os: the script (about 2 KB less, gzip) and the last whole-program pass.
add_executable(skyhook ${CMAKE_SOURCE_DIR}/shell/main.cpp ${CMAKE_SOURCE_DIR}/platform/web/web_platform.cpp)
target_link_libraries(skyhook PRIVATE skyhook_core)
set(SKYHOOK_WAITERS "'main','runGame(Game&)','runFrame(Game&)','(anonymous namespace)::holdPause(Game&)',\
'platform::WebPlatform::waitTimer()','platform::WebPlatform::waitForEvents()'")
target_link_options(skyhook PRIVATE -sENVIRONMENT=web -sASYNCIFY "-sASYNCIFY_ONLY=[${SKYHOOK_WAITERS}]"
                    -sALLOW_MEMORY_GROWTH -sFILESYSTEM=0 -Os
                    -sEXPORTED_RUNTIME_METHODS=callMain -sINCOMING_MODULE_JS_API=print,printErr,onRuntimeInitialized,instantiateWasm)
set_target_properties(skyhook PROPERTIES SUFFIX ".js")

# The replay command (tools/targets.cmake) built for Node, reading the recorded runs straight from the disk.
# Compiled at once rather than fetched: this Emscripten would fetch() the file, which Node cannot for a path.
include(${CMAKE_SOURCE_DIR}/tools/targets.cmake)
target_link_options(skyhook-replay PRIVATE -sENVIRONMENT=node -sNODERAWFS -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME
                    -sWASM_ASYNC_COMPILATION=0 -sDISABLE_EXCEPTION_CATCHING=0)
target_compile_options(skyhook-replay PRIVATE -sDISABLE_EXCEPTION_CATCHING=0)
set_target_properties(skyhook-replay PROPERTIES SUFFIX ".js")
