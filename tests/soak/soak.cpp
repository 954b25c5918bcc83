// soak.cpp -- plays the real game headless for a long stretch of seeded random input and checks it stays bounded.
//
//   skyhook_soak <passes> <seed> [--session <passes>] [--warm-up <passes>] [--max-labels <n>]
//                [--heap-growth-kib <n>] [--rss-growth-kib <n>] [--require-sanitizers] [--trace]
//
// Exit status 0 when every pass kept the game's lists and numbers in bounds and memory stayed flat after
// warm-up; 1 on the first broken bound (with what broke); 2 on bad arguments. Built with the sanitizers, any
// report of theirs ends the program with their own non-zero status.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "play/climber.h"
#include "play/hook.h"
#include "play/tower.h"
#include "scoring/rating_labels.h"
#include "scoring/run_record.h"
#include "shell/frame_loop.h"
#include "world/game.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYHOOK_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SKYHOOK_SOAK_ASAN 1
#endif

#ifdef SKYHOOK_SOAK_ASAN
// From the sanitizer runtime's allocator interface (gcc ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

// A smaller quarantine than the default 256 MiB, so the resident size settles soon after the warm-up; freed
// memory is still held back long enough to catch a use after free in the next passes. ASAN_OPTIONS overrides.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=4:detect_leaks=1"; }
#endif

// Any undefined behaviour ends the soak with a stack, rather than scrolling past.
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

namespace {

constexpr bool BuiltWithAsan =
#ifdef SKYHOOK_SOAK_ASAN
    true;
#else
    false;
#endif

struct Options {
    std::uint64_t passes = 0;
    std::uint64_t seed = 0;
    std::uint64_t session = 250'000;  // passes before the game is shut down and a new one started
    std::uint64_t warmUp = 0;         // passes before memory is taken as settled; 0: chosen from the length
    std::size_t maxLabels = 3;
    std::int64_t heapGrowthKib = 64;
    std::int64_t rssGrowthKib = 8192;
    bool requireSanitizers = false;
    bool trace = false;  // print every memory sample
};

[[noreturn]] void fail(std::uint64_t pass, const std::string& what) {
    std::fprintf(stderr, "soak: FAILED at pass %llu: %s\n", static_cast<unsigned long long>(pass), what.c_str());
    std::exit(1);
}

std::int64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
}

// Bytes handed out by the allocator and not yet given back: the sharpest sign of a leak.
std::int64_t liveHeapBytes() {
#ifdef SKYHOOK_SOAK_ASAN
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    // Big blocks (the frame, the full-window pictures) move between mmap and the heap as glibc tunes its
    // threshold, so both kinds are counted.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#endif
}

// The player: bursts of aiming and firing, idle spells in which the climber falls out and the run ends,
// and now and then the pause, the pointer switch and the sound switch.
class Player {
public:
    explicit Player(std::uint64_t seed) : random_(seed) {}

    // Posts this pass's input. Returns whether a pause was set up (Tab now, Tab again while waiting).
    bool play(platform::HeadlessPlatform& p, const Game& game) {
        if (--phaseLeft_ <= 0) {
            firing_ = !firing_;
            phaseLeft_ = firing_ ? between(50, 3000) : between(150, 900);
            aiming_ = chance(0.6);
        }
        // An aiming player climbs from ledge to ledge; a wild one rebounds off walls and misses.
        const bool ready = !game.attractMode && game.hook->flying == 0 && game.hook->attached == 0;
        if (firing_ && aiming_ && ready && chance(0.6) && aimAtLedge(p, game)) {
            if (chance(0.7)) {
                clicks(p);
            } else {
                p.pressKey(platform::KeySpace);
            }
        } else {
            if (chance(0.3)) moveAnywhere(p);
            if (firing_) {
                if (chance(aiming_ ? 0.005 : 0.06)) clicks(p);
                if (chance(aiming_ ? 0.003 : 0.03)) p.pressKey(platform::KeySpace);
            }
        }
        if (chance(0.003)) p.pressKey(platform::KeyM);
        if (chance(0.003)) p.pressKey(platform::KeyS);
        if (!chance(0.003)) return false;

        // Tab, perhaps twice before the pass looks; while paused the window system delivers a few events
        // (perhaps nothing, perhaps clicks and keys that count in the resuming pass), then Tab again.
        p.pressKey(platform::KeyTab);
        if (chance(0.2)) p.pressKey(platform::KeyTab);
        const int idle = between(0, 3);
        for (int i = 0; i < idle; ++i) {
            const int what = between(0, 4);
            const int x = between(-10000, 10000), y = between(-10000, 10000);
            p.queueWhileWaiting([this, what, x, y](platform::HeadlessPlatform& q) {
                ++stepsRun_;
                if (what == 1) q.click();
                if (what == 2) q.pressKey(platform::KeySpace);
                if (what == 3) q.pressKey(chance(0.5) ? platform::KeyM : platform::KeyS);
                if (what == 4) q.moveMouse(x, y);
            });
        }
        p.queueWhileWaiting([this](platform::HeadlessPlatform& q) {
            ++stepsRun_;
            q.pressKey(platform::KeyTab);
        });
        stepsQueued_ += static_cast<std::uint64_t>(idle) + 1;
        return true;
    }

