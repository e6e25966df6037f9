#pragma once
// Shared set-up of the toolkit's fuzz targets: the game's statics once, an in-memory pack that the
// readers open by name, 24-bit images, and a small Graphics to draw into.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "game/frame/GameStatics.h"
#include "graphics/DisplaySurface.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "runtime/Class.h"
#include "runtime/Streams.h"
#include "tests/runtime/TextHelpers.h"

namespace gild::fuzzing {

inline std::map<std::u16string, std::vector<std::uint8_t>>& files() {
    static auto* held = new std::map<std::u16string, std::vector<std::uint8_t>>();
    return *held;
}

inline void setUp() {
    static bool ready = [] {
        initGameStatics();
        DisplaySurface::getInstance()->depth = 24;
        Class::setResourceOpener([](StringRef name, std::int32_t) -> Ref<InputStream> {
            auto found = files().find(std::u16string(name->view()));
            if (found == files().end()) return nullptr;
            return new ByteArrayInputStream(test::bytes(found->second));
        });
        return true;
    }();
    (void)ready;
}

inline Ref<Graphics> smallCanvas() {
    static Ref<Image> image = Image::createMutableImageInFormat(64, 64, 24);
    return image->getGraphics();
}

}  // namespace gild::fuzzing
