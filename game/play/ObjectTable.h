#pragma once
// The object table: every moving or drawn thing of a level is one slot of the parallel arrays
// objectTypes, objectX, objectY, objectFacing, objectStates, objectStateStarts, objectParams,
// objectPathSlots and objectSpawnTimes (game statics). This file owns the slots, the draw order
// kept sorted by y (drawOrder, drawOrderIndex), the proximity queries (answers in queryResults),
// the update pass, the draw pass and the three effect types.

#include <cstdint>

#include "game/play/PlayState.h"
#include "runtime/Object.h"

namespace gild {

class Graphics;

inline constexpr std::int32_t kTypePlayer = 0;
inline constexpr std::int32_t kTypeGuard = 1;
inline constexpr std::int32_t kTypeWatcher = 2;
inline constexpr std::int32_t kTypeBonus = 4;
inline constexpr std::int32_t kTypeTool = 5;
inline constexpr std::int32_t kTypeCoin = 7;
inline constexpr std::int32_t kTypeGuide = 8;
inline constexpr std::int32_t kTypeExit = 9;
inline constexpr std::int32_t kTypeLamp = 10;
inline constexpr std::int32_t kTypeBurst = 16;
inline constexpr std::int32_t kTypeFadingSprite = 17;
inline constexpr std::int32_t kTypeSparkleRing = 18;
inline constexpr std::int32_t kFreeSlot = -1;  // stored as the byte 255


// Marks every slot free and empties the draw order.
void clearObjectTable();

std::int32_t objectType(std::int32_t slot);  // kFreeSlot for a free or out-of-range slot
std::int32_t objectExtentX(std::int32_t type);
std::int32_t objectExtentY(std::int32_t type);

std::int32_t spawnObject(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t facing, std::int32_t state,
                         std::int32_t stateStart, std::int32_t parameter);
void removeObject(std::int32_t slot);
void resortObject(std::int32_t slot);

// Proximity queries: fill queryResults from 0 and answer how many.
std::int32_t findNearObject(std::int32_t slot, std::int32_t typeMask);
std::int32_t findNearObjectSized(std::int32_t slot, std::int32_t typeMask, std::int32_t extentX, std::int32_t extentY);
std::int32_t findCollidingObject(std::int32_t slot, std::int32_t x, std::int32_t y, std::int32_t typeMask,
                                 std::int32_t extentX, std::int32_t extentY);

bool isObjectIdle(std::int32_t slot);
std::int32_t spawnMarkerEffect();

// Once per play tick: each actor's update by type, in slot order.
void updateObjects();
// The objects to draw, into queryResults and visibleCount.
void visibleObjectRange();
// Draws the visible objects on the view's graphics after the tile window.
void drawObjects(Ref<Graphics> g);
void drawFrontCells(Ref<Graphics> g);
// Calls the type's painter.
void paintObject(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py);

void updateBonus(std::int32_t slot);

// The effects' pseudo-random step and hash.
std::int32_t effectStep(std::int32_t s);
std::int32_t effectHash(std::int32_t s);
void drawBurst(Ref<Graphics> g, std::int32_t px, std::int32_t py, std::int32_t facing, std::int32_t state,
               std::int32_t stateStart, std::int32_t p, std::int32_t seed, std::int32_t parameter);
void drawEffect(Ref<Graphics> g, std::int32_t slot, std::int32_t px, std::int32_t py, std::int32_t p, std::int32_t seed);
void drawSparkleRing(Ref<Graphics> g, std::int32_t px, std::int32_t py, std::int32_t p);

}  // namespace gild