    std::uint64_t stepsQueued() const { return stepsQueued_; }
    std::uint64_t stepsRun() const { return stepsRun_; }

private:
    int between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(random_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }

    void clicks(platform::HeadlessPlatform& p) {
        const int count = chance(0.1) ? between(2, 4) : 1;  // several presses before one look count as one
        for (int i = 0; i < count; ++i) p.click();
    }

    // Points the dial from the pivot the way the hook, leaving the climber, would reach a ledge above her
    // (give or take a few degrees). Returns false when no ledge in view is above her.
    bool aimAtLedge(platform::HeadlessPlatform& p, const Game& game) {
        const Climber& c = *game.climber;
        const float startY = c.y - 16.0f;
        std::vector<const Ledge*> above;
        forEachRecord<Ledge>(game.ledgeList, [&](const Ledge& ledge) {
            const float rise = startY - static_cast<float>(ledge.y + BrickHeight);
            if (ledgeVisible(game, ledge) && rise > 20.0f && rise < 340.0f) above.push_back(&ledge);
        });
        if (above.empty()) return false;
        // Often the highest ledge in reach, for the long shots that earn ratings; otherwise any of them.
        const Ledge* pick = above[static_cast<std::size_t>(between(0, static_cast<int>(above.size()) - 1))];
        if (chance(0.5)) {
            pick = *std::min_element(above.begin(), above.end(), [](const Ledge* a, const Ledge* b) { return a->y < b->y; });
        }
        const Ledge& target = *pick;
        const float tx = static_cast<float>(target.x) + static_cast<float>(between(0, ledgeWidth(target)));
        const float ty = static_cast<float>(target.y + BrickHeight / 2);
        // The hook heads along (-cos a, -sin a), and the dial reads the same a from the pivot to the mouse.
        const double a = std::atan2(static_cast<double>(startY - ty), static_cast<double>(c.x - tx)) +
                         static_cast<double>(between(-3, 3)) * (std::numbers::pi / 180.0);
        p.moveMouse(PivotX - static_cast<int>(std::lround(200.0 * std::cos(a))),
                    PivotY - static_cast<int>(std::lround(200.0 * std::sin(a))));
        return true;
    }

    // Mostly over the window, often far outside it (a pointer over the letterbox or another screen).
    void moveAnywhere(platform::HeadlessPlatform& p) {
        const int where = between(0, 9);
        if (where < 5) {
            p.moveMouse(between(0, 239), between(0, 319));
        } else if (where < 9) {
            p.moveMouse(between(-10000, 10000), between(-10000, 10000));
        } else {
            // The corners of that range and the pivot's own row, where the aim is at its edges.
            const int xs[] = {-10000, 10000, 120, 0, 239};
            const int ys[] = {-10000, 10000, 310, 311, 320};
            p.moveMouse(xs[between(0, 4)], ys[between(0, 4)]);
        }
    }

    std::mt19937_64 random_;
    bool firing_ = false;
    bool aiming_ = false;
    int phaseLeft_ = 0;
    std::uint64_t stepsQueued_ = 0;
    std::uint64_t stepsRun_ = 0;
};

struct Sample {
    std::uint64_t pass;
    std::int64_t rss;
    std::int64_t heap;
};

struct Totals {
    std::uint64_t runs = 0;
    std::uint64_t pauses = 0;
    std::uint64_t sessions = 0;
    std::uint64_t longestRun = 0;
    std::int32_t highestScroll = 0;
    std::size_t mostLabels = 0;
    std::size_t mostLedges = 0;
};

bool finite(float v) { return std::isfinite(v); }

