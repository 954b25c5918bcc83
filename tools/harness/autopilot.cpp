// autopilot.cpp -- plays by looking ahead: every aim angle and firing moment against the ledges in view, the best catch wins.
#include "tools/harness/autopilot.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "play/climber.h"
#include "play/hook.h"
#include "play/tower.h"
#include "scoring/run_record.h"

namespace harness {

namespace {

constexpr float HookRise = 16.0f;          // the hook leaves this far above her centre
constexpr float CatchDivisor = 20.0f;      // the catch gives her offset / 20 ...
constexpr float CatchMinRise = -6.0f;      // ... rising at least this fast
constexpr float PullDivisor = 16.0f;       // the pull gives offset / 16 ...
constexpr float PullLift = -3.0f;          // ... plus this
constexpr std::int32_t RescueLine = 310;   // a catch below this screen row is a RECOVERY
constexpr int LongestLook = 900;           // passes looked ahead at most
constexpr int LongestThrow = 3000;         // passes followed after a catch at most

// The game's aim rule: the arctangent of the pointer about the pivot, truncated, snapped below the pivot.
int aimFor(int mouseX, int mouseY) {
    std::int32_t a = truncToInt(platform::atan2Degrees(static_cast<float>(PivotY - mouseY),
                                                       static_cast<float>(PivotX - mouseX)));
    if (a < 0) {
        if (a >= -90) a = 0;
        if (a <= -90) a = 180;
    }
    return a;
}

// Truncation toward zero, as the game turns its floats into whole pixels; the planner only meets values far
// inside the 32-bit range, where the game's guarded conversion is this plain one.
inline std::int32_t whole(float value) { return static_cast<std::int32_t>(value); }

using Body = Autopilot::Body;

// One pass of her free motion: gravity, the fall limit, the walls.
void moveBody(Body& b) {
    b.vy = b.vy + Gravity;
    if (b.vy > FallSpeedLimit) b.vy = FallSpeedLimit;
    b.x = b.x + b.vx;
    b.y = b.y + b.vy;
    if (b.x < 0.0f) {
        b.vx = -b.vx;
        b.x = std::fabs(b.vx);
    } else if (b.x > 240.0f) {
        b.vx = -b.vx;
        b.x = 240.0f - std::fabs(b.vx);
    }
}

std::int32_t follow(std::int32_t scroll, float y) {
    return truncToInt(std::max(static_cast<float>(scroll), static_cast<float>(CameraTopMargin) - y));
}

bool fallenOut(const Body& b, std::int32_t scroll) {
    return b.y > static_cast<float>(320 + FallMargin - scroll);
}

bool inView(const Autopilot::SeenLedge& ledge, std::int32_t scroll) {
    return -BrickHeight - scroll <= ledge.y && ledge.y <= 320 - scroll;
}

struct HookPoint {
    float x, y, vx, vy;
};

void moveHook(HookPoint& h) {
    h.x = h.x + h.vx;
    h.y = h.y + h.vy;
    if (h.x < 0.0f) {
        h.vx = -h.vx;
        h.x = h.vx;
    } else if (h.x > 240.0f) {
        h.vx = -h.vx;
        h.x = 240.0f - h.vx;
    }
}

enum Rating { Good, Wonderful, Marvelous, Rescue, NoRating };

Rating ratingFor(std::int32_t shotLength) {
    if (shotLength >= MarvelousShot) return Marvelous;
    if (shotLength >= WonderfulShot) return Wonderful;
    if (shotLength >= GoodShot) return Good;
    return NoRating;
}

constexpr std::int32_t RatingPoints[4] = {GoodPoints, WonderfulPoints, MarvelousPoints, RecoveryPoints};

}  // namespace

// Her height from a catch to the top of her flight: the catch's speed for a pass, the pull (unless the
// hook was lost at once), free flight until she passes the hook and on until she stops rising.
Autopilot::Throw Autopilot::followThrow(float y, float vy, float hookY, std::int32_t scroll, bool pulled) {
    const auto rise = [&] {
        vy = vy + Gravity;
        if (vy > FallSpeedLimit) vy = FallSpeedLimit;
        y = y + vy;
        scroll = follow(scroll, y);
    };
    if (pulled) {
        rise();
        vy = PullLift + (hookY - y) / PullDivisor;
        bool released = y < hookY;
        if (!released && y > static_cast<float>(320 + FallMargin - scroll)) return Throw{false, scroll};
        for (int passes = 0; !released; ++passes) {
            if (passes > LongestThrow) return Throw{false, scroll};
            rise();
            released = y < hookY;
            if (!released && y > static_cast<float>(320 + FallMargin - scroll)) return Throw{false, scroll};
        }
    }
    for (int passes = 0; vy < 0.0f && passes < LongestThrow; ++passes) rise();
    return Throw{true, scroll};
}

struct Autopilot::Plan {
    bool valid = false;
    double value = 0.0;
    int delay = 0;
    int angle = 0;
    int catchStep = 0;
    std::int32_t shotLength = 0;
    int rescueCount = 0;
    std::array<std::int32_t, 4> rescues{};  // heights of the ledges that pay a RECOVERY
};

Autopilot::Autopilot(AutopilotOptions options) : options_(options) {
    // The dial's tables, as the game builds them.
    for (int i = 0; i <= 180; ++i) {
        const double radians = i * (std::numbers::pi / 180.0);
        cos_[static_cast<std::size_t>(i)] = static_cast<float>(25.0 * std::cos(radians));
        sin_[static_cast<std::size_t>(i)] = static_cast<float>(25.0 * std::sin(radians));
    }
    // For each angle, a pointer position in the window that sets it: along the ray through the middle
    // of the degree, as far out as the window allows; failing that, any pixel that works.
    for (int a = 0; a <= 180; ++a) {
        bool found = false;
        const double middle = (a == 0 ? 0.0 : a == 180 ? 180.0 : a + 0.5) * std::numbers::pi / 180.0;
        for (int r = 320; r >= 8 && !found; --r) {
            const int x = static_cast<int>(std::lround(PivotX - r * std::cos(middle)));
            const int y = static_cast<int>(std::lround(PivotY - r * std::sin(middle)));
            if (x < 0 || x >= 240 || y < 0 || y >= 320) continue;
            if (aimFor(x, y) == a) {
                aimPoints_[static_cast<std::size_t>(a)] = {x, y};
                found = true;
            }
        }
        for (int y = 0; y < 320 && !found; ++y) {
            for (int x = 0; x < 240 && !found; ++x) {
                if (aimFor(x, y) == a) {
                    aimPoints_[static_cast<std::size_t>(a)] = {x, y};
                    found = true;
                }
            }
        }
    }
}

int Autopilot::forecastMisses() const {
    return static_cast<int>(std::count_if(shots_.begin(), shots_.end(),
                                          [](const ShotForecast& s) { return s.checked && !s.matched; }));
}

void Autopilot::look(const Game& game) {
    ledges_.clear();
    forEachRecord<Ledge>(game.ledgeList, [&](Ledge& ledge) {
        if (!ledgeVisible(game, ledge)) return;
        const bool used = std::find(rescuedLedges_.begin(), rescuedLedges_.end(), ledge.y) != rescuedLedges_.end();
        ledges_.push_back(SeenLedge{ledge.x, ledge.y, ledgeWidth(ledge), used});
    });
}

void Autopilot::checkForecast(const Game& game, std::uint64_t nextPass) {
    const RunRecord& run = *game.currentRun;
    // The RECOVERY label tells which catch paid; the ledge is remembered so it is not counted on again.
    if (run.recoveryCount > recoveriesSeen_) {
        for (std::int32_t y : planRescues_) rescuedLedges_.push_back(y);
        planRescues_.clear();
    }
    recoveriesSeen_ = run.recoveryCount;
    earned_[Good] = run.goodCount;
    earned_[Wonderful] = run.wonderfulCount;
    earned_[Marvelous] = run.marvelousCount;
    earned_[Rescue] = run.recoveryCount;

    if (!shotInFlight_ || shots_.empty()) return;
    // The game's own measure of the shot is read here only to grade the forecast, never to decide.
    ShotForecast& shot = shots_.back();
    const std::uint64_t lastPass = nextPass - 1;
    if (game.hook->attached == 1) {
        shot.checked = true;
        shot.matched = lastPass == shot.catchPass && game.shotLength == shot.shotLength;
        shotInFlight_ = false;
    } else if (game.hook->flying == 0 || lastPass > shot.catchPass) {
        // Lost, or still flying after the foreseen catch: either way not what was foreseen,
        // unless the catch was foreseen to be undone at once above the top edge.
        shot.checked = true;
        shot.matched = game.hook->flying == 0 && lastPass == shot.catchPass && shot.shotLength < 0;
        shotInFlight_ = false;
    }
}

bool Autopilot::shouldStop(const Game& game) const {
    const RunRecord& run = *game.currentRun;
    if (options_.maxShots >= 0 && fired_ >= options_.maxShots) return true;
    if (options_.stopHeight > 0 && run.height >= options_.stopHeight) return true;
    if (options_.stopWhenEveryRating && run.goodCount > 0 && run.wonderfulCount > 0 && run.marvelousCount > 0 &&
        run.recoveryCount > 0) {
        return true;
    }
    if (options_.stopAtTop && game.scroll > 0 && !ledges_.empty()) {
        // Ledges never stand more than 150 apart, so a clear band of 158 at the top is the sky above the last one.
        const std::int32_t highest = ledges_.back().y + game.scroll;
        if (highest >= 140) return true;
    }
    return false;
}

std::vector<platform::InputEvent> Autopilot::decide(const Game& game, std::uint64_t nextPass) {
    std::vector<platform::InputEvent> input;
    if (game.attractMode) {
        // Between runs: whatever the next run brings starts from a clean slate.
        rescuedLedges_.clear();
        recoveriesSeen_ = 0;
        planValid_ = false;
        shotInFlight_ = false;
        stopped_ = false;
        fired_ = 0;
        return input;
    }
    look(game);
    checkForecast(game, nextPass);
    if (!stopped_ && shouldStop(game)) stopped_ = true;
    if (stopped_) return input;

    const Hook& hook = *game.hook;
    if (hook.flying != 0 || hook.attached != 0) {
        planValid_ = false;
        return input;
    }

    // The plan holds while the world stands still: same scroll, she is where it foresaw her.
    bool keep = planValid_ && game.scroll == planScroll_ && nextPass >= planMadeBefore_;
    if (keep) {
        const std::size_t index = static_cast<std::size_t>(nextPass - planMadeBefore_);
        if (index >= 1 && index <= planPath_.size()) {
            const Body& seen = planPath_[index - 1];
            const Climber& c = *game.climber;
            keep = seen.x == c.x && seen.y == c.y && seen.vx == c.vx && seen.vy == c.vy;
        } else {
            keep = index == 0;
        }
    }
    if (!keep) {
        // While she rises with the view, new ledges keep appearing: look again once the view is still.
        const Climber& c = *game.climber;
        Body next{c.x, c.y, c.vx, c.vy};
        moveBody(next);
        if (c.vy < 0.0f && follow(game.scroll, next.y) != game.scroll) {
            planValid_ = false;
            return input;
        }
        makePlan(game, nextPass);
    }
    if (!planFound_ || planFirePass_ != nextPass) return input;

    const auto& point = aimPoints_[static_cast<std::size_t>(planAngle_)];
    input.push_back(platform::InputEvent::mouse(point[0], point[1]));
    input.push_back(platform::InputEvent::click());
    shots_.push_back(planForecast_);
    shotInFlight_ = true;
    ++fired_;
    planValid_ = false;
    return input;
}

void Autopilot::makePlan(const Game& game, std::uint64_t nextPass) {
    const Climber& c = *game.climber;
    planRescues_.clear();
    // Her path if nothing is fired, until she would drop out.
    std::vector<Step> path;
    Body body{c.x, c.y, c.vx, c.vy};
    std::int32_t scroll = game.scroll;
    for (int k = 0; k < LongestLook; ++k) {
        moveBody(body);
        scroll = follow(scroll, body.y);
        const bool out = fallenOut(body, scroll);
        path.push_back(Step{body, scroll, out});
        if (out) break;
    }

    Plan best;
    std::unordered_map<std::uint64_t, Throw> throws;
    for (int delay = 0; delay < static_cast<int>(path.size()) && !ledges_.empty(); ++delay) {
        if (path[static_cast<std::size_t>(delay)].out) break;
        for (int angle = 0; angle <= 180; ++angle) evaluate(path, delay, angle, game.scroll, throws, best);
    }

    planValid_ = true;
    planFound_ = best.valid;
    planScroll_ = game.scroll;
    planMadeBefore_ = nextPass;
    planPath_.clear();
    for (const Step& step : path) planPath_.push_back(step.body);
    if (!best.valid) return;
    planFirePass_ = nextPass + static_cast<std::uint64_t>(best.delay);
    planAngle_ = best.angle;
    planForecast_ = ShotForecast{};
    planForecast_.firePass = planFirePass_;
    planForecast_.angle = best.angle;
    planForecast_.catchPass = nextPass + static_cast<std::uint64_t>(best.catchStep);
    planForecast_.shotLength = best.shotLength;
    planForecast_.rescued = best.rescueCount > 0;
    planRescues_.assign(best.rescues.begin(), best.rescues.begin() + best.rescueCount);
}

void Autopilot::evaluate(const std::vector<Step>& path, int delay, int angle, std::int32_t scrollNow,
                         std::unordered_map<std::uint64_t, Throw>& throws, Plan& best) const {
    const Step& fire = path[static_cast<std::size_t>(delay)];
    HookPoint hook{fire.body.x, fire.body.y - HookRise, -cos_[static_cast<std::size_t>(angle)] * HookSpeedScale,
                   -sin_[static_cast<std::size_t>(angle)] * HookSpeedScale};
    // Nothing can be caught once the hook is above every ledge in view (it never comes down).
    std::int32_t top = 0;
    for (const SeenLedge& ledge : ledges_) top = std::min(top, ledge.y);
    Plan plan;

    for (std::size_t k = static_cast<std::size_t>(delay); k < path.size(); ++k) {
        const Step& step = path[k];
        moveHook(hook);
        Body caughtBody = step.body;
        bool caught = false;
        std::int32_t shotLength = 0;
        plan.rescueCount = 0;
        // The hook's catch box; the ledges are tested in list order, each against the box as it then stands.
        std::int32_t boxX = whole(hook.x - 4.0f), boxY = whole(hook.y - 3.0f);
        for (const SeenLedge& ledge : ledges_) {
            if (!inView(ledge, step.scroll)) continue;
            if (ledge.x > boxX + 8 || ledge.x + ledge.width < boxX || ledge.y > boxY + 6 ||
                ledge.y + BrickHeight < boxY) {
                continue;
            }
            caught = true;
            const float left = static_cast<float>(ledge.x);
            if (left < hook.x && hook.x < left + static_cast<float>(ledge.width)) {
                hook.y = static_cast<float>(ledge.y + BrickHeight);
                boxY = whole(hook.y - 3.0f);
            }
            caughtBody.vx = (hook.x - caughtBody.x) / CatchDivisor;
            caughtBody.vy = std::min(CatchMinRise, (hook.y - caughtBody.y) / CatchDivisor);
            shotLength = truncToInt(std::fabs(hook.y - caughtBody.y));
            if (caughtBody.y > static_cast<float>(RescueLine - step.scroll) && !ledge.rescueUsed &&
                plan.rescueCount < 4) {
                plan.rescues[static_cast<std::size_t>(plan.rescueCount++)] = ledge.y;
            }
        }
        const bool lost = hook.y < static_cast<float>(-step.scroll);
        if (step.out) return;  // she drops out in this very pass, caught or not
        if (!caught) {
            if (lost || hook.y < static_cast<float>(top - 8)) return;
            continue;
        }

        // Follow the throw to the top of her flight. Only heights matter for that, so catches alike share it.
        const std::uint64_t key = (static_cast<std::uint64_t>(k) << 33) | (static_cast<std::uint64_t>(lost) << 32) |
                                  std::bit_cast<std::uint32_t>(hook.y);
        auto known = throws.find(key);
        if (known == throws.end()) {
            known = throws.emplace(key, followThrow(caughtBody.y, caughtBody.vy, hook.y, step.scroll, !lost)).first;
        }
        const Throw& flight = known->second;
        if (!flight.survives) return;
        const Rating rating = lost ? NoRating : ratingFor(shotLength);
        const std::int32_t scroll = flight.scroll;

        double points = 0.0;
        double bonus = 0.0;
        if (rating != NoRating) {
            points += RatingPoints[rating];
            if (earned_[rating] == 0) bonus += options_.missingRatingBonus;
        }
        points += static_cast<double>(RatingPoints[Rescue]) * plan.rescueCount;
        if (plan.rescueCount > 0 && earned_[Rescue] == 0) bonus += options_.missingRatingBonus;

        plan.valid = true;
        plan.delay = delay;
        plan.angle = angle;
        plan.catchStep = static_cast<int>(k);
        plan.shotLength = lost ? -1 : shotLength;
        plan.value = static_cast<double>(scroll - scrollNow) + options_.pointWeight * points + bonus;
        if (!best.valid || plan.value > best.value) best = plan;
        return;
    }
}

}  // namespace harness
