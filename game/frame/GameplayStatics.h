#pragma once
// Statics of gameplay and sound: the map, the object table, guard paths, play rules and the sound
// control, all made once at full size by initGameStatics so that no frame allocates them.

#include <cstdint>

#include "game/frame/ClassStubs.h"
#include "game/frame/GameClock.h"
#include "runtime/Array.h"
#include "runtime/Statics.h"
#include "runtime/String.h"

namespace gild {

class Image;
class Graphics;

inline constexpr std::int32_t kMapCells = 1600;
inline constexpr std::int32_t kObjectSlots = 170;
inline constexpr std::int32_t kSoundCount = 34;

// Sound; class 0 effects, 1 music, 2 a third class.
extern Static<StringRef> audioResourceName;
extern Static<Ref<IntArray>> soundQueue;
extern Static<Ref<RefArray<Object>>> soundBank;
extern Static<Ref<RefArray<Object>>> soundTable;
// True once soundTable has been read (or found missing); made false with the empty table, so that
// a later start in the same process reads the table again.
extern bool soundTableLoaded;
extern Static<Ref<RefArray<Object>>> soundChannels;  // the sound's SoundPlayer, through castTo
extern Static<Ref<ByteArray>> soundSwitches;
extern Static<Ref<IntArray>> soundLevels;
extern Static<Ref<IntArray>> savedSoundLevels;
extern Static<Ref<ByteArray>> soundClassChanged;
extern Static<Ref<IntArray>> currentSounds;

// Map and view.
extern Static<StringRef> levelResourceName;
extern Static<Ref<IntArray>> cellMap;
extern Static<Ref<ByteArray>> patrolCodes;
extern Static<Ref<IntArray>> LightMap;
extern Static<Ref<IntArray>> ObjectStateSet;
extern Static<Ref<ByteArray>> lockLevels;
extern Static<Ref<IntArray>> positionList;
extern Static<Ref<ByteArray>> viewTileDirty;
extern Static<Ref<IntArray>> viewObjects;
extern Static<Ref<Image>> viewBufferImage;
extern Static<Ref<Graphics>> viewBufferGraphics;

// The object table: one element per slot.
extern Static<Ref<ByteArray>> objectTypes;
extern Static<Ref<IntArray>> objectSpawnTimes;
extern Static<Ref<IntArray>> objectX;
extern Static<Ref<IntArray>> objectY;
extern Static<Ref<IntArray>> objectFacing;
extern Static<Ref<IntArray>> objectStates;
extern Static<Ref<IntArray>> objectStateStarts;
extern Static<Ref<IntArray>> objectParams;
extern Static<Ref<ShortArray>> objectPathSlots;
extern Static<Ref<IntArray>> drawOrder;
extern Static<Ref<IntArray>> drawOrderIndex;
extern Static<Ref<IntArray>> queryResults;
extern Static<Ref<IntArray>> visibleGuardSlots;

// Guards and paths: 16 path slots.
extern Static<Ref<IntArray>> GuardPath;
extern Static<Ref<IntArray>> guardPathLengths;
extern Static<Ref<IntArray>> guardPathSteps;
extern Static<Ref<IntArray>> guardAlertMemory;
extern Static<Ref<ByteArray>> guardMarks;
extern Static<Ref<IntArray>> guardMemoryCells;
extern Static<Ref<IntArray>> guardWaypoints;
extern Static<Ref<IntArray>> guardSlots;
extern Static<Ref<IntArray>> pathQueue;
extern Static<Ref<ShortArray>> PathCosts;
extern Static<Ref<IntArray>> directionChoices;

// Play rules and messages.
extern Static<Ref<ByteArray>> popupTypes;
extern Static<Ref<IntArray>> popupValues;
extern Static<Ref<IntArray>> messageTextIds;
extern Static<Ref<IntArray>> containerPieceClasses;
extern Static<Ref<IntArray>> wantedKindFirst;
extern Static<Ref<IntArray>> wantedKindCount;
extern Static<Ref<ByteArray>> swingArea;
extern Static<Ref<IntArray>> toolMaxFrames;
extern Static<Ref<IntArray>> toolMinFrames;
extern Static<StringRef> floatingText;
extern Static<StringRef> floatingSubText;
extern std::int32_t playPulsePhase;
extern Static<Ref<GameClock>> playStopwatch;
extern Static<Ref<CharArray>> timeDigits2;
extern Static<Ref<CharArray>> timeDigits3;
extern Static<StringRef> cheatsPropertyKey;
extern Static<StringRef> trueText;
extern std::int8_t numberCodeSwitch;

// The level being played, kept by the play tick; the level sessions reset and read it.
extern std::int32_t levelClock;  // ticks: counts down in regular mode, up in a challenge run
extern std::int32_t carriedCount;
extern std::int32_t shownPopup;     // -1 none
extern std::int32_t lockGameState;  // the open lock, -1 none
extern std::int32_t challengeKind;
extern std::int32_t challengeTarget;
extern std::int32_t challengeAmount;
extern std::int32_t holdCounter;
extern std::int8_t challengeCaughtFlag;
extern std::int8_t escapedFlag;
extern std::int32_t playFrame;      // the play frame counter; the tally counts its ticks in it too
extern std::int32_t levelEndFrame;  // -1 while the level runs
extern std::int8_t popupHead;       // the popup queue: popupTypes/popupValues, four entries
extern std::int8_t popupCount;

}  // namespace gild
