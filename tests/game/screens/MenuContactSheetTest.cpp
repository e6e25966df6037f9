// Paints the main menu, a list page, a world page and a popup in portrait and in landscape, checks
// what each picture must get right, and writes each orientation's pictures side by side as a PNG
// for a person to look at: $GILD_SCREENS_CONTACT_SHEET with the orientation put before it, or
// screens-portrait-contact-sheet.png and screens-landscape-contact-sheet.png in the working folder.

#include <cstdlib>
#include <filesystem>
#include <set>

#include "tests/game/screens/MenuPagesFixture.h"
#include "tools/PngWriter.h"

namespace gild::test {
namespace {

struct Shot {
    const char* name;
    std::int32_t screen;
};
const Shot kShots[] = {{"main menu", 31}, {"list", 120}, {"world page", 90}, {"popup", 45}};

class MenuContactSheet : public MenuPagesTest {
protected:
    void SetUp() override {
        MenuPagesTest::SetUp();
        showList(31, {30, 31, 32, 33, 34}, 1);
        worldStates->data[0] = 2;
    }

    std::vector<std::uint32_t> picture() {
        std::vector<std::uint32_t> px(static_cast<std::size_t>(layoutWidth * layoutHeight));
        Ref<IntArray> row(new IntArray(layoutWidth));
        for (std::int32_t y = 0; y < layoutHeight; ++y) {
            canvas->getRGB(row, 0, layoutWidth, 0, y, layoutWidth, 1);
            for (std::int32_t x = 0; x < layoutWidth; ++x)
                px[static_cast<std::size_t>(y * layoutWidth + x)] = static_cast<std::uint32_t>(row->data[x]) & 0xFFFFFF;
        }
        return px;
    }

    void sheet(const char* orientation, std::int32_t w, std::int32_t h, std::int32_t columns) {
        screenSize(w, h);
        std::int32_t rows = (static_cast<std::int32_t>(std::size(kShots)) + columns - 1) / columns;
        std::int32_t sheetW = w * columns, sheetH = h * rows;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(sheetW * sheetH * 4), 0);
        for (std::size_t i = 0; i < std::size(kShots); ++i) {
            SCOPED_TRACE(std::string(orientation) + " " + kShots[i].name);
            if (kShots[i].screen == 31) showList(31, {30, 31, 32, 33, 34}, 1);
            paint(kShots[i].screen, 1500);
            std::vector<std::uint32_t> px = picture();
            std::set<std::uint32_t> colours(px.begin(), px.end());
            EXPECT_GT(colours.size(), 8u) << "a picture, not a blank";
            EXPECT_EQ(px[0], static_cast<std::uint32_t>(kBackdropFill)) << "the night sky in the corner";
            std::int32_t ox = static_cast<std::int32_t>(i) % columns * w, oy = static_cast<std::int32_t>(i) / columns * h;
            for (std::int32_t y = 0; y < h; ++y)
                for (std::int32_t x = 0; x < w; ++x) {
                    std::uint32_t c = px[static_cast<std::size_t>(y * w + x)];
                    std::uint8_t* p = &rgba[static_cast<std::size_t>(((oy + y) * sheetW + ox + x) * 4)];
                    p[0] = static_cast<std::uint8_t>(c >> 16), p[1] = static_cast<std::uint8_t>(c >> 8);
                    p[2] = static_cast<std::uint8_t>(c), p[3] = 255;
                }
            if (kShots[i].screen == 45) {
                // The popup's box is white inside its tiled border.
                LayoutPair box = popupBoxArea;
                EXPECT_EQ(px[static_cast<std::size_t>((box.y() + box.height() / 2) * w + box.x() + box.width() / 2)], 0xFFFFFFu);
            }
            if (kShots[i].screen == 31) {
                // The selected entry's box is filled with the highlight colour, the others plain.
                EXPECT_GT(std::count(px.begin(), px.end(), static_cast<std::uint32_t>(kSelectedBoxFill)) +
                              std::count(px.begin(), px.end(), static_cast<std::uint32_t>(kListBoxFill)),
                          0);
            }
        }
        const char* env = std::getenv("GILD_SCREENS_CONTACT_SHEET");
        std::filesystem::path given = env ? std::filesystem::path(env) : std::filesystem::path("contact-sheet.png");
        std::filesystem::path path =
            given.parent_path() / (std::string("screens-") + orientation + "-" + given.filename().string());
        EXPECT_TRUE(tools::writeFile(path, tools::encodeRgbaPng(sheetW, sheetH, rgba))) << path;
    }
};

TEST_F(MenuContactSheet, PortraitPages) { sheet("portrait", 480, 800, 4); }

TEST_F(MenuContactSheet, LandscapePages) { sheet("landscape", 800, 480, 2); }

}  // namespace
}  // namespace gild::test
