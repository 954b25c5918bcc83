// unpacked_pictures.cpp -- the browser build's pictures: pixels unpacked from the PNGs when the page is built.
#include "platform/picture.h"
#include "platform/unpacked_picture.h"

namespace platform {

DecodedImage decodePicture(std::span<const unsigned char> bytes, std::string_view name) {
    return readUnpackedPicture(bytes, name);
}

PictureSize pictureSize(std::span<const unsigned char> bytes, std::string_view name) {
    return readUnpackedSize(bytes, name);
}

}  // namespace platform
