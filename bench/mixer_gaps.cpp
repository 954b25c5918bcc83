// mixer_gaps.cpp -- the real game playing (the real SDL backend and mixer) with a steady tone under its sounds, for mixer_gaps.py to record from the sound server and search for holes.
//
//   skyhook_mixer_gaps [--seconds S] [--mixer-frames F] [--slow-mixer MS] [--hold-open]
//     --seconds S       passes for this long (default 10), the tone playing under them from the first
//     --mixer-frames F  open the mixer with F frames a buffer and nothing more asked of
//                       the sound server (not the game's own queue: the matrix sets that through the
//                       environment, PULSE_LATENCY_MSEC or PIPEWIRE_LATENCY)
//     --slow-mixer MS   after mixing each buffer, sleep MS milliseconds in the mixer's thread: a mixer
//                       that cannot keep up, to show the holes it leaves
//     --hold-open       once the passes are over and the figures printed, print "played" and keep the
//                       sound open until a line arrives on standard input: a stream that ends runs dry,
//                       and the server logs that as an underrun like any other, so mixer_gaps.py reads
//                       the server's count before the game lets its sound go
//
// The game starts a run with a click and keeps firing (a click every 24 passes), as a player would. A
// buffer the mixer fails to hand over in time is played as silence by the sound server: a hole in the
// tone. On exit it prints what the mixer really opened (rate, channels, frames a buffer) and how its
// buffers were spaced, one "name value" a line.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "bench/post_click.h"
#include "bench/present_log.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/frame_loop.h"
#include "world/game.h"

namespace {

constexpr int ClickEvery = 24;
constexpr int ToneRate = 44100;
constexpr double ToneHz = 440.0;
constexpr double ToneAmplitude = 8000.0;

// A 16-bit mono RIFF WAVE of a sine, as the game's own sounds are stored.
std::vector<unsigned char> toneWave(double seconds) {
    const auto samples = static_cast<std::uint32_t>(seconds * ToneRate);
    std::vector<unsigned char> bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    const auto tag = [&](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    tag("RIFF");
    put(36 + samples * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(ToneRate, 4);
    put(ToneRate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double phase = 2.0 * std::numbers::pi * ToneHz * i / ToneRate;
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(ToneAmplitude * std::sin(phase)))), 2);
    }
    return bytes;
}

// What the mixer's thread saw: the size of its buffers and the moments it finished each.
struct MixerWatch {
    std::atomic<int> bufferBytes{0};
    std::atomic<long> buffers{0};
    std::atomic<double> lastMs{0.0};
    std::atomic<double> longestGapMs{0.0};
    int slowMs = 0;
};

void afterMix(void* data, Uint8*, int length) {
    auto* watch = static_cast<MixerWatch*>(data);
    const double now = bench::monotonicMs();
    const double last = watch->lastMs.exchange(now);
    if (watch->buffers.fetch_add(1) > 0) {
        watch->longestGapMs.store(std::max(watch->longestGapMs.load(), now - last));
    }
    watch->bufferBytes.store(length);
    if (watch->slowMs > 0) SDL_Delay(static_cast<Uint32>(watch->slowMs));
}

// The real backend, clicking over the upper middle of the window after every ClickEvery-th present.
class ClickingPlatform : public platform::SdlPlatform {
public:
    explicit ClickingPlatform(platform::MixerSetting mixer) : platform::SdlPlatform(mixer) {}

    void present() override {
        platform::SdlPlatform::present();
        if (++presents_ % ClickEvery == 0) bench::postClick();
    }

private:
    long presents_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10.0;
    MixerWatch watch;
    bool holdOpen = false;
    platform::MixerSetting mixer = platform::ShippedMixer;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--seconds") == 0 && hasValue) {
            seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--slow-mixer") == 0 && hasValue) {
            watch.slowMs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--hold-open") == 0) {
            holdOpen = true;
        } else if (std::strcmp(argv[i], "--mixer-frames") == 0 && hasValue) {
            mixer = platform::MixerSetting{std::atoi(argv[++i]), 0, false};
        } else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--mixer-frames F] [--slow-mixer MS] [--hold-open]\n",
                         argv[0]);
            return 2;
        }
    }
    try {
        ClickingPlatform platform(mixer);
        Game game(platform);
        startUp(game);
        if (!platform.soundAvailable()) {
            std::fprintf(stderr, "no sound device: nothing to measure\n");
            return 1;
        }
        const std::vector<unsigned char> tone = toneWave(seconds + 1.0);
        platform.registerFile("bench/tone.wav", tone.data(), tone.size());
        const auto steady = platform.loadSound("incbin::bench/tone.wav");
        Mix_SetPostMix(afterMix, &watch);
        platform.playSound(*steady);
        const long passes = std::lround(seconds * PassesPerSecond);
        for (long pass = 0; pass < passes && !platform.keyHeld(platform::KeyEscape); ++pass) runFrame(game);
        Mix_SetPostMix(nullptr, nullptr);

        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        const int frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8;
        const int frames = frameBytes > 0 ? watch.bufferBytes.load() / frameBytes : 0;
        std::printf("rate %d\nchannels %d\nbuffer-frames %d\nbuffer-ms %.2f\n", rate, channels, frames,
                    rate > 0 ? 1000.0 * frames / rate : 0.0);
        std::printf("buffers-mixed %ld\nlongest-gap-between-buffers-ms %.2f\n", watch.buffers.load(),
                    watch.longestGapMs.load());
        if (holdOpen) {
            std::printf("played\n");
            std::fflush(stdout);
            for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {}  // a line, or the input's end
        }
        shutDown(game);
    } catch (const platform::Fatal& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
