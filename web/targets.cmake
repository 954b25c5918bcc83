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
# during the start (pictures expanded and cut, sounds read), and -O2's fewer, inlined functions reach
# the first frame sooner than -Os's, at the same gzip-compressed size. The link stays at -Os below.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")

# The pictures are decoded here, at build time, by the desktop's own PNG reader (built for Node), and
# built into the page as unpacked pictures (platform/unpacked_picture.h): the page then carries no PNG
# decoder (libpng and zlib were more than half its code) and decodes nothing before its first frame.
# Their run-length-coded pixels take 58 KB, the PNGs 9.5 KB, and the module gzips 62 KB smaller. The
# sounds are built in as they are.
# A command-line program built for Node, reading and writing the disk directly. Compiled at once rather
# than fetched: this Emscripten would fetch() the file, which Node cannot for a path.
function(skyhook_node_program target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME
                      -sWASM_ASYNC_COMPILATION=0 -sDISABLE_EXCEPTION_CATCHING=0)
  target_compile_options(${target} PRIVATE -sDISABLE_EXCEPTION_CATCHING=0)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
endfunction()

set(SKYHOOK_PNG_SOURCES ${CMAKE_SOURCE_DIR}/platform/png_reader.cpp ${CMAKE_SOURCE_DIR}/platform/png_writer.cpp)
add_executable(skyhook-unpack-pictures ${CMAKE_SOURCE_DIR}/tools/unpack_pictures.cpp
               ${CMAKE_SOURCE_DIR}/platform/png_reader.cpp ${CMAKE_SOURCE_DIR}/platform/picture.cpp
               ${CMAKE_SOURCE_DIR}/platform/unpacked_picture.cpp)
target_include_directories(skyhook-unpack-pictures PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(skyhook-unpack-pictures PRIVATE skyhook_web_png)
skyhook_node_program(skyhook-unpack-pictures)

file(GLOB SKYHOOK_PICTURES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/graphics/*.png)
set(SKYHOOK_UNPACKED ${CMAKE_BINARY_DIR}/unpacked)
set(SKYHOOK_UNPACKED_FILES "")
foreach(picture ${SKYHOOK_PICTURES})
  get_filename_component(stem ${picture} NAME_WLE)  # as the unpacking program names its files
  list(APPEND SKYHOOK_UNPACKED_FILES ${SKYHOOK_UNPACKED}/${stem}.pixels)
endforeach()
add_custom_command(
  OUTPUT ${SKYHOOK_UNPACKED_FILES}
  COMMAND node $<TARGET_FILE:skyhook-unpack-pictures> ${SKYHOOK_UNPACKED} ${SKYHOOK_PICTURES}
  DEPENDS skyhook-unpack-pictures ${SKYHOOK_PICTURES}
  COMMENT "Unpacking the pictures for the page")
set(SKYHOOK_WEB_EMBEDDED ${CMAKE_BINARY_DIR}/embedded_files_unpacked.cpp)
add_custom_command(
  OUTPUT ${SKYHOOK_WEB_EMBEDDED}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DUNPACKED=${SKYHOOK_UNPACKED}
          -DOUTPUT=${SKYHOOK_WEB_EMBEDDED} -P ${CMAKE_SOURCE_DIR}/tools/embed_files.cmake
  DEPENDS ${SKYHOOK_UNPACKED_FILES} ${SKYHOOK_ASSETS} ${CMAKE_SOURCE_DIR}/tools/embed_files.cmake
          ${CMAKE_SOURCE_DIR}/tools/byte_array.cmake
  COMMENT "Embedding the unpacked pictures and the sounds")

# The same game code as the desktop's, every shared platform file but the PNG reader and writer; the
# unpacked pictures' reader and the page's pacing rule from the web backend's home in their place.
list(REMOVE_ITEM SKYHOOK_SOURCES ${SKYHOOK_PNG_SOURCES})
add_library(skyhook_core STATIC ${SKYHOOK_SOURCES} ${CMAKE_SOURCE_DIR}/platform/web/unpacked_pictures.cpp
            ${SKYHOOK_WEB_PACER_SOURCES} ${SKYHOOK_WEB_EMBEDDED})
target_include_directories(skyhook_core PUBLIC ${CMAKE_SOURCE_DIR})

# The page's game: skyhook.js and skyhook.wasm, loaded by web/index.html. The browser backend runs the
# frame loop a step at a time from animation frames (Platform::runLoop), so nothing waits in place and
# no ASYNCIFY is needed: with it (the loop's chain from main down to its two waits instrumented) the
# first frame came 11 to 21 ms later, mostly the browser compiling the instrumented main, which held the
# whole loop. Linked at -Os: the script (about 2 KB less, gzip) and the last whole-program pass.
# emmalloc rather than dlmalloc: the game allocates little, and its smaller code is less for the browser to
# compile at the first call, before the first frame (7.7 KB less WebAssembly).
# The backend's side in the page (canvas and frames, sound, pointers) comes from its JavaScript libraries.
set(SKYHOOK_WEB_LIBRARY_SCRIPTS ${CMAKE_SOURCE_DIR}/platform/web/page_screen.js
    ${CMAKE_SOURCE_DIR}/platform/web/page_sound.js ${CMAKE_SOURCE_DIR}/platform/web/page_input.js)
add_executable(skyhook ${CMAKE_SOURCE_DIR}/shell/main.cpp ${CMAKE_SOURCE_DIR}/platform/web/web_platform.cpp)
target_link_libraries(skyhook PRIVATE skyhook_core)
target_link_options(skyhook PRIVATE "--extern-pre-js=${CMAKE_SOURCE_DIR}/web/compile_hint.js" -sENVIRONMENT=web
                    -sALLOW_MEMORY_GROWTH -sFILESYSTEM=0 -Os -sMALLOC=emmalloc
                    -sEXPORTED_RUNTIME_METHODS=callMain -sINCOMING_MODULE_JS_API=print,printErr,onRuntimeInitialized,instantiateWasm)
foreach(script ${SKYHOOK_WEB_LIBRARY_SCRIPTS})
  target_link_options(skyhook PRIVATE "--js-library=${script}")
endforeach()
set_target_properties(skyhook PROPERTIES SUFFIX ".js"
                      LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/compile_hint.js;${SKYHOOK_WEB_LIBRARY_SCRIPTS}")

# The replay command (tools/targets.cmake) built for Node, reading the recorded runs straight from the disk.
include(${CMAKE_SOURCE_DIR}/tools/targets.cmake)
skyhook_node_program(skyhook-replay)