// Every bound the game must keep, checked after each pass.
void checkPass(const Game& game, std::uint64_t pass, const Options& options, Totals& totals) {
    const std::size_t ledges = game.ledgeList.size();
    const std::size_t labels = game.labelList.size();
    totals.mostLedges = std::max(totals.mostLedges, ledges);
    totals.mostLabels = std::max(totals.mostLabels, labels);
    if (ledges > static_cast<std::size_t>(LedgeCount)) fail(pass, "Ledge list holds " + std::to_string(ledges));
    if (labels > options.maxLabels) fail(pass, "RatingLabel list holds " + std::to_string(labels));
    if (game.runList.size() != 2) fail(pass, "RunRecord list holds " + std::to_string(game.runList.size()));
    if (game.climberList.size() != 1) fail(pass, "Climber list holds " + std::to_string(game.climberList.size()));
    if (game.hookList.size() != 1) fail(pass, "Hook list holds " + std::to_string(game.hookList.size()));
    if (game.aimAngle < 0 || game.aimAngle > 180) fail(pass, "aim angle " + std::to_string(game.aimAngle));
    if (game.scroll < 0) fail(pass, "scroll " + std::to_string(game.scroll));
    const Climber& c = *game.climber;
    const Hook& h = *game.hook;
    if (!finite(c.x) || !finite(c.y) || !finite(c.vx) || !finite(c.vy)) fail(pass, "climber position not finite");
    if (!finite(h.x) || !finite(h.y) || !finite(h.vx) || !finite(h.vy) || !finite(h.angle)) {
        fail(pass, "hook position not finite");
    }
    totals.highestScroll = std::max(totals.highestScroll, game.scroll);
}

