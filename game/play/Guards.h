/*
 * Gives the state numbers and speeds of guards and watchers, and declares the functions around
 * them: sight and clear-path tests, turns, following a path, and whether the player is caught or
 * gone.
 */
#pragma once
// Guards, watchers and the tutorial guide, and the guards' vision.

#include <cstdint>

namespace gild {

// Guard states.
inline constexpr std::int32_t kGuardIdle = 0;
inline constexpr std::int32_t kGuardPatrol = 1;
// No name in this list has the value 2, so the states do not form an unbroken range.
inline constexpr std::int32_t kGuardOpenDoor = 3;
inline constexpr std::int32_t kGuardCloseDoor = 4;
inline constexpr std::int32_t kGuardWait = 5;
inline constexpr std::int32_t kGuardLookAround = 6;
inline constexpr std::int32_t kGuardTalkMet = 7;
inline constexpr std::int32_t kGuardAlerted = 8;
inline constexpr std::int32_t kGuardChase = 9;
inline constexpr std::int32_t kGuardSearch = 10;
inline constexpr std::int32_t kGuardReturn = 11;
inline constexpr std::int32_t kGuardTalkBumped = 12;
inline constexpr std::int32_t kGuardRushUp = 13;
inline constexpr std::int32_t kGuardTurnedHidden = 14;
inline constexpr std::int32_t kGuardTurnedDisguised = 15;
inline constexpr std::int32_t kGuardReturnOpenDoor = 16;
inline constexpr std::int32_t kGuardReturnCloseDoor = 17;
// Carries on the guards' numbering, so this watcher state never equals one of the guard states
// above.
inline constexpr std::int32_t kWatcherAlarm = 18;

inline constexpr std::int32_t kGuardWalkSpeed = 5898;
// Nearly 1.8 times the walk speed (10485 / 5898); the watcher's speed is below both.
inline constexpr std::int32_t kGuardRushSpeed = 10485;
inline constexpr std::int32_t kWatcherSpeed = 5242;

bool guardSeesPlayer(std::int32_t slot);
bool blocksSight(std::int32_t word);
bool clearPathWithin4(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
std::int32_t randomTurn(std::int32_t facing);
std::int32_t turnClockwise(std::int32_t facing);
void followGuardPath(std::int32_t slot, std::int32_t speed);

// Whether the player is caught in the current mode.
bool isPlayerCaught();
// The player has left the map.
bool hasPlayerEscaped();

}  // namespace gild
