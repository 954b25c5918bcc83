// png_writer.h -- writes a frame as a PNG file, for the project's tools (the game itself writes no files).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Writes width x height pixels (0x..RRGGBB, row by row; the top byte is ignored) as an 8-bit RGB PNG.
// Throws std::runtime_error naming the path and the reason when the file cannot be written.
void writePng(const std::string& path, const std::uint32_t* pixels, int width, int height);

}  // namespace platform
