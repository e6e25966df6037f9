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

// The schema and tables of a database of 18 one-column tables in which table 5 tags every text
// with tag 1 and table 17 holds maskRows masks of five bytes, the rows listed giving the text bit.
inline std::vector<std::uint8_t> textTagSchema(int maskRows) {
    std::vector<std::uint8_t> out = {0, 0, 0, 18, 0};
    for (int t = 0; t < 18; ++t) {
        const int rows = t == 5 ? kTextCount : t == 17 ? maskRows : 0;
        out.insert(out.end(), {1, static_cast<std::uint8_t>(t == 17 ? 5 : 1), static_cast<std::uint8_t>(rows >> 8),
                               static_cast<std::uint8_t>(rows)});
    }
    out.insert(out.end(), 18, 0);
    return out;
}

inline std::vector<std::uint8_t> textTagTables(int maskRows, const std::vector<int>& textRows) {
    std::vector<std::uint8_t> out = {0, 0, 0, 0};
    for (int t = 0; t < 18; ++t) {
        std::vector<std::uint8_t> data;
        if (t == 5) data.assign(kTextCount, 1);
        if (t == 17) {
            data.assign(static_cast<std::size_t>(maskRows) * 5, 0);
            for (int row : textRows) data[static_cast<std::size_t>(row) * 5] = 1;
        }
        out.push_back(static_cast<std::uint8_t>(data.size() >> 8));
        out.push_back(static_cast<std::uint8_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    return out;
}

inline Ref<Graphics> smallCanvas() {
    static Ref<Image> image = Image::createMutableImageInFormat(64, 64, 24);
    return image->getGraphics();
}

}  // namespace gild::fuzzing
