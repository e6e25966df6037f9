#pragma once
// The game's state: every static of the frame and data layer, created by initGameStatics in one
// fixed order and emptied by releaseGameStatics. Arrays are made once at their full size; their
// owners replace them, never resize them. The statics of the presentation toolkit and the screen
// engine are in PresentationStatics.h, those of gameplay and sound in GameplayStatics.h.

#include <cstdint>

#include "game/frame/ClassStubs.h"
#include "game/frame/GameClock.h"
#include "runtime/Array.h"
#include "runtime/DataStreams.h"
#include "runtime/Statics.h"
#include "runtime/String.h"

namespace gild {

class Image;
class GameMidlet;
class GameScreen;

// A set of 40 content bits in (at least) five bytes; a tag names the mask in one row of table 17.
using ContentMask = ByteArray;
using ContentTag = std::int32_t;

inline constexpr std::int32_t kResourceBufferSize = 18504;
// One entry per ScreenId 0..125: histories, selections, element sets.
inline constexpr std::int32_t kScreenSlots = 126;
// Texts 0..373 of a language's text table.
inline constexpr std::int32_t kTextCount = 374;

// Application and frame.
extern Static<Ref<GameScreen>> gameScreen;
extern Static<Ref<Object>> midletObject;
extern Static<Ref<GameMidlet>> appInstance;
extern std::int32_t tickLength;
extern std::int32_t gameState;
extern Static<Ref<GameClock>> gameClock;
extern std::int32_t pendingEvent;
extern std::int32_t typedCode;

// Input: bit maps of the key codes -255..255.
extern Static<Ref<ByteArray>> keysHeld;
extern Static<Ref<ByteArray>> keysPressed;
extern Static<Ref<ByteArray>> keysReleasePending;
extern std::int8_t pointerPressLatch;
extern std::int8_t pointerReleaseLatch;

// Content loading and resources.
extern Static<Ref<ByteArray>> ResourceBuffer;
extern Static<Ref<IntArray>> loadProgress;  // [0] units of the running load, [1] units done
// The step loaders' shared cursor: the open file, the item being loaded and the bytes of the file
// read or skipped so far. Each step kind empties the stream after its last item.
extern Static<Ref<DataInputStream>> loadStream;
extern std::int32_t loadIndex;
extern std::int32_t loadPosition;
// Set when the text steps of the running load have nothing (more) to read.
extern std::int8_t textsDone;
extern Static<Ref<ContentMask>> currentContentMask;
extern Static<Ref<ContentMask>> loadingContentMask;
extern Static<Ref<IntArray>> extraSpriteIds;
extern Static<StringRef> schemaResourceName;
extern Static<StringRef> baseTablesResourceName;
extern Static<StringRef> gameTablesResourceName;

// The game database (GameDatabase.h reads it).
extern Static<Ref<RefArray<ByteArray>>> tableData;
extern Static<Ref<RefArray<ByteArray>>> columnWidths;
extern Static<Ref<ShortArray>> rowCounts;  // read unsigned
extern Static<Ref<ByteArray>> loadTags;
extern std::int32_t baseTableCount;
extern std::int32_t gameTableCount;

// Records and campaign.
extern Static<StringRef> languageStoreSuffix;
extern Static<StringRef> settingsStoreSuffix;
extern Static<StringRef> progressStoreSuffix;
extern Static<Ref<IntArray>> openBits;
extern Static<Ref<IntArray>> completedBits;
extern Static<Ref<IntArray>> worldLevelCounters;
extern Static<Ref<IntArray>> bestValues;
extern Static<Ref<IntArray>> worldStates;
extern Static<Ref<IntArray>> worldValues;
extern Static<Ref<IntArray>> collectedBits;
extern Static<Ref<IntArray>> levelCollectedCounts;
extern Static<Ref<IntArray>> classValues;
extern Static<Ref<IntArray>> classCounts;
extern Static<Ref<IntArray>> sessionCollectedBits;
extern Static<Ref<IntArray>> challengeTakenBits;

// Screen texts, timer slots and built-in texts.
extern Static<Ref<RefArray<TextPanel>>> textPanels;
extern Static<Ref<RefArray<Object>>> TimerSlots;
extern Static<Ref<WordRefArray>> BuiltInTexts;

// Splash sequence.
extern Static<StringRef> publisherSplashName;
extern Static<StringRef> studioSplashName;
extern Static<StringRef> gameSplashName;
extern Static<StringRef> outroSplashName;
extern Static<Ref<Image>> splashImage;
extern std::int32_t splashFrameCount;

// sin(k·π/256) in 16.16 for k = 0..128.
extern Static<Ref<IntArray>> sineTable;

// The first call builds the whole state; later calls do nothing until the release has run.
void initGameStatics();
// Empties every reference and text static, in the order they were made; numbers keep their values.
void releaseGameStatics();

}  // namespace gild
