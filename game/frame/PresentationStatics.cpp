/*
 * Gives storage to the state that the screen painters share: drawing target, texts and languages,
 * fonts, images, screen data and menu decoration. The numbers and the function pointer have
 * constant initial values, so they are set before any constructor of a global object runs. The
 * references hold objects made elsewhere, and painters need those in place first.
 */
#include "game/frame/PresentationStatics.h"

#include "graphics/Graphics.h"

namespace gild {

// The menu widgets draw through this by way of g() with no null check, so it must be set before
// they paint.
Static<Ref<Graphics>> frameGraphics;
// Twelve levels of six numbers need 72 entries; a push without its pop keeps one level occupied.
Static<Ref<IntArray>> viewportStack;
Static<Ref<ByteArray>> testBannerBuffer;
Static<Ref<IntArray>> translucentRow;
Static<Ref<IntArray>> crcTable;
Static<Ref<ByteArray>> pngPatchBuffer;

Static<Ref<WordRefArray>> texts;
Static<Ref<IntArray>> textOffsets;
Static<Ref<StringBuffer>> textBuilder;
Static<Ref<ShortArray>> lineTable;
Static<StringRef> languageOptionsKey;
Static<StringRef> languageCodes;
Static<StringRef> languageNames;
Static<StringRef> languageCode;
// Starts at -1 because 0 already stands for the first language in the list.
std::int32_t languageIndex = -1;
std::int32_t languageCount = 0;
std::int32_t languageChoicePending = 0;
Static<StringRef> textCheckResourceName;
Static<Ref<ContentMask>> savedContentMask;

Static<StringRef> fontResourceName;
Static<Ref<RefArray<ByteArray>>> fonts;
Static<Ref<RefArray<Object>>> systemFonts;
Static<Ref<Object>> glyphMapsA;
Static<Ref<Object>> glyphMapsB;
Static<Ref<Object>> fontWidthMaps;
Static<Ref<IntArray>> fontScaledOffsets;
std::int32_t fontViewerIndex = 0;
std::int32_t fontViewerOffset = 0;

Static<StringRef> spriteResourceName;
Static<StringRef> imageResourceName;
Static<Ref<Object>> sprites;
Static<Ref<RefArray<ByteArray>>> imageRecords;
Static<Ref<RefArray<ByteArray>>> spritePalettes;
Static<Ref<RefArray<ByteArray>>> paletteExtras;
Static<Ref<RefArray<Object>>> images;
Static<Ref<ByteArray>> imageNeeded;

std::int32_t currentScreen = 0;
// A set of 64 bits takes 8 bytes.
Static<Ref<RefArray<ByteArray>>> screenElementSets;
Static<Ref<IntArray>> listSelections;
Static<Ref<IntArray>> ScreenHistory;
Static<Ref<IntArray>> fixedElementSlots;
Static<Ref<IntArray>> listElements;
std::int32_t screenTimeout = 0;
Static<Ref<TextPanel>> screenWidget;
// Null until a function is assigned, so a call needs that done first.
Object* (*textPanelObjectPart)(TextPanel* panel) = nullptr;
std::int8_t screenChanging = 0;
std::int32_t rememberedElement = 0;

std::int32_t sequencePage = 0;
std::int32_t sequencePageCount = 0;
std::int32_t sequenceFirstText = 0;
std::int32_t sequencePageTime = 0;
std::int32_t animLength = 0;
std::int32_t animFrame = 0;
std::int32_t resultTotal = 0;
std::int32_t resultWorldState = 0;
std::int32_t listPanelLastSelection = 0;
std::int32_t menuScrollTarget = 0;
std::int32_t menuScrollOffset = 0;
std::int32_t backdropShiftX = 0;
std::int32_t backdropShiftY = 0;
std::int8_t splashLeft = 0;
Static<Ref<GameClock>> menuStopwatch;
Static<Ref<IntArray>> sparkleX;
Static<Ref<IntArray>> sparkleY;
Static<Ref<IntArray>> sparkleStarts;
Static<Ref<IntArray>> pagePatternBits;
Static<Ref<Random>> decorRandom;
std::int32_t playAreaBottom = 0;
std::int32_t parallaxHeight = 0;
std::int32_t glyphOverlap = 0;
std::int32_t playAreaRight = 0;

}  // namespace gild
