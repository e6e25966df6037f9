#pragma once
// A sound request as one 32-bit word: command in bits 28-31, sound id 22-27 (63 for every sound
// of the class), volume in per cent 15-21, and a parameter in 0-14 that the channel only keeps.

#include <cstdint>

namespace gild {

namespace soundcmd {
inline constexpr std::int32_t kPlayEffect = 1;
inline constexpr std::int32_t kPlayMusic = 2;
inline constexpr std::int32_t kStopEffects = 4;
inline constexpr std::int32_t kStopMusic = 5;
inline constexpr std::int32_t kStopAll = 7;
inline constexpr std::int32_t kAllSounds = 63;

// The fixed words producers queue.
inline constexpr std::int32_t kStopMusicFading = 0x5FC003E8;  // stop all music, parameter 1000
inline constexpr std::int32_t kStopMusicAtOnce = 0x5FC00000;
inline constexpr std::int32_t kStopAllEffects = 0x4FC00000;
inline constexpr std::int32_t kStopEverything = 0x7FC00000;

// Fields go in unmasked: producers pass them in range.
constexpr std::int32_t pack(std::int32_t command, std::int32_t id, std::int32_t volume, std::int32_t parameter) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(command) << 28 | static_cast<std::uint32_t>(id) << 22 |
                                     static_cast<std::uint32_t>(volume) << 15 | static_cast<std::uint32_t>(parameter));
}
constexpr std::int32_t command(std::int32_t word) { return word >> 28; }
constexpr std::int32_t soundId(std::int32_t word) { return (word >> 22) & 63; }
constexpr std::int32_t volume(std::int32_t word) { return (word >> 15) & 127; }
constexpr std::int32_t parameter(std::int32_t word) { return word & 0x7FFF; }
}  // namespace soundcmd

// Sound classes: the command of a play is the class plus 1, of a stop the class plus 4.
inline constexpr std::int32_t kEffectClass = 0;
inline constexpr std::int32_t kMusicClass = 1;
inline constexpr std::int32_t kSoundClasses = 3;

}  // namespace gild
