// aim.cpp -- the dial's angle from whichever device the player moved last: the pointer, the turning keys or a stick.
#include "play/aim.h"

#include <algorithm>

#include "play/hook.h"
#include "world/game.h"

namespace {

// A tap turns the dial one degree; holding on, it waits as long as a quick tap lasts (so a tap never
// turns it twice), then turns a degree a pass, faster every TurnRamp passes up to TurnFastest. End to
// end (180 degrees) takes 53 passes, under a second.
constexpr std::int32_t TurnHoldPasses = 10;
constexpr std::int32_t TurnRamp = 5;
constexpr std::int32_t TurnFastest = 6;

// The aim for a direction given as how far it goes up and how far left (whole numbers, so never a
// negative zero, which would turn atan2's answer round): whole degrees, 0 left, 90 up, 180 right;
// anything below the pivot's row snaps to the nearer horizontal.
std::int32_t aimAlong(int up, int left) {
    std::int32_t a = truncToInt(platform::atan2Degrees(static_cast<float>(up), static_cast<float>(left)));
    if (a < 0) {
        if (a >= -90) a = 0;
        if (a <= -90) a = 180;
    }
    return a;
}

// The turn the keys give this pass in degrees (negative to the left), keeping count of the hold.
std::int32_t keyTurn(platform::Platform& p, AimInput& aim) {
    const bool left = p.keyHeld(platform::KeyLeft) || p.keyHeld(platform::KeyA);
    const bool right = p.keyHeld(platform::KeyRight) || p.keyHeld(platform::KeyD);
    const bool leftPressed = p.keyHits(platform::KeyLeft) + p.keyHits(platform::KeyA) > 0;
    const bool rightPressed = p.keyHits(platform::KeyRight) + p.keyHits(platform::KeyD) > 0;
    const std::int32_t direction = (right ? 1 : 0) - (left ? 1 : 0);
    std::int32_t turn = 0;
    if (direction != 0) {
        // A fresh press starts the hold again, even one that went down and up between two passes.
        const bool pressed = direction > 0 ? rightPressed : leftPressed;
        if (direction != aim.turnDirection || pressed) aim.turnPasses = 0;
        aim.turnPasses += 1;
        turn = direction * turnStep(aim.turnPasses);
    } else {
        // A tap too quick to be seen held still turns the dial its one degree.
        aim.turnPasses = 0;
        turn = (rightPressed && !right ? 1 : 0) - (leftPressed && !left ? 1 : 0);
    }
    aim.turnDirection = direction;
    return turn;
}

}  // namespace

std::int32_t turnStep(std::int32_t passesHeld) {
    if (passesHeld <= 1) return 1;
    if (passesHeld <= TurnHoldPasses) return 0;
    return std::min(TurnFastest, 1 + (passesHeld - TurnHoldPasses - 1) / TurnRamp);
}

void updateAim(Game& game) {
    platform::Platform& p = game.platform;
    AimInput& aim = game.aimInput;
    const int mouseX = p.mouseX();
    const int mouseY = p.mouseY();
    const platform::Stick stick = p.stick();
    const std::int32_t turn = keyTurn(p, aim);

    // Whichever the player moved last aims: the pointer when it moves, a stick when it moves out of
    // its rest zone, the keys while one is held. Untouched, the pointer aims, as it always has.
    if (mouseX != aim.mouseX || mouseY != aim.mouseY) aim.device = AimDevice::Mouse;
    if (platform::stickPushed(stick) && stick != aim.stick) aim.device = AimDevice::Stick;
    if (aim.turnDirection != 0 || turn != 0) aim.device = AimDevice::Keys;
    aim.mouseX = mouseX;
    aim.mouseY = mouseY;
    aim.stick = stick;

    if (game.hook->flying) return;  // the aim stays frozen at the shot's angle while the hook flies
    switch (aim.device) {
        case AimDevice::Mouse:
            game.aimAngle = aimAlong(PivotY - mouseY, PivotX - mouseX);
            break;
        case AimDevice::Stick:
            // Back in its rest zone the stick leaves the aim where it was.
            if (platform::stickPushed(stick)) {
                game.aimAngle = aimAlong(-stick.y, -stick.x);
            }
            break;
        case AimDevice::Keys:
            game.aimAngle = std::clamp(game.aimAngle + turn, 0, 180);
            break;
    }
}
