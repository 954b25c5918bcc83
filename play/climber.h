// climber.h -- the player's body: gravity, wall rebounds, the camera, the pose, the fall that ends a run.
#pragma once

#include <cstdint>

#include "world/climber.h"

struct Game;

inline constexpr float Gravity = 0.15f;
inline constexpr float FallSpeedLimit = 5.0f;
inline constexpr float RestX = 120.0f;
inline constexpr float RestY = 278.0f;
inline constexpr float StartLeapSpeed = -11.775f;
inline constexpr std::int32_t CameraTopMargin = 75;  // the climber stays at least this far below the top
inline constexpr std::int32_t FallMargin = 50;       // how far below the bottom edge ends a run

// 1 when moving right, 0 otherwise.
std::int32_t directionBit(const Climber& climber);

void moveClimber(Game& game);
void updateCamera(Game& game);
void poseClimber(Game& game);
void checkFall(Game& game);
void writeHeight(Game& game);
void drawClimber(Game& game);
// The sprite cell drawn for the climber's frame and speed.
std::int32_t climberCell(const Climber& climber);
