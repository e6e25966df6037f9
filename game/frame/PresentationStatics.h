#pragma once
// Statics of the presentation toolkit and the screen engine: drawing, texts, fonts, sprites and
// images, the current screen, pages and menu decoration. initGameStatics creates them.

#include <cstdint>

#include "game/frame/ClassStubs.h"
#include "game/frame/GameClock.h"
#include "game/frame/GameStatics.h"
#include "runtime/Array.h"
#include "runtime/Random.h"
#include "runtime/Statics.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

namespace gild {

class Graphics;

// Drawing.
extern Static<Ref<Graphics>> frameGraphics;
extern Static<Ref<IntArray>> viewportStack;  // twelve levels of (dx, dy, ox, oy, w, h)
extern Static<Ref<ByteArray>> testBannerBuffer;
extern Static<Ref<IntArray>> translucentRow;
extern Static<Ref<IntArray>> crcTable;
extern Static<Ref<ByteArray>> pngPatchBuffer;

// Texts and languages.
extern Static<Ref<WordRefArray>> texts;
extern Static<Ref<IntArray>> textOffsets;
extern Static<Ref<StringBuffer>> textBuilder;
extern Static<Ref<ShortArray>> lineTable;  // the length of each line of a wrapped text
extern Static<StringRef> languageOptionsKey;
extern Static<StringRef> languageCodes;  // comma list of the offered codes, in the order shown
extern Static<StringRef> languageNames;
extern Static<StringRef> languageCode;          // the current language's code; empty until one is chosen
extern std::int32_t languageIndex;              // its index in languageCodes; -1 while none is chosen
extern std::int32_t languageCount;              // number of offered languages
extern std::int32_t languageChoicePending;      // 1 when the player still has to pick a language
extern Static<StringRef> textCheckResourceName;
extern Static<Ref<ContentMask>> savedContentMask;

// Fonts. The table layouts behind the plain references belong to the font loader.
extern Static<StringRef> fontResourceName;
extern Static<Ref<RefArray<ByteArray>>> fonts;
extern Static<Ref<RefArray<Object>>> systemFonts;
extern Static<Ref<Object>> glyphMapsA;
extern Static<Ref<Object>> glyphMapsB;
extern Static<Ref<Object>> fontWidthMaps;
extern Static<Ref<IntArray>> fontScaledOffsets;
extern std::int32_t fontViewerIndex;
extern std::int32_t fontViewerOffset;

// Sprites and images.
extern Static<StringRef> spriteResourceName;
extern Static<StringRef> imageResourceName;
extern Static<Ref<Object>> sprites;
extern Static<Ref<RefArray<ByteArray>>> imageRecords;
extern Static<Ref<RefArray<ByteArray>>> spritePalettes;
extern Static<Ref<RefArray<ByteArray>>> paletteExtras;
extern Static<Ref<RefArray<Object>>> images;
extern Static<Ref<ByteArray>> imageNeeded;

// Screen engine.
extern std::int32_t currentScreen;
extern Static<Ref<RefArray<ByteArray>>> screenElementSets;  // 126 sets of 64 bits
extern Static<Ref<IntArray>> listSelections;
extern Static<Ref<IntArray>> ScreenHistory;
extern Static<Ref<IntArray>> fixedElementSlots;
extern Static<Ref<IntArray>> listElements;
extern std::int32_t screenTimeout;
extern Static<Ref<TextPanel>> screenWidget;
extern std::int8_t screenChanging;
extern std::int32_t rememberedElement;

// Pages, menus and decoration.
extern std::int32_t sequencePage;
extern std::int32_t sequencePageCount;
extern std::int32_t sequenceFirstText;
extern std::int32_t sequencePageTime;
extern std::int32_t animLength;
extern std::int32_t animFrame;
extern std::int32_t resultTotal;
extern std::int32_t resultWorldState;
extern std::int32_t listPanelLastSelection;
extern std::int32_t menuScrollTarget;
extern std::int32_t menuScrollOffset;
extern std::int32_t backdropShiftX;
extern std::int32_t backdropShiftY;
extern std::int8_t splashLeft;
extern Static<Ref<GameClock>> menuStopwatch;
extern Static<Ref<IntArray>> sparkleX;
extern Static<Ref<IntArray>> sparkleY;
extern Static<Ref<IntArray>> sparkleStarts;
extern Static<Ref<IntArray>> pagePatternBits;
extern Static<Ref<Random>> decorRandom;
extern std::int32_t playAreaBottom;
// The height the menu backdrop scales its sparkle parallax by (the splash steps set it).
extern std::int32_t parallaxHeight;
// The glyph overlap of bitmap font 0, which the page painters use (set by game preparation).
extern std::int32_t glyphOverlap;
extern std::int32_t playAreaRight;

}  // namespace gild
