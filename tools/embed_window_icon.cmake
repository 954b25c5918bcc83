# embed_window_icon.cmake -- writes the window's icon PNG as a byte array for the platform layer alone.
# Arguments: -DICON=path/to/icon.png -DOUTPUT=window_icon_bytes.cpp
include(${CMAKE_CURRENT_LIST_DIR}/byte_array.cmake)
byte_array_of(${ICON} bytes size)
write_if_changed(${OUTPUT} "// Generated at build time from the window icon under graphics/icons/: do not edit.
#include \"platform/sdl/window_icon.h\"

namespace platform {
const unsigned char windowIconPng[] = {
${bytes}
};
const std::size_t windowIconPngSize = ${size};
}  // namespace platform
")
