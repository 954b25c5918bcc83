// wave_test.cpp -- the WAVE reader's exact verdict on small hand-made files at the edges of what it takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wave.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes le(std::uint32_t value, int size) {
    Bytes out;
    for (int i = 0; i < size; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    return out;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A chunk as written, with no pad byte: the cases that need one say so.
Bytes chunk(std::string_view tag, const Bytes& body) {
    return join({Bytes(tag.begin(), tag.end()), le(static_cast<std::uint32_t>(body.size()), 4), body});
}

Bytes riff(std::initializer_list<Bytes> chunks) {
    const Bytes body = join({Bytes{'W', 'A', 'V', 'E'}, join(chunks)});
    return join({Bytes{'R', 'I', 'F', 'F'}, le(static_cast<std::uint32_t>(body.size()), 4), body});
}

// The 16 bytes every format chunk starts with.
Bytes format(unsigned tag, unsigned channels, unsigned align, unsigned bits, std::uint32_t rate = 8000) {
    return join({le(tag, 2), le(channels, 2), le(rate, 4), le(rate * align, 4), le(align, 2), le(bits, 2)});
}

Bytes first(const Bytes& bytes, std::size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(count));
}

constexpr unsigned Pcm = 1;
constexpr unsigned Extensible = 0xFFFE;

// The 24 bytes an extensible format adds: valid bits, channel mask, and the sub-format's GUID.
Bytes extension(unsigned subFormat) {
    return join({le(22, 2), le(16, 2), le(4, 4), le(subFormat, 2),
                 Bytes{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}});
}

const Bytes Pcm16 = format(Pcm, 1, 2, 16);
// Samples whose first one reads as 1, the PCM format's number, should anything take it for a format field.
const Bytes Samples = chunk("data", join({le(1, 2), le(0x7FFF, 2), le(0x8000, 2), le(0x1234, 2)}));

// A file whose format chunk has this body, followed by the samples or ending with it.
Bytes withSamples(const Bytes& formatBody) { return riff({chunk("fmt ", formatBody), Samples}); }
Bytes endingWith(const Bytes& formatBody) { return riff({chunk("fmt ", formatBody)}); }

const Bytes Extensible16 = format(Extensible, 1, 2, 16);
const Bytes Extensible40 = join({Extensible16, extension(Pcm)});

struct Case {
    const char* what;
    Bytes file;
    std::string verdict;  // the refusal, or "" for a file that is read
};

// Each file is handed over in a buffer of exactly its size, so a read past its end is one the sanitizer
// build sees.
std::string verdictOf(const Bytes& file, platform::Wave& wave) {
    const Bytes exact(file.begin(), file.end());
    return platform::readWave(exact, wave);
}

TEST(WaveReader, EdgeFilesGetTheirExactVerdict) {
    const Case cases[] = {
        {"16-bit mono", withSamples(Pcm16), ""},
        {"format chunk with an empty extension", withSamples(join({Pcm16, le(0, 2)})), ""},
        {"extensible, 40-byte format chunk", withSamples(Extensible40), ""},
        // A format chunk too short for the bits field, where the file ends and before the samples.
        {"14-byte format chunk ending the file", endingWith(first(Pcm16, 14)), "format chunk cut short"},
        {"15-byte format chunk ending the file", endingWith(first(Pcm16, 15)), "format chunk cut short"},
        {"14-byte format chunk before the samples", withSamples(first(Pcm16, 14)), "format chunk cut short"},
        {"format chunk longer than the file", first(endingWith(Pcm16), 35), "format chunk cut short"},
        // An extensible format chunk too short for its sub-format, which then lies past the end or in the
        // next chunk (whose first sample reads as PCM).
        {"extensible, 16-byte format chunk ending the file", endingWith(Extensible16),
         "not uncompressed PCM (extensible format)"},
        {"extensible, 16-byte format chunk before the samples", withSamples(Extensible16),
         "not uncompressed PCM (extensible format)"},
        {"extensible, 38-byte format chunk", withSamples(first(Extensible40, 38)),
         "not uncompressed PCM (extensible format)"},
        {"extensible, floating-point sub-format", withSamples(join({Extensible16, extension(3)})),
         "not uncompressed PCM (extensible format)"},
        // Only 16 bits will do, whatever the block alignment claims.
        {"8-bit", withSamples(format(Pcm, 1, 1, 8)), "not 16-bit samples (8-bit)"},
        {"24-bit claiming an alignment of 2", withSamples(format(Pcm, 1, 2, 24)), "not 16-bit samples (24-bit)"},
        {"24-bit", withSamples(format(Pcm, 1, 3, 24)), "not 16-bit samples (24-bit)"},
        {"32-bit claiming an alignment of 2", withSamples(format(Pcm, 1, 2, 32)), "not 16-bit samples (32-bit)"},
        // 16-bit mono samples come two bytes apart; anything else is read differently by different players.
        {"alignment 4", withSamples(format(Pcm, 1, 4, 16)), "unreadable WAVE: block alignment 4"},
        {"alignment 1", withSamples(format(Pcm, 1, 1, 16)), "unreadable WAVE: block alignment 1"},
        {"alignment 0", withSamples(format(Pcm, 1, 0, 16)), "unreadable WAVE: block alignment 0"},
        {"stereo", withSamples(format(Pcm, 2, 4, 16)), "not 16-bit mono PCM (16-bit, 2 channel(s))"},
        {"floating point", withSamples(format(3, 1, 4, 32)), "not uncompressed PCM (format 3)"},
        {"rate 0", withSamples(format(Pcm, 1, 2, 16, 0)), "unreadable WAVE: sample rate 0"},
        {"no format chunk", riff({Samples}), "no format chunk"},
        {"no samples chunk", endingWith(Pcm16), "no sample data"},
        {"samples cut short", first(withSamples(Pcm16), 50), "sample data cut short"},
        {"one byte of samples", riff({chunk("fmt ", Pcm16), chunk("data", {1}), Bytes{0}}), "holds no samples"},
        {"RIFF header alone", first(riff({}), 11), "not a RIFF WAVE file"},
    };
    for (const Case& c : cases) {
        platform::Wave wave;
        EXPECT_EQ(verdictOf(c.file, wave), c.verdict) << c.what << " (" << c.file.size() << " bytes)";
        if (c.verdict.empty()) {
            EXPECT_EQ(wave.rate, 8000) << c.what;
            EXPECT_EQ(wave.samples.size(), 8u) << c.what;
        }
    }
}

}  // namespace
