// unpacked_picture.h -- a picture's decoded pixels as a file of their own, for a build that leaves PNG decoding to build time.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/picture.h"

namespace platform {

// The file: the 8 bytes "SKYPIXEL"; the width, the height and the number of colours n as 32-bit little-endian
// numbers; then, when n is 1 to 256, the n colours as 32-bit little-endian 0x00RRGGBB words and the pixels, row by
// row, as bytes naming their colours, run-length coded with PackBits; when n is 0 (a picture of more colours), every
// pixel as such a word. Exactly the pixels decoding gave: the game's 316,000 pixels take 58 KB (their PNGs 9.5 KB),
// which the page takes in and expands faster than it would compile and run a PNG decoder.
std::vector<unsigned char> unpackedPicture(const DecodedImage& image);

// Reads such a file back. Throws AssetError naming the file: a PNG (this build has no decoder for it), a file of any
// other kind, a size of no pixels or over 4096 on a side, more than 256 colours, a colour table cut short, a
// run-length code that breaks off or runs past the last pixel, bytes after it, or a pixel naming no colour.
DecodedImage readUnpackedPicture(std::span<const unsigned char> bytes, std::string_view name);

// The size such a file gives, from its header alone; throws for a header readUnpackedPicture refuses.
PictureSize readUnpackedSize(std::span<const unsigned char> bytes, std::string_view name);

}  // namespace platform
