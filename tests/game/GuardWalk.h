#pragma once
// The player's way into a guard's arms: the shortest way over open cells towards the nearest guard,
// and a walk along it until the guard catches him. The walk and the explorer both need a caught
// player, in whatever level they stand.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/frame/GameplayStatics.h"
#include "game/play/ObjectFields.h"
#include "game/play/ObjectTable.h"
#include "game/play/PlayState.h"
#include "game/play/TileMap.h"
#include "game/screens/ScreenEngine.h"
#include "tests/game/PlayerDriver.h"

namespace gild::test {

// The arrow key of the first step of a shortest way over open cells to a cell; 0 when none.
inline ce::WPARAM stepTowards(std::int32_t column, std::int32_t row, std::int32_t toColumn, std::int32_t toRow) {
    const std::int32_t w = mapWidth(), h = mapHeight();
    if (!isOnMap(column, row) || !isOnMap(toColumn, toRow)) return 0;
    const auto open = [](std::int32_t c, std::int32_t r) {
        const std::int32_t word = cellAt(c, r);
        return isOnMap(c, r) && (cellKind(word) == kKindDoor || (cellKind(word) != kKindWall && cellCollisionClass(word) == kClassFree));
    };
    std::vector<std::int32_t> distance(static_cast<std::size_t>(w) * h, -1);
    std::vector<std::int32_t> queue{toRow * w + toColumn};
    distance[queue[0]] = 0;
    const std::int32_t dc[] = {1, -1, 0, 0}, dr[] = {0, 0, 1, -1};
    const ce::WPARAM keys[] = {Player::kRight, Player::kLeft, Player::kDown, Player::kUp};
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const std::int32_t c = queue[i] % w, r = queue[i] / w;
        for (int k = 0; k < 4; ++k) {
            const std::int32_t nc = c + dc[k], nr = r + dr[k];
            if ((!open(nc, nr) && !(nc == column && nr == row)) || distance[nr * w + nc] >= 0) continue;
            distance[nr * w + nc] = distance[queue[i]] + 1;
            queue.push_back(nr * w + nc);
        }
    }
    const std::int32_t here = distance[row * w + column];
    for (int k = 0; k < 4 && here > 0; ++k) {
        const std::int32_t nc = column + dc[k], nr = row + dr[k];
        if (isOnMap(nc, nr) && distance[nr * w + nc] >= 0 && distance[nr * w + nc] < here) return keys[k];
    }
    return 0;
}
// Walks the player of the level in play into the nearest guard, the guide's words closed on the way,
// until he is caught or the play screen is left. Along the open cells towards the guard, else the
// longer way first; when the player stops moving, the other way for a while.
inline void walkIntoTheNearestGuard(Player& p) {
    constexpr std::int32_t kPlayScreen = 26;
    std::int32_t lastX = 0, lastY = 0;
    int still = 0;
    bool sideways = false;
    for (int f = 0; f < 2500 && currentScreen == kPlayScreen && !caughtFlag; ++f) {
        if (play.playMessage != -1) {
            // The guide's word waits for the left soft key.
            p.hold(0);
            p.soft(ce::VK_F1);
            continue;
        }
        const std::int32_t ps = gild::level.playerSlot;
        std::int32_t best = -1;
        std::int64_t bestDistance = 0;
        for (std::int32_t i = 0; i < objectTable.guardListCount; ++i) {
            const std::int32_t g = (*guardSlots.get())[i];
            const std::int64_t dx = objX(g) - objX(ps), dy = objY(g) - objY(ps);
            if (best < 0 || dx * dx + dy * dy < bestDistance) best = g, bestDistance = dx * dx + dy * dy;
        }
        if (best < 0) break;
        const std::int32_t dx = objX(best) - objX(ps), dy = objY(best) - objY(ps);
        still = objX(ps) == lastX && objY(ps) == lastY ? still + 1 : 0;
        if (still > 8) sideways = !sideways, still = 0;
        lastX = objX(ps), lastY = objY(ps);
        const ce::WPARAM step = sideways ? 0 : stepTowards(objX(ps) >> 16, objY(ps) >> 16, objX(best) >> 16, objY(best) >> 16);
        const bool horizontal = (std::abs(dx) >= std::abs(dy)) != sideways;
        p.hold(step ? step : horizontal ? (dx > 0 ? Player::kRight : Player::kLeft) : (dy > 0 ? Player::kDown : Player::kUp));
        p.frame();
    }
    p.hold(0);
}

}  // namespace gild::test
