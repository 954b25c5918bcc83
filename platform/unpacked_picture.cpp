// unpacked_picture.cpp -- writes and reads a picture's decoded pixels as a file of their own.
#include "platform/unpacked_picture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

namespace platform {

namespace {

constexpr unsigned char Magic[8] = {'S', 'K', 'Y', 'P', 'I', 'X', 'E', 'L'};
constexpr unsigned char PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t HeaderSize = sizeof Magic + 12;
constexpr std::size_t MaxColours = 256;  // named by one byte a pixel
constexpr std::size_t LongestRun = 128;  // of one PackBits record, either kind

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

std::uint32_t get32(const unsigned char* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// PackBits: a record byte n of 0 to 127 is followed by n + 1 bytes as they stand; n of 129 to 255 (-127 to
// -1) by one byte that stands for 257 - n copies of itself. Runs of two are written as they stand.
void packBits(const std::vector<unsigned char>& bytes, std::vector<unsigned char>& out) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t run = 1;
        while (i + run < bytes.size() && run < LongestRun && bytes[i + run] == bytes[i]) ++run;
        if (run >= 3) {
            out.push_back(static_cast<unsigned char>(257 - run));
            out.push_back(bytes[i]);
            i += run;
            continue;
        }
        // Bytes as they stand, up to the next run of three or more.
        std::size_t end = i;
        while (end < bytes.size() && end - i < LongestRun &&
               !(end + 2 < bytes.size() && bytes[end] == bytes[end + 1] && bytes[end] == bytes[end + 2])) {
            ++end;
        }
        out.push_back(static_cast<unsigned char>(end - i - 1));
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                   bytes.begin() + static_cast<std::ptrdiff_t>(end));
        i = end;
    }
}

}  // namespace

std::vector<unsigned char> unpackedPicture(const DecodedImage& image) {
    // The colours in the order they first appear; more than a byte can name and every pixel is written out.
    std::vector<std::uint32_t> colours;
    std::unordered_map<std::uint32_t, unsigned char> index;
    for (const std::uint32_t pixel : image.pixels) {
        if (index.contains(pixel)) continue;
        if (colours.size() == MaxColours) {
            colours.clear();
            break;
        }
        index.emplace(pixel, static_cast<unsigned char>(colours.size()));
        colours.push_back(pixel);
    }
    std::vector<unsigned char> out(std::begin(Magic), std::end(Magic));
    put32(out, static_cast<std::uint32_t>(image.width));
    put32(out, static_cast<std::uint32_t>(image.height));
    put32(out, static_cast<std::uint32_t>(colours.size()));
    if (colours.empty()) {
        for (const std::uint32_t pixel : image.pixels) put32(out, pixel);
        return out;
    }
    for (const std::uint32_t colour : colours) put32(out, colour);
    std::vector<unsigned char> indices;
    indices.reserve(image.pixels.size());
    for (const std::uint32_t pixel : image.pixels) indices.push_back(index.at(pixel));
    packBits(indices, out);
    return out;
}

PictureSize readUnpackedSize(std::span<const unsigned char> bytes, std::string_view name) {
    if (bytes.size() >= sizeof PngSignature && std::memcmp(bytes.data(), PngSignature, sizeof PngSignature) == 0) {
        throwAssetError(name, "a PNG, which this build cannot decode: its pictures are unpacked when it is built");
    }
    if (bytes.size() < HeaderSize || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0) {
        throwAssetError(name, "not an unpacked picture");
    }
    const std::uint32_t width = get32(bytes.data() + sizeof Magic);
    const std::uint32_t height = get32(bytes.data() + sizeof Magic + 4);
    if (width == 0 || height == 0 || width > MaxPictureSide || height > MaxPictureSide) {
        throwAssetError(name, "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels, where each side must be 1 to " + std::to_string(MaxPictureSide));
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

DecodedImage readUnpackedPicture(std::span<const unsigned char> bytes, std::string_view name) {
    const PictureSize size = readUnpackedSize(bytes, name);
    const auto width = static_cast<std::uint32_t>(size.width);
    const auto height = static_cast<std::uint32_t>(size.height);
    const std::uint32_t colourCount = get32(bytes.data() + sizeof Magic + 8);
    if (colourCount > MaxColours) throwAssetError(name, "names " + std::to_string(colourCount) + " colours, more than 256");
    const std::size_t count = std::size_t{width} * height;
    const std::size_t left = bytes.size() - HeaderSize;
    const std::size_t tableSize = 4 * std::size_t{colourCount == 0 ? count : colourCount};
    if (colourCount == 0 ? left != tableSize : left < tableSize) {
        throwAssetError(name, "holds " + std::to_string(left) + " bytes after its header, where " +
                       (colourCount == 0 ? "a " + std::to_string(width) + " x " + std::to_string(height) +
                                               " picture's pixels take "
                                         : std::to_string(colourCount) + " colours take ") +
                       std::to_string(tableSize));
    }

    DecodedImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(count);
    // Written through a plain pointer and a count of its own: the page runs this before its first frame, in
    // code compiled in one quick pass, where a push_back a pixel took five times as long as this loop.
    std::uint32_t* const out = image.pixels.data();
    const unsigned char* p = bytes.data() + HeaderSize;
    if (colourCount == 0) {
        for (std::size_t i = 0; i < count; ++i) out[i] = get32(p + 4 * i);
        return image;
    }
    // All 256 entries exist, so even a damaged index reads the table, never memory past it; such a file is
    // refused below.
    std::uint32_t colours[MaxColours] = {};
    for (std::size_t c = 0; c < colourCount; ++c) colours[c] = get32(p + 4 * c);
    const unsigned char* code = p + tableSize;
    const unsigned char* const end = bytes.data() + bytes.size();
    std::size_t done = 0;
    unsigned highest = 0;
    const auto brokenOff = [&] {
        throwAssetError(name, "its pixels' run-length code breaks off after " + std::to_string(done) + " of " +
                       std::to_string(count) + " pixels");
    };
    while (done < count) {
        if (code == end) brokenOff();
        const unsigned record = *code++;
        const std::size_t length = record < 128 ? record + 1 : 257 - record;
        if (record == 128) continue;  // PackBits' no-op
        if (length > count - done) {
            throwAssetError(name, "its pixels' run-length code runs past the last of its " + std::to_string(count) + " pixels");
        }
        if (record < 128) {
            if (length > static_cast<std::size_t>(end - code)) brokenOff();
            for (std::size_t i = 0; i < length; ++i) {
                out[done + i] = colours[code[i]];
                highest = std::max<unsigned>(highest, code[i]);
            }
            code += length;
        } else {
            if (code == end) brokenOff();
            std::fill_n(out + done, length, colours[*code]);
            highest = std::max<unsigned>(highest, *code++);
        }
        done += length;
    }
    if (code != end) throwAssetError(name, "holds " + std::to_string(end - code) + " more bytes after its last pixel");
    if (highest >= colourCount) {
        throwAssetError(name, "a pixel names colour " + std::to_string(highest) + " of " + std::to_string(colourCount));
    }
    return image;
}

}  // namespace platform
