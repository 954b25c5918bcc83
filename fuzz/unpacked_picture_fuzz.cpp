// unpacked_picture_fuzz.cpp -- libFuzzer target for the browser build's unpacked-picture reader: any bytes give the picture they describe, or a clean AssetError.
//
// A picture read back is written out and read again: it must come back the same. Anything but AssetError
// escaping, a broken promise or a sanitizer report is a crash.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/promises.h"
#include "platform/picture.h"
#include "platform/unpacked_picture.h"

namespace {

constexpr std::string_view Name = "graphics/fuzz.png";

constexpr fuzz::Promises require{"unpacked-picture reader"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::DecodedImage image;
    try {
        image = platform::readUnpackedPicture(std::span<const unsigned char>(data, size), Name);
    } catch (const platform::AssetError& error) {
        const std::string_view message = error.what();
        require(message.starts_with(std::string(Name) + ": ") && message.size() > Name.size() + 2,
                "an AssetError that does not name the file and a reason");
        return 0;
    }
    require(image.width >= 1 && image.width <= 4096 && image.height >= 1 && image.height <= 4096,
            "a picture of no pixels or over 4096 on a side");
    require(image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height),
            "a pixel count that is not width x height");
    const platform::DecodedImage again = platform::readUnpackedPicture(platform::unpackedPicture(image), Name);
    require(again.width == image.width && again.height == image.height && again.pixels == image.pixels,
            "a picture that does not come back the same once written out");
    return 0;
}
