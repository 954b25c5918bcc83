// sdl_sound.h -- the game's sound through SDL_mixer: the output device opened at its own rate, the sounds as mixer chunks, channels by generation.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/platform.h"

struct Mix_Chunk;

namespace platform {

// How the mixer opens: the frames of a buffer it fills at a time (a sound starts in the next one), the
// queue asked of a PulseAudio server (pipewire-pulse alike) in milliseconds, or 0 for SDL's own ask of one
// buffer, and whether SDL's mixing thread asks for real-time scheduling. The benchmarks open it other ways.
struct MixerSetting {
    int frames;
    int targetLatencyMs;
    bool realtimeThread;
};
// Buffers of 512 frames (10.7 ms at 48 kHz), so a sound starts within one small buffer of the pass that
// played it; but 30 ms of them queued at the server. SDL 2.26's PulseAudio driver asks the server to queue
// a single buffer, and on a busy machine its thread then comes back too late now and then: a hole in the
// sound, which players hear at once. With both cores held busy, 512 frames alone left holes on PulseAudio;
// 30 ms asked left none in ten runs on PulseAudio or on PipeWire, and 20 ms left holes on PipeWire: 30 is
// the least that held (docs/benchmarks.md). Windows has no libpulse: WASAPI plays at its device's own
// period there.
inline constexpr int MixerOutputFrames = 512;
inline constexpr int MixerTargetLatencyMs = 30;
// Left off: SDL 2.26 asks only rtkit for a real-time thread, so where rtkit is missing the hint leaves the
// thread at normal priority, below the raised one SDL gives it otherwise; it removed no holes where measured.
inline constexpr bool MixerRealtimeThread = false;
inline constexpr MixerSetting ShippedMixer{MixerOutputFrames, MixerTargetLatencyMs, MixerRealtimeThread};
// The rate asked for when the sound system does not say what its device plays at.
inline constexpr int MixerFallbackRate = 44100;

// Without a sound device the game plays on silently after one warning line on stderr.
class SdlMixer {
public:
    explicit SdlMixer(MixerSetting setting = ShippedMixer) : setting_(setting) {}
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

    MixerSetting setting_;
    bool audioUp_ = false;  // the SDL audio subsystem
    bool open_ = false;     // the mixer's output device
    std::vector<Mix_Chunk*> chunks_;
    std::array<std::uint32_t, Channels> generations_{};
};

}  // namespace platform
