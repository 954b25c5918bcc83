// autopilot.h -- a player program: looks at the screen, foresees the hook and the wire's throw, and aims, waits and fires.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/recorded_run.h"
#include "world/game.h"

namespace harness {

// When the autopilot stops firing (after which the climber falls out and the run ends).
struct AutopilotOptions {
    int maxShots = -1;             // -1: no limit; 0: never fires at all
    std::int32_t stopHeight = 0;   // fire no more once the height reaches this (0: no such stop)
    bool stopWhenEveryRating = false;  // fire no more once GOOD, WONDERFUL, MARVELOUS and RECOVERY are all earned
    bool stopAtTop = true;         // fire no more once the empty sky above the highest ledge is in view
    // Weight of a rating point against a pixel of height when shots are compared.
    double pointWeight = 0.5;
    // Extra weight for a rating this run has not earned yet (to collect every kind).
    double missingRatingBonus = 0.0;
};

// What the autopilot foresaw for a shot it fired, and whether the game then did just that.
struct ShotForecast {
    std::uint64_t firePass = 0;
    int angle = 0;
    std::uint64_t catchPass = 0;   // the pass whose flight step catches
    std::int32_t shotLength = 0;   // the game's measure of it at the catch
    bool rescued = false;          // the catch earns a RECOVERY
    bool checked = false;          // the catch has been seen (or missed)
    bool matched = false;          // ... and it came in the pass and with the length foreseen
};

class Autopilot {
public:
    explicit Autopilot(AutopilotOptions options = {});

    // The input for pass nextPass, chosen from what the screen shows after the pass before. Only what a
    // player sees is used: the climber, the hook, the scroll, the ledges in view and the score.
    std::vector<platform::InputEvent> decide(const Game& game, std::uint64_t nextPass);

    const std::vector<ShotForecast>& shots() const { return shots_; }
    // Shots whose catch came otherwise than foreseen (the model of the game's rules is off).
    int forecastMisses() const;
    bool stopped() const { return stopped_; }

    // The pointer position that sets the dial to each angle, found with the game's own aim rule.
    const std::array<std::array<int, 2>, 181>& aimPoints() const { return aimPoints_; }

    // A seen ledge: its catch rectangle and whether it already paid its RECOVERY this run.
    struct SeenLedge {
        std::int32_t x, y, width;
        bool rescueUsed;
    };
    // The climber as a moving point.
    struct Body {
        float x, y, vx, vy;
    };

private:
    struct Plan;
    struct Throw {
        bool survives;        // she is not lost out of the bottom before the wire lets go
        std::int32_t scroll;  // the view's height at the top of her flight
    };
    static Throw followThrow(float y, float vy, float hookY, std::int32_t scroll, bool pulled);
    struct Step {
        Body body;              // after the pass's climber move
        std::int32_t scroll;    // after the pass's camera step
        bool out;               // the run ends in this pass
    };

    void look(const Game& game);
    void checkForecast(const Game& game, std::uint64_t nextPass);
    bool shouldStop(const Game& game) const;
    void makePlan(const Game& game, std::uint64_t nextPass);
    void evaluate(const std::vector<Step>& path, int delay, int angle, std::int32_t scrollNow,
                  std::unordered_map<std::uint64_t, Throw>& throws, Plan& best) const;

    AutopilotOptions options_;
    std::array<float, 181> cos_{}, sin_{};
    std::array<std::array<int, 2>, 181> aimPoints_{};
    std::vector<SeenLedge> ledges_;          // in view, lowest first, as the game lists them
    std::vector<std::int32_t> rescuedLedges_;  // heights of ledges that already paid a RECOVERY
    std::int32_t recoveriesSeen_ = 0;
    std::int32_t earned_[4] = {0, 0, 0, 0};  // GOOD, WONDERFUL, MARVELOUS, RECOVERY this run

    bool planValid_ = false;
    bool planFound_ = false;
    std::uint64_t planFirePass_ = 0;
    int planAngle_ = 0;
    std::int32_t planScroll_ = 0;
    std::uint64_t planMadeBefore_ = 0;  // the plan was made before this pass
    std::vector<Body> planPath_;        // the climber foreseen, pass by pass, while waiting
    ShotForecast planForecast_;
    std::vector<std::int32_t> planRescues_;

    std::vector<ShotForecast> shots_;
    bool shotInFlight_ = false;
    bool stopped_ = false;
    int fired_ = 0;
};

}  // namespace harness
