// timed_game.cpp -- the real game (SDL backend, start-up, frame loop, shut-down) with the moment of every present noted, for pacing and start-up figures.
//
// The game itself takes no options; this program is the game's own code with a thin wrapper round
// the backend's present() and a few bench-only switches:
//
//   skyhook_timed_game [--passes N] [--click-every K] [--framebuffer-acceleration 0|1|unset] [--mixer-frames F]
//     --passes N       passes before shutting down (default 600; Escape or closing ends it earlier)
//     --click-every K  after every K-th present, post a left click as the window system would, so
//                      the game starts a run and keeps firing (default 0: no clicks)
//     --framebuffer-acceleration
//                      force SDL's hint over the backend's own choice ("unset" clears it)
//     --mixer-frames F open the mixer with F frames a buffer and nothing more asked of
//                      the sound server (not the game's own queue: the matrix sets that through the
//                      environment, PULSE_LATENCY_MSEC or PIPEWIRE_LATENCY)
//
// On exit it prints the first-shown moment and every present's moment (present_log.h).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/post_click.h"
#include "bench/present_log.h"
#include "platform/sdl/sdl_platform.h"
#include "shell/frame_loop.h"
#include "world/game.h"

namespace {

class TimedPlatform : public platform::SdlPlatform {
public:
    TimedPlatform(std::size_t passes, int clickEvery, platform::MixerSetting mixer)
        : platform::SdlPlatform(mixer), log_(passes), clickEvery_(clickEvery) {}

    void present() override {
        log_.beforePresent();
        platform::SdlPlatform::present();
        log_.afterPresent();
        if (clickEvery_ > 0 && log_.presents() % static_cast<std::size_t>(clickEvery_) == 0) bench::postClick();
    }

    const bench::PresentLog& presents() const { return log_; }

private:
    bench::PresentLog log_;
    int clickEvery_;
};

}  // namespace

int main(int argc, char** argv) {
    long passes = 600;
    int clickEvery = 0;
    const char* acceleration = nullptr;
    platform::MixerSetting mixer = platform::ShippedMixer;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--passes") == 0 && hasValue) {
            passes = std::atol(argv[++i]);
        } else if (std::strcmp(argv[i], "--click-every") == 0 && hasValue) {
            clickEvery = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--framebuffer-acceleration") == 0 && hasValue) {
            acceleration = argv[++i];
        } else if (std::strcmp(argv[i], "--mixer-frames") == 0 && hasValue) {
            mixer = platform::MixerSetting{std::atoi(argv[++i]), 0, false};
        } else {
            std::fprintf(stderr,
                         "usage: %s [--passes N] [--click-every K] [--framebuffer-acceleration 0|1|unset] "
                         "[--mixer-frames F]\n",
                         argv[0]);
            return 2;
        }
    }
    if (passes < 1) passes = 1;
    // Override priority outranks the backend's own setting; a null value reads as never set.
    if (acceleration != nullptr) {
        const bool unset = std::strcmp(acceleration, "unset") == 0;
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, unset ? nullptr : acceleration,
                                SDL_HINT_OVERRIDE);
    }

    try {
        TimedPlatform platform(static_cast<std::size_t>(passes), clickEvery, mixer);
        Game game(platform);
        startUp(game);
        for (long pass = 0; pass < passes && !platform.keyHeld(platform::KeyEscape); ++pass) runFrame(game);
        shutDown(game);
        platform.presents().write(stdout);
    } catch (const platform::Fatal& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    } catch (const platform::AssetError& failure) {
        std::fprintf(stderr, "cannot start: %s\n", failure.what());
        return 1;
    }
    return 0;
}
