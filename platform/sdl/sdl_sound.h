// sdl_sound.h -- the game's sound through SDL_mixer: the output device opened at its own rate, the sounds as mixer chunks, channels by generation.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/platform.h"

struct Mix_Chunk;

namespace platform {

// The mixer's buffer: 512 frames, 11.6 ms at 44.1 kHz (10.7 ms at 48 kHz), so a sound is heard within
// a pass of the one that started it; a bigger buffer holds every sound back by its whole length. The
// mixer's thread wakes once a buffer, under a hundred times a second.
inline constexpr int MixerOutputFrames = 512;
// The rate asked for when the sound system does not say what its device plays at.
inline constexpr int MixerFallbackRate = 44100;

// Without a sound device the game plays on silently after one warning line on stderr.
class SdlMixer {
public:
    SdlMixer() = default;
    ~SdlMixer() { close(); }
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    // Starts SDL's audio and opens the mixer on the default device (again after a failure).
    void open();
    void close();
    bool isOpen() const { return open_; }
    bool audioUp() const { return audioUp_; }

    void prepare(Sound& sound, std::span<const unsigned char> file);
    Channel play(const Sound& sound);
    void pause(Channel channel);

private:
    static constexpr int Channels = 32;

    bool audioUp_ = false;  // the SDL audio subsystem
    bool open_ = false;     // the mixer's output device
    std::vector<Mix_Chunk*> chunks_;
    std::array<std::uint32_t, Channels> generations_{};
};

}  // namespace platform
