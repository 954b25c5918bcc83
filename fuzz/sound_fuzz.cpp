// sound_fuzz.cpp -- libFuzzer target for the sound loader: any bytes registered as an embedded file load as a Sound or fail with a clean AssetError.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/promises.h"
#include "platform/headless/headless_platform.h"

namespace {

constexpr std::string_view Name = "sounds/fuzz.wav";
constexpr std::string_view Address = "incbin::sounds/fuzz.wav";

constexpr fuzz::Promises require{"sound loader"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::HeadlessPlatform platform;
    platform.registerFile(Name, data, size);
    std::shared_ptr<platform::Sound> sound;
    try {
        sound = platform.loadSound(Address);
    } catch (const platform::AssetError& error) {
        const std::string_view message = error.what();
        require(message.starts_with(std::string(Address) + ": ") && message.size() > Address.size() + 2,
                "an AssetError that does not name the file and a reason");
        return 0;
    }
    require(sound != nullptr, "no sound and no error");
    require(sound->name == Name, "the sound does not carry its name");
    require(sound->rate > 0, "a sound without a sample rate");
    require(sound->sampleCount > 0, "a sound without samples");

    // A loaded sound must play and pause like any other.
    const platform::Channel channel = platform.playSound(*sound);
    require(!channel.empty(), "a fresh platform found no channel");
    platform.pauseChannel(channel);
    return 0;
}
