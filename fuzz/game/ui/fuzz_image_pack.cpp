// The image pack on arbitrary data: the input holds "/outfits" after a 16-bit length, then
// "/images". Every image the outfits name is loaded and every sprite drawn at a few times; blocks
// that do not fit or do not decode leave their images empty. Inputs holding a PNG header of a large
// image or a zlib header of a large window are left out, as for the PNG targets: the decoder
// spends time on every pixel a header announces, whatever data follows.

#include "UiFuzzSupport.h"
#include "fuzz/graphics/PngFuzzInput.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/ImagePack.h"
#include "game/ui/Sprites.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gild;
    if (fuzz::announcesLargeImage(data, size) || fuzz::announcesLargeWindow(data, size)) return 0;
    fuzzing::setUp();
    fuzzing::files().clear();
    fuzzing::files()[u"/outfits"] = fuzzing::take(data, size);
    fuzzing::files()[u"/images"].assign(data, data + size);
    loadSprites();
    Ref<IntArray> every(new IntArray(kSpriteCount));
    for (std::int32_t id = 0; id < kSpriteCount; ++id) every->data[id] = id;
    extraSpriteIds = every;
    countImagesToLoad();
    for (std::int32_t step = 0; step <= imageCount() + 1 && imageLoadStep() == 0; ++step) {
    }
    if (loadStream) loadStream.ref().clear();
    Ref<Graphics> g = fuzzing::smallCanvas();
    for (std::int32_t id = 0; id < kSpriteCount; ++id)
        for (std::int32_t t : {0, -3}) drawSprite(g, id, 20, 20, t);
    return 0;
}
