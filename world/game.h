// game.h -- the one object that holds the whole game's state; main owns it, tests build their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/platform.h"
#include "support/assets.h"
#include "support/record_list.h"
#include "world/aim.h"
#include "world/climber.h"
#include "world/hook.h"
#include "world/ledge.h"
#include "world/rating_label.h"
#include "world/run_record.h"

struct Game {
    explicit Game(platform::Platform& platform, std::span<const EmbeddedFile> files = builtInFiles())
        : platform(platform), files(files) {}

    platform::Platform& platform;
    std::span<const EmbeddedFile> files;  // where the pictures and sounds come from

    // The five record lists, created in this order before any record.
    RecordList climberList;
    RecordList ledgeList;
    RecordList labelList;
    RecordList hookList;
    RecordList runList;

    // The shell.
    bool attractMode = true;  // no run in progress
    std::int32_t attractCountdown = 0;  // >= 0 shows the results, < 0 the title
    bool paused = false;
    bool pointerVisible = true;
    bool pointerDirty = true;  // a show or hide request is due
    std::int32_t soundSwitch = 1;
    std::array<float, 6> cloudOffset{};  // layers 1 to 5
    std::array<std::int32_t, 6> cloudWidth{};
    std::array<float, 181> cosTable{};  // 25 cos(i degrees)
    std::array<float, 181> sinTable{};

    // Scoring.
    std::shared_ptr<RunRecord> currentRun;
    std::shared_ptr<RunRecord> bestRun;

    // Play.
    std::shared_ptr<Climber> climber;
    std::shared_ptr<Hook> hook;
    std::int32_t scroll = 0;  // world y + scroll = screen y
    platform::Channel lastChannel;  // the catch pauses it
    std::int32_t aimAngle = 0;  // 0 left, 90 up, 180 right
    AimInput aimInput;
    std::int32_t pullApplied = 0;
    std::int32_t shotLength = 0;

    Assets assets;
};

// Starts a sound effect if the sound switch is on; keep says whether its channel becomes lastChannel.
void playEffect(Game& game, const std::shared_ptr<platform::Sound>& sound, bool keep);

// A float truncated toward zero into a 32-bit integer, held inside the range instead of overflowing.
std::int32_t truncToInt(float value);
