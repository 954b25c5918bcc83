// wave.h -- reads the RIFF WAVE files the game's sounds are stored in: 16-bit mono PCM, whole, nothing else.
#pragma once

#include <span>
#include <string>

namespace platform {

struct Wave {
    int rate = 0;                             // samples a second
    std::span<const unsigned char> samples;  // 16-bit little-endian, an even number of bytes
};

// Finds the format and the samples in a file. Returns the reason the file is unusable ("" when it is
// usable, and then wave is filled in).
std::string readWave(std::span<const unsigned char> bytes, Wave& wave);

}  // namespace platform