// One game from start-up to shut-down.
void playSession(const Options& options, std::uint64_t firstPass, std::uint64_t passes, Player& player,
                 Totals& totals, std::vector<Sample>& samples, std::uint64_t sampleEvery) {
    auto p = std::make_unique<platform::HeadlessPlatform>();
    p->setClockMs(static_cast<double>((options.seed * 7919 + totals.sessions * 104729) % 4'000'000'000ull));
    auto game = std::make_unique<Game>(*p);
    startUp(*game);
    ++totals.sessions;

    bool running = false;
    std::int32_t runScroll = 0;
    std::uint64_t runStart = 0;
    for (std::uint64_t i = 0; i < passes; ++i) {
        const std::uint64_t pass = firstPass + i;
        const bool pausing = player.play(*p, *game);
        const std::uint64_t presentsBefore = p->presents();
        runFrame(*game);

        // The pause shows its picture once more, and eats every step queued for it.
        const std::uint64_t presented = p->presents() - presentsBefore;
        if (presented != (pausing ? 2u : 1u)) fail(pass, "pass presented " + std::to_string(presented) + " frames");
        if (player.stepsRun() != player.stepsQueued()) fail(pass, "the pause left queued events unread");
        if (game->paused) fail(pass, "still paused after the pass");
        totals.pauses += pausing ? 1 : 0;

        checkPass(*game, pass, options, totals);
        if (!game->attractMode) {
            if (!running) {
                running = true;
                runScroll = 0;
                runStart = pass;
                ++totals.runs;
            }
            if (game->scroll < runScroll) fail(pass, "scroll went down during a run");
            runScroll = game->scroll;
        } else if (running) {
            running = false;
            totals.longestRun = std::max(totals.longestRun, pass - runStart);
        }

        // The headless backend keeps a diary of sounds and log lines for tests; a soak is not reading it.
        p->clearRecords();
        if ((pass + 1) % sampleEvery == 0) samples.push_back(Sample{pass + 1, residentBytes(), liveHeapBytes()});
    }
    shutDown(*game);
    if (p->windowOpen()) fail(firstPass + passes, "the window is still open after shut-down");
    if (!game->ledgeList.empty()) fail(firstPass + passes, "ledges left after shut-down");
}

bool parseNumber(std::string_view text, std::uint64_t& out) {
    if (text.empty()) return false;
    std::uint64_t value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    out = value;
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: skyhook_soak <passes> <seed> [--session <passes>] [--warm-up <passes>] [--max-labels <n>]\n"
                 "                    [--heap-growth-kib <n>] [--rss-growth-kib <n>] [--require-sanitizers]\n"
                 "                    [--trace]\n");
    return 2;
}

double mib(std::int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() < 2 || !parseNumber(args[0], options.passes) || !parseNumber(args[1], options.seed) ||
        options.passes == 0) {
        return usage();
    }
    for (std::size_t i = 2; i < args.size(); ++i) {
        std::uint64_t value = 0;
        const bool hasValue = i + 1 < args.size() && parseNumber(args[i + 1], value);
        if (args[i] == "--require-sanitizers") {
            options.requireSanitizers = true;
        } else if (args[i] == "--trace") {
            options.trace = true;
        } else if (args[i] == "--session" && hasValue && value > 0) {
            options.session = value;
            ++i;
        } else if (args[i] == "--warm-up" && hasValue) {
            options.warmUp = value;
            ++i;
        } else if (args[i] == "--max-labels" && hasValue) {
            options.maxLabels = value;
            ++i;
        } else if (args[i] == "--heap-growth-kib" && hasValue) {
            options.heapGrowthKib = static_cast<std::int64_t>(value);
            ++i;
        } else if (args[i] == "--rss-growth-kib" && hasValue) {
            options.rssGrowthKib = static_cast<std::int64_t>(value);
            ++i;
        } else {
            return usage();
        }
    }
    if (options.requireSanitizers && !BuiltWithAsan) {
        std::fprintf(stderr, "soak: this build has no AddressSanitizer, but --require-sanitizers was given\n");
        return 2;
    }

    const auto started = std::chrono::steady_clock::now();
    const std::uint64_t sampleEvery = std::max<std::uint64_t>(1, options.passes / 200);
    // Memory is compared with where it stood after the warm-up: the first tenth, but for a short soak half
    // of it up to 30,000 passes, which is how long the sanitizer's allocator takes to settle.
    const std::uint64_t warmUp =
        options.warmUp != 0 ? std::min(options.warmUp, options.passes)
                            : std::max<std::uint64_t>(options.passes / 10, std::min<std::uint64_t>(options.passes / 2, 30000));

    std::printf("soak: %llu passes, seed %llu, sessions of %llu passes, %s\n",
                static_cast<unsigned long long>(options.passes), static_cast<unsigned long long>(options.seed),
                static_cast<unsigned long long>(options.session),
                BuiltWithAsan ? "AddressSanitizer on" : "no AddressSanitizer");
    const std::int64_t rssAtStart = residentBytes();

    Player player(options.seed);
    Totals totals;
    std::vector<Sample> samples;
    samples.reserve(256);
    for (std::uint64_t done = 0; done < options.passes;) {
        const std::uint64_t passes = std::min(options.session, options.passes - done);
        playSession(options, done, passes, player, totals, samples, sampleEvery);
        done += passes;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // The baseline is the first sample at or past the warm-up; later samples may not climb far above it.
    const auto base = std::find_if(samples.begin(), samples.end(), [&](const Sample& s) { return s.pass >= warmUp; });
    if (base == samples.end()) fail(options.passes, "no memory sample after the warm-up");
    std::int64_t rssPeak = base->rss, heapPeak = base->heap;
    std::uint64_t rssPeakPass = base->pass, heapPeakPass = base->pass;
    for (auto s = base; s != samples.end(); ++s) {
        if (s->rss > rssPeak) rssPeak = s->rss, rssPeakPass = s->pass;
        if (s->heap > heapPeak) heapPeak = s->heap, heapPeakPass = s->pass;
    }
    const Sample& last = samples.back();
    if (options.trace) {
        for (const Sample& s : samples) {
            std::printf("soak: sample pass %llu resident %.2f MiB live heap %.3f MiB\n",
                        static_cast<unsigned long long>(s.pass), mib(s.rss), mib(s.heap));
        }
    }

    std::printf("soak: %.1f s, %.0f passes/s; %llu sessions, %llu runs (longest %llu passes, highest scroll %d), "
                "%llu pauses\n",
                seconds, static_cast<double>(options.passes) / seconds, static_cast<unsigned long long>(totals.sessions),
                static_cast<unsigned long long>(totals.runs), static_cast<unsigned long long>(totals.longestRun),
                totals.highestScroll, static_cast<unsigned long long>(totals.pauses));
    std::printf("soak: most ledges %zu, most rating labels %zu\n", totals.mostLedges, totals.mostLabels);
    std::printf("soak: resident %.2f MiB at start, %.2f MiB after warm-up (pass %llu), peak %.2f MiB (pass %llu), "
                "%.2f MiB at the end\n",
                mib(rssAtStart), mib(base->rss), static_cast<unsigned long long>(base->pass), mib(rssPeak),
                static_cast<unsigned long long>(rssPeakPass), mib(last.rss));
    std::printf("soak: live heap %.3f MiB after warm-up, peak %.3f MiB (pass %llu), %.3f MiB at the end\n",
                mib(base->heap), mib(heapPeak), static_cast<unsigned long long>(heapPeakPass), mib(last.heap));

    // A game that plays for an hour must play its thousandth run as its first: any of these means it does not.
    const std::uint64_t expectedRuns = options.passes / 4000;
    if (totals.runs < expectedRuns) {
        fail(options.passes, "only " + std::to_string(totals.runs) + " runs began; the input is not exercising the game");
    }
    if (totals.pauses == 0 && options.passes >= 2000) fail(options.passes, "no pause was ever taken");
    if (heapPeak - base->heap > options.heapGrowthKib * 1024) {
        fail(heapPeakPass, "live heap grew by " + std::to_string((heapPeak - base->heap) / 1024) + " KiB after warm-up");
    }
    if (rssPeak - base->rss > options.rssGrowthKib * 1024) {
        fail(rssPeakPass, "resident size grew by " + std::to_string((rssPeak - base->rss) / 1024) + " KiB after warm-up");
    }
    std::printf("soak: passed\n");
    return 0;
}
