// png_writer.cpp -- RGB PNG output through libpng, with fixed settings so the same frame gives the same bytes.
#include "platform/png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {

// Writes the header, then converts each row of 0x..RRGGBB words into three bytes per pixel in one
// reused buffer and hands it to libpng. The file and the libpng structures are released on every
// exit, including the thrown failures.
void writePng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
    auto fail = [&](const char* reason) { throw std::runtime_error(path + ": " + reason); };
    // The deleter closes the file on every way out, including the exceptions thrown by fail.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) fail("cannot open for writing");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // info stays null when either allocation failed, so one check covers both cases.
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        fail("out of memory");
    }
    // Made before setjmp, so a jump back never passes over its construction; it holds one row,
    // three bytes per pixel.
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    // libpng reports its failures by jumping back here; nothing with a destructor lives between.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        fail("cannot write the picture");
    }
    png_init_io(png, file.get());
    // A fixed level, together with the default filter and no interlacing below, keeps the
    // compressor's choices the same from call to call.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Indexed in size_t so y * width cannot overflow int on large frames; each shift keeps
            // one channel, and the top byte is never written.
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(p >> 16);
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing here reports a failed buffered write as an exception before the deleter closes the
    // file.
    if (std::fflush(file.get()) != 0) fail("cannot write the picture");
}

}  // namespace platform
