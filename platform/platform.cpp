// platform.cpp -- what both backends share: the window's drawing state, embedded files, picture and sound loading.
#include "platform/platform.h"

#include <SDL.h>

#include <climits>
#include <cstring>
#include <string>

namespace platform {

namespace {

constexpr std::string_view EmbeddedPrefix = "incbin::";

[[noreturn]] void assetFailure(std::string_view address, std::string_view reason) {
    std::string message(address);
    message += ": ";
    message += reason;
    throw AssetError(message);
}

std::uint32_t readLe32(const unsigned char* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// SDL's reader quietly plays what is left of a cut-off file; a sound built into the game must be
// whole, so the chunk layout is checked first. Returns the reason the file is unusable, or nothing.
std::string riffProblem(std::span<const unsigned char> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return "not a RIFF WAVE file";
    }
    bool format = false;
    bool data = false;
    std::uint64_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* header = bytes.data() + pos;
        const std::uint64_t length = readLe32(header + 4);
        const std::uint64_t end = pos + 8 + length;
        const bool complete = end <= bytes.size();
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (!complete || length < 16) return "format chunk cut short";
            // SDL would quietly expand compressed sound (ADPCM, A-law) to 16 bits; only plain PCM is
            // the format the game's sounds are stored in.
            const unsigned tag = header[8] | (header[9] << 8);
            const unsigned bits = header[22] | (header[23] << 8);
            if (tag != 1 && tag != 0xFFFE) return "not uncompressed PCM (format " + std::to_string(tag) + ")";
            if (bits != 16) return "not 16-bit samples (" + std::to_string(bits) + "-bit)";
            format = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!complete) return "sample data cut short";
            data = true;
        }
        pos = end + (length & 1);  // chunks are padded to even lengths
    }
    if (!format) return "no format chunk";
    if (!data) return "no sample data";
    return {};
}

// A picture of count cells, or nothing when the image holds fewer.
std::shared_ptr<Picture> cutPicture(const DecodedImage& image, int cellWidth, int cellHeight, int first, int count,
                                    unsigned options, Rgb maskColour, bool midHandle) {
    auto picture = std::make_shared<Picture>();
    if (!cutCells(image, cellWidth, cellHeight, first, count, (options & LoadMasked) != 0, maskColour,
                  (options & LoadFiltered) != 0, *picture)) {
        return nullptr;
    }
    if (midHandle) {
        picture->handleX = static_cast<float>(cellWidth) * 0.5f;
        picture->handleY = static_cast<float>(cellHeight) * 0.5f;
    }
    return picture;
}

}  // namespace

Platform::Platform() = default;
Platform::~Platform() = default;

void Platform::openWindow(int width, int height, int refreshHz) {
    openWindowBackend(width, height, refreshHz);
    canvas_.resetState();
    maskColour_ = Rgb{0, 0, 0};
    autoMidHandle_ = false;
    defaultOptions_ = LoadMasked | LoadFiltered;
}

void Platform::registerFile(std::string_view name, const unsigned char* bytes, std::size_t size) {
    files_[std::string(name)] = std::span<const unsigned char>(bytes, size);
}

std::span<const unsigned char> Platform::openFile(std::string_view address) const {
    if (address.starts_with(EmbeddedPrefix)) {
        const auto found = files_.find(std::string(address.substr(EmbeddedPrefix.size())));
        if (found != files_.end()) return found->second;
    }
    assetFailure(address, "no such embedded file");
}

std::shared_ptr<Picture> Platform::loadPicture(std::string_view address, unsigned options) {
    const DecodedImage image = decodePng(openFile(address), address);
    return cutPicture(image, image.width, image.height, 0, 1, options & LoadDefault ? defaultOptions_ : options,
                      maskColour_, autoMidHandle_);
}

std::shared_ptr<Picture> Platform::loadStrip(std::string_view address, int cellWidth, int cellHeight, int first,
                                             int count, unsigned options) {
    const DecodedImage image = decodePng(openFile(address), address);
    return cutPicture(image, cellWidth, cellHeight, first, count, options & LoadDefault ? defaultOptions_ : options,
                      maskColour_, autoMidHandle_);
}

void Platform::setHandle(Picture& picture, float x, float y) {
    picture.handleX = x;
    picture.handleY = y;
}

std::shared_ptr<Sound> Platform::loadSound(std::string_view address) {
    const std::span<const unsigned char> bytes = openFile(address);
    if (const std::string problem = riffProblem(bytes); !problem.empty()) assetFailure(address, problem);
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) assetFailure(address, "file too large");

    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) assetFailure(address, SDL_GetError());
    SDL_AudioSpec audio;
    std::memset(&audio, 0, sizeof audio);
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(stream, 1, &audio, &samples, &length) == nullptr) {
        assetFailure(address, std::string("unreadable WAVE: ") + SDL_GetError());
    }
    SDL_FreeWAV(samples);  // only the facts are kept here; the backend builds its own copy
    if (audio.format != AUDIO_S16LSB || audio.channels != 1) {
        assetFailure(address, "not 16-bit mono PCM (" + std::to_string(SDL_AUDIO_BITSIZE(audio.format)) + "-bit, " +
                                  std::to_string(audio.channels) + " channel(s))");
    }
    if (length < 2) assetFailure(address, "holds no samples");

    auto sound = std::make_shared<Sound>();
    sound->name = std::string(address.substr(EmbeddedPrefix.size()));
    sound->rate = audio.freq;
    sound->sampleCount = static_cast<int>(length / 2);
    prepareSound(*sound, bytes);
    return sound;
}

}  // namespace platform
