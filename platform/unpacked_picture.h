// unpacked_picture.h -- a picture's decoded pixels as a file of their own, for a build that leaves PNG decoding to build time.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/picture.h"

namespace platform {

// The file: the 8 bytes "SKYPIXEL"; the width, the height and the number of colours n as 32-bit little-endian
// numbers; then, when n is 1 to 256, the n colours as 32-bit little-endian 0x00RRGGBB words and one byte per pixel
// naming its colour, row by row; when n is 0 (a picture of more colours), every pixel as such a word. Exactly the
// pixels decoding gave, at a byte a pixel for the game's pictures: the page's module grows by their 0.3 MB, which it
// takes in faster than it would compile and run a PNG decoder.
std::vector<unsigned char> unpackedPicture(const DecodedImage& image);

// Reads such a file back. Throws AssetError naming the file: a PNG (this build has no decoder for it), a file of any
// other kind, a size of no pixels or over 4096 on a side, or pixels that are not all there (or more than the size
// says).
DecodedImage readUnpackedPicture(std::span<const unsigned char> bytes, std::string_view name);

}  // namespace platform
