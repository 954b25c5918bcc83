// game_fixture.h -- a whole game on the headless platform, with helpers to step it and read its frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/font.h"
#include "platform/headless/headless_platform.h"
#include "play/aim.h"
#include "play/climber.h"
#include "play/hook.h"
#include "play/tower.h"
#include "scoring/rating_labels.h"
#include "scoring/run_record.h"
#include "shell/attract.h"
#include "shell/frame_loop.h"
#include "world/game.h"

struct TestGame {
    platform::HeadlessPlatform platform;
    Game game{platform};

    // The clock reading at start-up seeds the tower, so a fixed one gives a fixed tower.
    explicit TestGame(double clockMs = 4242.0) {
        platform.setClockMs(clockMs);
        startUp(game);
    }

    void pass(int count = 1) {
        for (int i = 0; i < count; ++i) runFrame(game);
    }

    // Starts a run the way a player does, with a click in an attract pass.
    void startRunByClick() {
        platform.click();
        pass();
    }

    Climber& climber() { return *game.climber; }
    Hook& hook() { return *game.hook; }
    RunRecord& run() { return *game.currentRun; }
    std::uint32_t pixel(int x, int y) const { return platform.canvas().pixel(x, y); }
    std::vector<std::string> soundNames() const {
        std::vector<std::string> names;
        for (const auto& start : platform.soundsStarted()) names.push_back(start.name);
        return names;
    }
};

inline std::uint32_t argb(platform::Rgb colour) {
    return 0xFF000000u | (std::uint32_t{colour.r} << 16) | (std::uint32_t{colour.g} << 8) | colour.b;
}

// Whether the frame shows text in the given colour with its top-left at (x, y): every inked pixel
// of each glyph has the colour and no blank pixel of the cells' upper 13 rows does (the game
// stacks some lines 13 pixels apart, so the cells' lowest rows may hold the next line's ink).
inline ::testing::AssertionResult showsText(const platform::Canvas& canvas, int x, int y, std::string_view text,
                                            platform::Rgb colour = {255, 255, 255}) {
    const std::uint32_t want = argb(colour);
    for (std::size_t n = 0; n < text.size(); ++n) {
        const auto& glyph = platform::fontGlyph(static_cast<unsigned char>(text[n]));
        for (int row = 0; row < platform::GlyphHeight; ++row) {
            for (int column = 0; column < platform::GlyphWidth; ++column) {
                const int px = x + static_cast<int>(n) * platform::GlyphWidth + column;
                const int py = y + row;
                if (px < 0 || py < 0 || px >= platform::Canvas::Width || py >= platform::Canvas::Height) continue;
                const bool ink = (glyph[row] >> (7 - column)) & 1;
                if (!ink && row >= 13) continue;
                if (ink != (canvas.pixel(px, py) == want)) {
                    return ::testing::AssertionFailure()
                           << "\"" << text << "\" at (" << x << ", " << y << "): character " << n << " '" << text[n]
                           << "' differs at pixel (" << px << ", " << py << ")";
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}
