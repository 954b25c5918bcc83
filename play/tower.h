// tower.h -- the tower of brick ledges: building it in five tiers, drawing what is in view, the level.
#pragma once

#include <cstdint>
#include <memory>

#include "support/record_list.h"
#include "world/ledge.h"

struct Game;

inline constexpr std::int32_t LedgeCount = 200;
inline constexpr std::int32_t LedgesPerTier = 40;
inline constexpr std::int32_t BrickWidth = 20;
inline constexpr std::int32_t BrickHeight = 18;
inline constexpr std::int32_t TowerBase = -36;

inline std::int32_t ledgeWidth(const Ledge& ledge) { return (ledge.lastBrick + 1) * BrickWidth; }

void buildTower(Game& game);
void clearTower(Game& game);
void drawTower(Game& game);
// In view or within a brick's height above it: -18 - scroll <= y <= 320 - scroll.
bool ledgeVisible(const Game& game, const Ledge& ledge);

// Visits, bottom up, the ledges that ledgeVisible accepts at this scroll. The tower is built
// climbing (each ledge above the one before), so those are one stretch of the list and the walk
// ends at the first ledge above the view instead of running on through the rest of the tower.
template <class Visit>
void forEachLedgeInView(const RecordList& ledges, std::int32_t scroll, Visit visit) {
    RecordWalker walker = ledges.walk();
    while (walker.hasNext()) {
        const std::shared_ptr<ListedRecord> record = walker.takeNext();
        if (!record) continue;
        Ledge& ledge = static_cast<Ledge&>(*record);
        if (ledge.y < -BrickHeight - scroll) return;  // above the view, and so is every later one
        if (ledge.y <= 320 - scroll) visit(ledge);
    }
}
