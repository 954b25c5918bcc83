// unpack_pictures.cpp -- the browser build's step that decodes the game's PNGs once, at build time, into unpacked pictures.
//
//   skyhook-unpack-pictures OUT_DIR PICTURE.png...
//
// Writes OUT_DIR/NAME.pixels for each PICTURE/NAME.png, decoded by the very reader the desktop uses, so the page
// draws exactly the desktop's pixels. A file that does not decode stops the build with its reason.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/unpacked_picture.h"

namespace {

std::vector<unsigned char> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path.string() + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error(path.string() + ": cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: skyhook-unpack-pictures OUT_DIR PICTURE.png...\n", stderr);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        for (int i = 2; i < argc; ++i) {
            const std::filesystem::path source = argv[i];
            const platform::DecodedImage image = platform::decodePng(readFile(source), source.string());
            writeFile(folder / source.filename().replace_extension(".pixels"), platform::unpackedPicture(image));
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "skyhook-unpack-pictures: %s\n", failure.what());
        return 1;
    }
    return 0;
}
