#pragma once
// The three saved records, each the single record of its own store ("gild" + suffix): the chosen
// language ("la", 1 byte), the settings ("gd", 4 bytes) and the campaign ("gf", 1,150 bytes).
// Records are built in and parsed from ResourceBuffer at position 0.

#include <cstdint>

#include "runtime/Array.h"
#include "runtime/String.h"

namespace gild {

inline constexpr std::int32_t kLanguageRecordLength = 1;
inline constexpr std::int32_t kSettingsRecordLength = 4;

// A typed number code has taken effect at some time; saved so that it stays known.
extern bool numberCodeUsed;
// 0 new campaign, 1 started, 2 training level done, 3 every world bonus earned.
extern std::int8_t campaignStage;
// Set by the sound settings screens, cleared whenever "gd" is written.
extern bool settingsChanged;
// Set only by markRecordStored, which nothing calls.
extern bool loadFlagged;

// The persistence interface: the layout is picked by comparing the suffix with "la", "gd", "gf".
// Any other suffix writes and reads nothing (result 0) and resets nothing.
std::int32_t writeRecord(StringRef suffix, Ref<ByteArray> buffer, std::int32_t position);
std::int32_t readRecord(StringRef suffix, Ref<ByteArray> buffer, std::int32_t position);
void resetRecord(StringRef suffix);
void markRecordStored(StringRef suffix);

// The bytes the suffix's layout takes (0 for a suffix that is none of the three).
std::int32_t recordLength(StringRef suffix);

// Reads record 1 of the suffix's store into the game's state. A missing store, an empty one, or a
// record shorter than its layout counts as never saved: the record's data is reset instead.
void loadRecord(StringRef suffix);
// Writes the record as record 1 of its store, creating the store. A save replaces the file whole,
// so a failed or interrupted one keeps the old; a failure is said on standard error, with the
// store's name and why, and gives false.
bool saveRecord(StringRef suffix);

// "gd": code flag, campaign stage, music level, effects level (levels as their low byte).
std::int32_t writeSettingsRecord(Ref<ByteArray> buffer, std::int32_t position);
std::int32_t readSettingsRecord(Ref<ByteArray> buffer, std::int32_t position);
// Resets only what "gd" holds: the code flag and the campaign stage. The sound levels keep their
// values; the campaign is resetProgressRecord's.
void resetSettingsRecord();

bool isFinalCampaignStage();

// The signed byte at i (0 outside the array); putByte stores the low 8 bits inside the array and
// returns i + 1 either way.
std::int32_t byteAt(const Ref<ByteArray>& buffer, std::int32_t i);
std::int32_t putByte(const Ref<ByteArray>& buffer, std::int32_t i, std::int32_t value);

}  // namespace gild
