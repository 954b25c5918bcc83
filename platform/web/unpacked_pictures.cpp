// unpacked_pictures.cpp -- the browser build's pictures: pixels unpacked from the PNGs when the page is built.
#include <emscripten.h>

#include "platform/picture.h"
#include "platform/unpacked_picture.h"

namespace platform {

// Each picture's unpacking goes on the page's timeline (performance.measure "skyhook-unpack"), where the
// benchmark adds up what the first frame waited for; under Node (the replay command) it is not noted.
DecodedImage decodePicture(std::span<const unsigned char> bytes, std::string_view name) {
    const double start = emscripten_get_now();
    DecodedImage image = readUnpackedPicture(bytes, name);
    EM_ASM({ if (globalThis.document) performance.measure('skyhook-unpack', { start: $0, end: $1 }); }, start,
           emscripten_get_now());
    return image;
}

PictureSize pictureSize(std::span<const unsigned char> bytes, std::string_view name) {
    return readUnpackedSize(bytes, name);
}

}  // namespace platform
