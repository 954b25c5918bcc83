// screenshots.cpp -- the README's pictures, taken from the game's own frames on the headless platform at twice the size.
//
//   skyhook-screenshots OUTDIR     writes OUTDIR/title.png and OUTDIR/climb.png
//
// Both come from a fixed seed and fixed input, so a change to the game's drawing shows in them.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/png_writer.h"
#include "tools/harness/autopilot.h"
#include "tools/harness/session.h"

namespace {

constexpr std::uint32_t Seed = 11;
constexpr int Scale = 2;
constexpr int TitlePasses = 30;        // the title screen is up from the first pass
constexpr std::int32_t ClimbHeight = 900;  // well up the tower, with ledges all over the view
constexpr int HookFlightPasses = 8;
constexpr std::uint64_t MaxPasses = 20000;

void save(const harness::Session& session, const std::string& path) {
    const platform::Canvas& canvas = session.platform().canvas();
    std::vector<std::uint32_t> big(static_cast<std::size_t>(platform::Canvas::Width) * Scale *
                                   platform::Canvas::Height * Scale);
    for (int y = 0; y < platform::Canvas::Height * Scale; ++y) {
        for (int x = 0; x < platform::Canvas::Width * Scale; ++x) {
            big[static_cast<std::size_t>(y) * platform::Canvas::Width * Scale + x] = canvas.pixel(x / Scale, y / Scale);
        }
    }
    platform::writePng(path, big.data(), platform::Canvas::Width * Scale, platform::Canvas::Height * Scale);
    std::printf("wrote %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    try {
        harness::Session title(Seed);
        for (int i = 0; i < TitlePasses; ++i) title.step();
        save(title, out + "/title.png");

        // A climb in progress: the autopilot plays until the view is high up and the hook is in flight.
        harness::Session climb(Seed);
        harness::Autopilot pilot;
        const platform::InputEvent start = platform::InputEvent::click();
        climb.post({&start, 1});
        climb.step();
        int flyingPasses = 0;  // the wire shows once the hook is well on its way
        while (climb.passes() < MaxPasses && climb.inRun()) {
            const std::vector<platform::InputEvent> input = pilot.decide(climb.game(), climb.passes() + 1);
            climb.post(input);
            climb.step();
            flyingPasses = climb.game().hook->flying != 0 ? flyingPasses + 1 : 0;
            if (climb.game().currentRun->height >= ClimbHeight && flyingPasses >= HookFlightPasses) break;
        }
        if (!climb.inRun()) throw std::runtime_error("the autopilot's run ended before the view was high enough");
        save(climb, out + "/climb.png");
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "skyhook-screenshots: %s\n", failure.what());
        return 1;
    }
    return 0;
}
