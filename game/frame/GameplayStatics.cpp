/*
 * Gives storage to the statics of sound, map, objects, guards and play rules; it holds no logic of
 * its own. The references start null and are filled or registered by initGameStatics, so nothing
 * here may be dereferenced before that has run. Many arrays are parallel: one index picks the same
 * object, guard or sound in each of them, so they must be updated together.
 */
#include "game/frame/GameplayStatics.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace gild {

Static<StringRef> audioResourceName;
Static<Ref<IntArray>> soundQueue;
Static<Ref<RefArray<Object>>> soundBank;
Static<Ref<RefArray<Object>>> soundTable;
// Belongs to soundTable: whoever replaces that table with an empty one must lower this too.
bool soundTableLoaded = false;
Static<Ref<RefArray<Object>>> soundChannels;
Static<Ref<ByteArray>> soundSwitches;
Static<Ref<IntArray>> soundLevels;
Static<Ref<IntArray>> savedSoundLevels;
Static<Ref<ByteArray>> soundClassChanged;
Static<Ref<IntArray>> currentSounds;

Static<StringRef> levelResourceName;
// cellMap, patrolCodes, LightMap and PathCosts have 1600 elements each, so one cell index fits all
// four.
Static<Ref<IntArray>> cellMap;
Static<Ref<ByteArray>> patrolCodes;
Static<Ref<IntArray>> LightMap;
Static<Ref<IntArray>> ObjectStateSet;
Static<Ref<ByteArray>> lockLevels;
Static<Ref<IntArray>> positionList;
Static<Ref<ByteArray>> viewTileDirty;
Static<Ref<IntArray>> viewObjects;
Static<Ref<Image>> viewBufferImage;
Static<Ref<Graphics>> viewBufferGraphics;

// A slot is free when its type byte is -1, the signed form of 255 that prepareGame writes; the
// other columns may then hold old values.
Static<Ref<ByteArray>> objectTypes;
Static<Ref<IntArray>> objectSpawnTimes;
Static<Ref<IntArray>> objectX;
Static<Ref<IntArray>> objectY;
Static<Ref<IntArray>> objectFacing;
Static<Ref<IntArray>> objectStates;
Static<Ref<IntArray>> objectStateStarts;
Static<Ref<IntArray>> objectParams;
Static<Ref<ShortArray>> objectPathSlots;
Static<Ref<IntArray>> drawOrder;
Static<Ref<IntArray>> drawOrderIndex;
Static<Ref<IntArray>> queryResults;
Static<Ref<IntArray>> visibleGuardSlots;

// Holds 1024 entries for 16 path slots, which is 64 for each if shared evenly.
Static<Ref<IntArray>> GuardPath;
Static<Ref<IntArray>> guardPathLengths;
Static<Ref<IntArray>> guardPathSteps;
Static<Ref<IntArray>> guardAlertMemory;
Static<Ref<ByteArray>> guardMarks;
Static<Ref<IntArray>> guardMemoryCells;
Static<Ref<IntArray>> guardWaypoints;
Static<Ref<IntArray>> guardSlots;
Static<Ref<IntArray>> pathQueue;
Static<Ref<ShortArray>> PathCosts;
Static<Ref<IntArray>> directionChoices;

Static<Ref<ByteArray>> popupTypes;
Static<Ref<IntArray>> popupValues;
Static<Ref<IntArray>> messageTextIds;
Static<Ref<IntArray>> containerPieceClasses;
// Parallel tables of 13 elements: read as first and count, element 0 covers 237 to 239.
Static<Ref<IntArray>> wantedKindFirst;
Static<Ref<IntArray>> wantedKindCount;
Static<Ref<ByteArray>> swingArea;
Static<Ref<IntArray>> toolMaxFrames;
Static<Ref<IntArray>> toolMinFrames;
Static<StringRef> floatingText;
Static<StringRef> floatingSubText;
std::int32_t playPulsePhase = 0;
Static<Ref<GameClock>> playStopwatch;
Static<Ref<CharArray>> timeDigits2;
Static<Ref<CharArray>> timeDigits3;
Static<StringRef> cheatsPropertyKey;
Static<StringRef> trueText;
std::int8_t numberCodeSwitch = 0;

// initGameStatics does not assign this group, so after a restart in the same process the old
// values remain until play code resets them.
std::int32_t levelClock = 0;
std::int32_t carriedCount = 0;
std::int32_t shownPopup = -1;
std::int32_t lockGameState = -1;
std::int32_t challengeKind = 0;
std::int32_t challengeTarget = 0;
std::int32_t challengeAmount = 0;
std::int32_t holdCounter = 0;
std::int8_t challengeCaughtFlag = 0;
std::int8_t escapedFlag = 0;
std::int32_t playFrame = 0;
std::int32_t levelEndFrame = -1;
std::int8_t popupHead = 0;
std::int8_t popupCount = 0;

}  // namespace gild
