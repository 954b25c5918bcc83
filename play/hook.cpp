// hook.cpp -- the shot, the hook's flight and catch, the wire's one pull and the rating.
#include "play/hook.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "play/climber.h"
#include "play/tower.h"
#include "scoring/rating_labels.h"
#include "world/game.h"

namespace {

constexpr platform::Rgb White{255, 255, 255};
constexpr platform::Rgb WireGrey{196, 196, 196};
constexpr platform::Rgb MarkerRed{255, 0, 0};   // between runs
constexpr platform::Rgb MarkerBlue{0, 0, 255};  // during a run

// The hook picture's cell offset from "straight up" for its heading: -2 (left) .. 2 (right).
std::int32_t headingStep(const Hook& hook) { return truncToInt(hook.angle / 40.0f); }

void rateShot(Game& game) {
    const char* rating = "";
    if (game.shotLength >= GoodShot) {
        removeAllRatingLabels(game);
        RunRecord& run = *game.currentRun;
        if (game.shotLength >= MarvelousShot) {
            rating = "MARVELOUS";
            run.marvelousCount += 1;
        } else if (game.shotLength >= WonderfulShot) {
            rating = "WONDERFUL";
            run.wonderfulCount += 1;
        } else {
            rating = "GOOD";
            run.goodCount += 1;
        }
        addRatingLabel(game, rating);
        playEffect(game, game.assets.bonus, true);
    }
    game.platform.log("SHOT: " + std::to_string(game.shotLength) + " " + rating);
}

void catchLedge(Game& game, Ledge& ledge) {
    Hook& hook = *game.hook;
    Climber& climber = *game.climber;
    // The catch cuts short whatever recorded sound was playing; it is never resumed.
    game.platform.pauseChannel(game.lastChannel);
    playEffect(game, game.assets.grab, true);
    hook.flying = 0;
    hook.attached = 1;
    const float left = static_cast<float>(ledge.x);
    if (left < hook.x && hook.x < left + static_cast<float>(ledgeWidth(ledge))) {
        hook.y = static_cast<float>(ledge.y + BrickHeight);  // hang from the bricks' bottom edge
    }
    climber.vx = (hook.x - climber.x) / 20.0f;
    climber.vy = std::min(-6.0f, (hook.y - climber.y) / 20.0f);
    game.shotLength = truncToInt(std::fabs(hook.y - climber.y));
    // A catch near the bottom edge is a rescue, paid once per ledge per tower.
    if (climber.y > static_cast<float>(310 - game.scroll) && ledge.recoveryUsed == 0) {
        addRatingLabel(game, "RECOVERY");
        game.currentRun->recoveryCount += 1;
        ledge.recoveryUsed = 1;
        playEffect(game, game.assets.recovery, false);
    }
}

}  // namespace

bool rectsOverlap(std::int32_t x1, std::int32_t y1, std::int32_t w1, std::int32_t h1, std::int32_t x2,
                  std::int32_t y2, std::int32_t w2, std::int32_t h2) {
    // 64-bit sums: a far-flung hook must not overflow the edges.
    const std::int64_t l1 = x1, t1 = y1, l2 = x2, t2 = y2;
    if (l1 > l2 + w2) return false;
    if (l1 + w1 < l2) return false;
    if (t1 > t2 + h2) return false;
    if (t1 + h1 < t2) return false;
    return true;
}

void fireHook(Game& game) {
    // Both are read every pass, so presses made while no shot is possible are used up.
    const int clicks = game.platform.mouseHits();
    const int spaces = game.platform.keyHits(platform::KeySpace);
    if ((clicks == 0 && spaces == 0) || game.pullApplied != 0 || game.hook->flying != 0) return;
    Hook& hook = *game.hook;
    const Climber& climber = *game.climber;
    playEffect(game, game.assets.fire, true);
    hook.x = climber.x;
    hook.y = climber.y - 16.0f;
    hook.vx = -game.cosTable[game.aimAngle] * HookSpeedScale;
    hook.vy = -game.sinTable[game.aimAngle] * HookSpeedScale;
    hook.angle = static_cast<float>(game.aimAngle - 90);
    hook.flying = 1;
    hook.attached = 0;
    game.pullApplied = 0;
    game.currentRun->wireUse += 1;
    playEffect(game, game.assets.extend, false);
}

void pullClimber(Game& game) {
    Hook& hook = *game.hook;
    if (hook.attached != 1) return;
    Climber& climber = *game.climber;
    platform::Canvas& canvas = game.platform.canvas();

    // The wire ends at the tail of the hook picture.
    const float step = static_cast<float>(headingStep(hook));
    canvas.setColour(WireGrey);
    canvas.drawLine(climber.x, climber.y, hook.x - 3.0f * step, hook.y + 3.0f);
    canvas.setColour(White);

    // One yank per catch; after it she flies freely until she passes the hook.
    if (game.pullApplied == 0) {
        climber.vx = (hook.x - climber.x) / 16.0f;
        climber.vy = -3.0f + (hook.y - climber.y) / 16.0f;
        game.pullApplied = 1;
    }
    climber.frame = directionBit(climber) + 2;

    if (climber.y < hook.y) {
        hook.attached = 0;
        hook.flying = 0;
        game.pullApplied = 0;
        rateShot(game);
    }
}

void flyHook(Game& game) {
    Hook& hook = *game.hook;
    if (hook.flying != 1) return;
    hook.x = hook.x + hook.vx;
    hook.y = hook.y + hook.vy;
    if (hook.x < 0.0f) {
        hook.vx = -hook.vx;
        hook.x = hook.vx;
        hook.angle = -hook.angle;
        playEffect(game, game.assets.deflect, true);
    } else if (hook.x > 240.0f) {
        // With the new, negative speed this lands one step beyond the wall; the next move brings it back to 240.
        hook.vx = -hook.vx;
        hook.x = 240.0f - hook.vx;
        hook.angle = -hook.angle;
        playEffect(game, game.assets.deflect, true);
    }

    // Every ledge is tested, even after a catch, against the hook's latest position.
    forEachLedgeInView(game.ledgeList, game.scroll, [&](Ledge& ledge) {
        if (rectsOverlap(ledge.x, ledge.y, ledgeWidth(ledge), BrickHeight, truncToInt(hook.x - 4.0f),
                         truncToInt(hook.y - 3.0f), 8, 6)) {
            catchLedge(game, ledge);
        }
    });

    if (hook.y < static_cast<float>(-game.scroll)) {
        // Lost off the top of the view: the climber keeps whatever speed a catch gave her.
        hook.flying = 0;
        hook.attached = 0;
        hook.x = 120.0f;
        hook.y = 310.0f;
        game.climber->frame = directionBit(*game.climber) + 6;
    }
}

void drawLauncher(Game& game) {
    platform::Canvas& canvas = game.platform.canvas();
    const float top = static_cast<float>(-game.scroll);
    canvas.drawPicture(*game.assets.angles, 0, static_cast<float>(PivotX), 270.0f + top);

    canvas.setColour(game.attractMode ? MarkerRed : MarkerBlue);
    canvas.fillRect(static_cast<float>(PivotX) - game.cosTable[game.aimAngle] - 2.0f,
                    static_cast<float>(PivotY) + top - game.sinTable[game.aimAngle] - 2.0f, 5.0f, 5.0f);
    canvas.setColour(White);

    const Hook& hook = *game.hook;
    if (hook.flying == 1 || hook.attached == 1) {
        canvas.drawPicture(*game.assets.hook, headingStep(hook) + 2, hook.x, hook.y);
    }
}
