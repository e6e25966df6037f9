/*
 * Readies shared state for play, partly through hooks and partly by writing the statics directly.
 * Existing campaign arrays are kept, while the object table and the spacing values are overwritten
 * on each call. A missing object table, font or offset array is skipped, and the result is 0 in
 * every case.
 */
#include "game/frame/GamePreparation.h"

#include "game/frame/CampaignProgress.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/PresentationStatics.h"

namespace gild {

namespace {
// Stored in the signed bytes of objectTypes this becomes -1, so a reader must compare with -1 or
// mask with 0xff.
constexpr std::int32_t kFreeSlot = 255;
constexpr std::int32_t kBitmapFont = 1;
constexpr std::int32_t kOverlapByte = 14;

ByteArray* fontZero() {
    if (!fonts || fonts->length < 1) return nullptr;
    return (*fonts.get())[0].get();
}
}  // namespace

std::int32_t prepareGame() {
    callHook(gameHooks().gameplay.initDungeonView, "PlayView.initDungeonView");
    callHook(gameHooks().gameplay.readCodeSwitch, "NumberCodes.readCodeSwitch");
    // Progress read from the records must survive: the arrays are made only when missing.
    if (!openBits || !completedBits) createProgressBits();
    if (!bestValues) createBestValues();
    callHook(gameHooks().presentation.createSparkles, "MenuEffects.createSparkles");
    if (objectTypes)
        for (std::int32_t s = 0; s < objectTypes->length; ++s) (*objectTypes.get())[s] = static_cast<std::int8_t>(kFreeSlot);
    callHook(gameHooks().gameplay.resetObjectCounters, "ObjectTable.resetCounters");
    ByteArray* font = fontZero();
    // The length test makes byte 14 readable; another font kind leaves glyphOverlap as it was.
    if (font != nullptr && font->length > kOverlapByte && (*font)[0] == kBitmapFont) glyphOverlap = (*font)[kOverlapByte];
    // The shift below divides by 64: a height of 32 turns 51 into 1632 >> 6 = 25. The product is
    // 64-bit so that it cannot overflow.
    std::int32_t height = callHook(gameHooks().presentation.fontHeight, "Presentation.fontHeight", 0);
    if (fontScaledOffsets)
        for (std::int32_t i = 0; i < kFontOffsetCount && i < fontScaledOffsets->length; ++i)
            (*fontScaledOffsets.get())[i] = static_cast<std::int32_t>((static_cast<std::int64_t>(kFontOffsetBase[i]) * height) >> 6);
    return 0;
}

}  // namespace gild
