// The font reader on arbitrary files: the first byte gives the offered languages (low nibble) and
// the current one (high nibble), the rest is "/fnt". A file past the format's limits leaves no
// fonts; every slot it keeps measures, draws and lays out text without reading out of bounds.

#include "UiFuzzSupport.h"
#include "game/frame/PresentationStatics.h"
#include "game/ui/FontFile.h"
#include "game/ui/Markup.h"
#include "game/ui/TextDrawing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace gild;
    fuzzing::setUp();
    if (size < 1) return 0;
    std::int32_t languages = data[0] & 15, current = data[0] >> 4;
    fuzzing::files().clear();
    fuzzing::files()[u"/fnt"].assign(data + 1, data + size);
    loadFonts(languages, current);
    static const StringRef text = String::fromLiteral(u"Ab {h}c|d\u00AD e\u200Bf {t}g{r}\u00C4 \u4E00");
    Ref<Graphics> g = fuzzing::smallCanvas();
    for (std::int32_t slot = 0; slot < kFontSlots; ++slot) {
        if (fontType(slot) == 0) continue;  // system slots measure with the platform font: slow, and not read from the file
        (void)textWidth(slot, text);
        (void)fontHeight(slot);
        (void)fontBaseline(slot);
        (void)hasMissingGlyph(text, 0, text->length(), slot);
        drawTextRange(slot, g, text, 0, text->length(), 5, 5, 1 | 64);
        (void)measureText(40, 200, text, slot, slot);
    }
    return 0;
}
