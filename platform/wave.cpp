// wave.cpp -- the RIFF WAVE reader: walks the chunks, checks the format, finds the samples.
#include "platform/wave.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

std::uint32_t readLe32(const unsigned char* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

unsigned readLe16(const unsigned char* p) { return p[0] | (p[1] << 8); }

constexpr unsigned FormatPcm = 1;
constexpr unsigned FormatExtensible = 0xFFFE;

}  // namespace

std::string readWave(std::span<const unsigned char> bytes, Wave& wave) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return "not a RIFF WAVE file";
    }
    const unsigned char* format = nullptr;
    std::span<const unsigned char> data;
    bool dataFound = false;
    std::uint64_t pos = 12;
    // A cut-off file would otherwise play what is left of it: a sound built into the game must be
    // whole, so every chunk is checked, not just the two that are used.
    while (pos + 8 <= bytes.size()) {
        const unsigned char* header = bytes.data() + pos;
        const std::uint64_t length = readLe32(header + 4);
        const std::uint64_t end = pos + 8 + length;
        const bool complete = end <= bytes.size();
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (!complete || length < 16) return "format chunk cut short";
            // Compressed sound (ADPCM, A-law) or other sample sizes are not what the game's sounds are stored in.
            const unsigned tag = readLe16(header + 8);
            const unsigned bits = readLe16(header + 22);
            if (tag != FormatPcm && tag != FormatExtensible) return "not uncompressed PCM (format " + std::to_string(tag) + ")";
            if (tag == FormatExtensible && (length < 40 || readLe16(header + 32) != FormatPcm)) {
                return "not uncompressed PCM (extensible format)";
            }
            if (bits != 16) return "not 16-bit samples (" + std::to_string(bits) + "-bit)";
            if (format == nullptr) format = header + 8;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!complete) return "sample data cut short";
            if (!dataFound) data = bytes.subspan(static_cast<std::size_t>(pos + 8), static_cast<std::size_t>(length));
            dataFound = true;
        }
        pos = end + (length & 1);  // chunks are padded to even lengths
    }
    if (format == nullptr) return "no format chunk";
    if (!dataFound) return "no sample data";
    const unsigned channels = readLe16(format + 2);
    const std::uint32_t rate = readLe32(format + 4);
    const unsigned blockAlign = readLe16(format + 12);
    if (channels != 1) return "not 16-bit mono PCM (16-bit, " + std::to_string(channels) + " channel(s))";
    if (rate == 0 || rate > 384000) return "unreadable WAVE: sample rate " + std::to_string(rate);
    if (blockAlign != 2) return "unreadable WAVE: block alignment " + std::to_string(blockAlign);
    if (data.size() < 2) return "holds no samples";
    wave.rate = static_cast<int>(rate);
    wave.samples = data.first(data.size() & ~std::size_t{1});
    return {};
}

}  // namespace platform
