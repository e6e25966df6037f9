// The outfit reader on arbitrary files: every read stays inside the file, a file past the format's
// limits leaves no sprites, and every sprite it keeps can be looked up and drawn.

#include "UiFuzzSupport.h"
#include "game/ui/Sprites.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gild;
    fuzzing::setUp();
    fuzzing::files().clear();
    fuzzing::files()[u"/outfits"].assign(data, data + size);
    loadSprites();
    Ref<Graphics> g = fuzzing::smallCanvas();
    for (std::int32_t id = 0; id < kSpriteCount; ++id) {
        ShortArray* def = spriteDef(id);
        if (def == nullptr) continue;
        for (std::int32_t i = -1; i <= spriteImageCount(*def); ++i) {
            std::int32_t k = spriteImageId(*def, i);
            if (k < 0 || k >= imageCount()) __builtin_trap();
            (void)imagePaletteId(k);
            (void)sourceIdOf(k);
        }
        if (spriteFrameCount(*def) > 0 && spriteFrameTime(*def) < 1) __builtin_trap();
        drawSprite(g, id, 10, 10, -7);
    }
    return 0;
}
