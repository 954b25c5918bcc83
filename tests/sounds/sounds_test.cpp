// sounds_test.cpp -- checks every committed sound: RIFF layout, PCM format, length and level.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Reads the named file relative to the source tree in binary mode; a missing file gives an empty
// vector, which the first test reports as missing rather than as malformed.
std::vector<unsigned char> readAsset(const std::string& name) {
    std::ifstream in(std::string(SKYHOOK_SOURCE_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads four bytes as a little-endian unsigned value with no bounds check, so callers must already
// know p + 3 is inside the file.
std::uint32_t le32(const std::vector<unsigned char>& f, std::size_t p) {
    return f[p] | (std::uint32_t(f[p + 1]) << 8) | (std::uint32_t(f[p + 2]) << 16) | (std::uint32_t(f[p + 3]) << 24);
}
// Gives 0 to 65535 from two little-endian bytes; the caller casts to std::int16_t for signed
// samples, so bytes 0xFF 0xFF read as 65535 and become -1.
int le16(const std::vector<unsigned char>& f, std::size_t p) { return f[p] | (f[p + 1] << 8); }

struct Chunk {
    std::string id;
    std::size_t offset;  // of the body
    std::size_t size;
};

// The chunks after "RIFF....WAVE", honouring the pad byte after odd-sized bodies.
// Returns nothing when the outer header or any size is inconsistent with the file.
std::vector<Chunk> riffChunks(const std::vector<unsigned char>& f) {
    // The outer size field counts everything after itself, so a 44-byte file must declare 36.
    if (f.size() < 12 || std::string(f.begin(), f.begin() + 4) != "RIFF" ||
        std::string(f.begin() + 8, f.begin() + 12) != "WAVE" || le32(f, 4) != f.size() - 8)
        return {};
    std::vector<Chunk> out;
    std::size_t pos = 12;
    // Stops once fewer than eight bytes remain, as a chunk header needs four for the id and four
    // for the size.
    while (pos + 8 <= f.size()) {
        Chunk c{std::string(f.begin() + pos, f.begin() + pos + 4), pos + 8, le32(f, pos + 4)};
        if (c.offset + c.size > f.size()) return {};
        out.push_back(c);
        // An odd body is followed by one pad byte, so a 3-byte body moves pos on by 4.
        pos = c.offset + c.size + (c.size & 1);
    }
    // Leftover bytes too short for a header leave pos short of the end and reject the whole file.
    return pos == f.size() ? out : std::vector<Chunk>{};
}

struct SoundRow {
    const char* name;
    int rate;
    int samples;
    bool extraChunk;  // carries a chunk between "fmt " and "data"
};

// Each data chunk must hold samples × 2 bytes, for example 8409 × 2 = 16818 for the first row.
const SoundRow kSounds[] = {
    {"sounds/fire.wav", 22050, 8409, true},    {"sounds/extend.wav", 8000, 1587, false},
    {"sounds/deflect.wav", 22050, 306, false}, {"sounds/grab.wav", 44100, 1878, false},
    {"sounds/bonus.wav", 44100, 17403, true},  {"sounds/recovery.wav", 44100, 9653, true},
    {"sounds/bounce.wav", 8000, 2000, false},
};

// Found by argument-dependent lookup, so failure messages show the file name instead of raw struct
// bytes.
void PrintTo(const SoundRow& row, std::ostream* os) { *os << row.name; }

class AssetSound : public ::testing::TestWithParam<SoundRow> {};

TEST_P(AssetSound, IsMono16BitPcmOfTheRightRateLengthAndChunkOrder) {
    const SoundRow& row = GetParam();
    std::vector<unsigned char> f = readAsset(row.name);
    ASSERT_FALSE(f.empty()) << row.name << " is missing";
    std::vector<Chunk> chunks = riffChunks(f);
    ASSERT_FALSE(chunks.empty()) << "not a well-formed RIFF WAVE file";
    ASSERT_EQ(chunks.front().id, "fmt ");
    ASSERT_EQ(chunks.back().id, "data");
    EXPECT_EQ(chunks.size(), row.extraChunk ? 3u : 2u);

    const Chunk& fmt = chunks.front();
    ASSERT_GE(fmt.size, 16u);
    EXPECT_EQ(le16(f, fmt.offset), 1) << "PCM";
    EXPECT_EQ(le16(f, fmt.offset + 2), 1) << "mono";
    EXPECT_EQ(int(le32(f, fmt.offset + 4)), row.rate);
    EXPECT_EQ(int(le32(f, fmt.offset + 8)), row.rate * 2) << "byte rate";
    EXPECT_EQ(le16(f, fmt.offset + 12), 2) << "block align";
    EXPECT_EQ(le16(f, fmt.offset + 14), 16) << "bits per sample";
    EXPECT_EQ(int(chunks.back().size), row.samples * 2);
}

TEST_P(AssetSound, StartsAndEndsSilentlyAndPeaksBelowFullScale) {
    const SoundRow& row = GetParam();
    std::vector<unsigned char> f = readAsset(row.name);
    std::vector<Chunk> chunks = riffChunks(f);
    ASSERT_FALSE(chunks.empty());
    const Chunk& data = chunks.back();
    ASSERT_EQ(data.id, "data");
    std::vector<int> s;
    // Steps two bytes at a time and drops an odd trailing byte, so a length mismatch shows up in
    // the sample count below.
    for (std::size_t p = data.offset; p + 1 < data.offset + data.size; p += 2)
        s.push_back(static_cast<std::int16_t>(le16(f, p)));
    ASSERT_EQ(int(s.size()), row.samples);
    EXPECT_LE(std::abs(s.front()), 64) << "a click at the start";
    EXPECT_LE(std::abs(s.back()), 64) << "a click at the end";
    int peak = 0;
    double energy = 0;
    for (int v : s) {
        peak = std::max(peak, std::abs(v));
        energy += double(v) * v;
    }
    // Measured against 32768, so a peak of 24000 gives about -2.7 dB and passes; an all-zero file
    // gives negative infinity and fails the -7 dB bound.
    double peakDb = 20 * std::log10(peak / 32768.0);
    double rmsDb = 20 * std::log10(std::sqrt(energy / s.size()) / 32768.0);
    EXPECT_LE(peakDb, -2.5) << "too close to clipping";
    EXPECT_GE(peakDb, -7.0) << "too quiet next to the others";
    EXPECT_GE(rmsDb, -25.0);
    EXPECT_LE(rmsDb, -10.0);
}

// Turns "sounds/fire.wav" into "fire", so each instantiation gets a short, unique name made of
// letters only.
INSTANTIATE_TEST_SUITE_P(All, AssetSound, ::testing::ValuesIn(kSounds), [](const auto& info) {
    std::string s(info.param.name);
    s = s.substr(s.rfind('/') + 1);
    return s.substr(0, s.find('.'));
});

}  // namespace
