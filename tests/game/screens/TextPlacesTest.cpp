// Texts where the game draws them, in the demo's own fonts and texts, in every language and both
// orientations: no glyph is cut by the clip it is drawn in or by the screen's edge, nothing is
// drawn off the screen, and the two soft keys keep apart. The places: the tally's lines and its
// score corner at every stage, the goal page before a level, the page titles and the soft keys.
// (The text-fit list checks each text in its box; these are the places that put texts together or
// draw them in a clip of their own.)

#include <filesystem>
#include <functional>
#include <set>

#include "tests/game/ui/DemoContent.h"
#include "game/frame/GameStatics.h"
#include "game/frame/LevelTally.h"
#include "game/screens/ResultPages.h"
#include "game/screens/ScreenTexts.h"
#include "game/ui/TextFitCheck.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/TextTable.h"
#include "game/ui/TextDrawing.h"
#include "graphics/Font.h"
#include "platform/Gdi.h"
#include "tests/game/screens/MenuPagesFixture.h"
#include "tools/ContentKinds.h"
#include "tools/PackWriter.h"
#include "tools/TextFileWriter.h"
#include "tools/db/DatabaseWriter.h"

namespace gild::test {
namespace {

const char* const kCodes[] = {"en", "de", "es", "fr", "it"};
constexpr std::int32_t kTallyScreen = 50;
constexpr std::int32_t kGoalPageScreen = 32;
constexpr std::int32_t kWorldResultScreen = 59;

// Draws like the recorder and notes every text or glyph that its clip or the screen cuts.
class PlaceAudit : public DrawRecorder {
public:
    PlaceAudit(Ref<Image> target, Image* glyphs) : DrawRecorder(target), glyphs_(glyphs) {}

    void drawRegion(Ref<Image> img, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t t,
                    std::int32_t x, std::int32_t y, std::int32_t anchor) override {
        if (img.get() == glyphs_) check("a glyph", x, y, w, h, anchor);
        DrawRecorder::drawRegion(img, sx, sy, w, h, t, x, y, anchor);
    }
    // Every font draws with the system font, and Graphics keeps none to give back: the width is the
    // default font's.
    void drawSubstring(StringRef text, std::int32_t offset, std::int32_t length, std::int32_t x, std::int32_t y,
                       std::int32_t anchor) override {
        std::u16string s(text->view().substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
        check("\"" + std::string(s.begin(), s.end()) + "\"", x, y, Font::getDefaultFont()->substringWidth(text, offset, length),
              Font::textMetrics().tmHeight, anchor);
        DrawRecorder::drawSubstring(text, offset, length, x, y, anchor);
    }

    std::vector<std::string> cuts;
    std::int32_t checked = 0;

private:
    void check(const std::string& what, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
               std::int32_t anchor) {
        ++checked;
        if (anchor & 1) x -= w / 2;
        if (anchor & 8) x -= w;
        if (anchor & 2) y -= h / 2;
        if (anchor & 32) y -= h;
        const std::int32_t ax = x + getTranslateX(), ay = y + getTranslateY();
        const std::int32_t cx = getClipX() + getTranslateX(), cy = getClipY() + getTranslateY();
        const std::int32_t cw = getClipWidth(), ch = getClipHeight();
        const bool outside = ax + w <= cx || ax >= cx + cw || ay + h <= cy || ay >= cy + ch;
        const bool inside = ax >= cx && ay >= cy && ax + w <= cx + cw && ay + h <= cy + ch;
        const bool onScreen = ax >= 0 && ay >= 0 && ax + w <= width_ && ay + h <= height_;
        if ((!outside && !inside) || (!outside && !onScreen))
            cuts.push_back(what + " at " + std::to_string(ax) + "," + std::to_string(ay) + " size " + std::to_string(w) +
                           "x" + std::to_string(h) + " in the clip " + std::to_string(cx) + "," + std::to_string(cy) +
                           " size " + std::to_string(cw) + "x" + std::to_string(ch));
    }

public:
    std::int32_t width_ = 0, height_ = 0;  // the screen

private:
    Image* glyphs_;
};

class TextPlacesTest : public MenuPagesTest {
protected:
    void SetUp() override {
        MenuPagesTest::SetUp();
        ASSERT_EQ(ce::gdi::startup(), ce::S_OK);
        artPack->files["/outfits"] = demoEntry("outfits", "art/outfits.txt");
        artPack->files["/images"] = demoEntry("images", "art/outfits.txt");
        artPack->files["/fnt"] = demoEntry("fnt", "art/fonts.txt");
        loadSprites();
        std::vector<std::int32_t> ids;
        for (std::int32_t id = 0; id < kSpriteCount; ++id) ids.push_back(id);
        needSprites(ids);
        loadImages();
        languageCodes = String::fromLiteral(u"en,de,es,fr,it");
        languageCount = 5;
        pageLinks().formatTime.install([](std::int32_t) { return String::fromLiteral(u"00:00.00"); });
    }

    // The language's fonts and every text of its source.
    void useLanguage(std::int32_t index) {
        selectLanguage(index);
        loadFonts(5, index);
        Bytes source;
        ASSERT_TRUE(tools::readFile(kDemoContent / (std::string("text/") + kCodes[index] + ".txt"), source));
        std::vector<tools::TextEntry> entries;
        std::string error;
        ASSERT_TRUE(tools::parseTextSource(std::string(source.begin(), source.end()), entries, error)) << error;
        for (int id = 0; id < kTextCount; ++id) gild::texts->data[id].clear();
        for (const tools::TextEntry& e : entries)
            gild::texts->data[e.id] = String::fromUnits(e.text.c_str(), static_cast<std::int32_t>(e.text.size()));
    }

    // What the drawing cut, each prefixed with the place.
    void audit(const std::string& place, const std::function<void()>& draw) {
        Ref<Image> target = Image::createMutableImageInFormat(layoutWidth, layoutHeight, 24);
        Ref<PlaceAudit> a(new PlaceAudit(target, spriteImage(kGlyphSprite)));
        a->width_ = layoutWidth, a->height_ = layoutHeight;
        beginPaint(Ref<Graphics>(a.get()));
        draw();
        endPaint();
        EXPECT_GT(a->checked, 0) << place << ": nothing drawn";
        for (const std::string& cut : a->cuts) ADD_FAILURE() << place << ": " << cut;
    }

    // Every language in both orientations.
    void everywhere(const std::function<void(const std::string&)>& check) {
        for (std::int32_t language = 0; language < 5; ++language) {
            useLanguage(language);
            for (auto [w, h] : {std::pair{480, 800}, std::pair{800, 480}}) {
                screenSize(w, h);
                check(std::string(kCodes[language]) + " " + std::to_string(w) + "x" + std::to_string(h));
            }
        }
    }
    void paintScreen(std::int32_t screen, std::int32_t t) {
        currentScreen = screen;
        screenEntryTime = gameClock->elapsed - t;
        if (auto painter = gameHooks().painters[screen - 1]) painter();
    }
};

TEST_F(TextPlacesTest, TheTallyLinesAndItsScoreCorner) {
    for (std::int32_t i = 0; i < kValuableClasses; ++i) classCounts->data[i] = 99, classValues->data[i] = 9999;
    tallyTotal = 99999;
    tallyShownValue = 9999;
    animFrame = -1;
    everywhere([&](const std::string& where) {
        // Each class's line and the closing lines, at the counting, the bank and the finish.
        for (std::int32_t item = 0; item < 10; ++item)
            for (std::int32_t stage : {0, 1, 2, 3, 4, 7, 8, 10, kTallyFinished}) {
                tallyClass = item;
                tallyStepType = stage;
                playFrame = stage == 1 ? tallyStepCount(1) : 0;
                audit(where + " class " + std::to_string(item) + " stage " + std::to_string(stage),
                      [&] { paintScreen(kTallyScreen, 0); });
            }
    });
}

TEST_F(TextPlacesTest, TheGoalPageBeforeALevel) {
    everywhere([&](const std::string& where) {
        for (std::int32_t row = 0; row < 36; ++row) {
            selectedWorld = row / 9, selectedLevel = row / 3 % 3, selectedGoal = row % 3;
            // Once the clock has dropped in, with the best time and with the time left in the corner.
            for (std::int32_t t : {1400, 4000}) {
                animFrame = -1;
                audit(where + " goal " + std::to_string(row) + " at " + std::to_string(t),
                      [&] { paintScreen(kGoalPageScreen, t); });
            }
        }
    });
}

// The world's new state after a level drops in letter by letter on one line and falls out again;
// half-way through its show every letter has landed and none has begun to fall, and the line fits
// the screen: the sentence can be read whole.
TEST_F(TextPlacesTest, TheWorldStateSentenceStandsWholeHalfWay) {
    ChallengeMode = 0;
    selectedWorld = 0;
    worldValues->data[0] = 100000;
    resultTotal = 10;
    worldStates->data[0] = 1;
    everywhere([&](const std::string& where) {
        for (std::int32_t newState : {2, 0}) {  // richer (the sentence of a rise), or more watchful
            resultWorldState = newState;
            audit(where + " new state " + std::to_string(newState), [&] { paintScreen(kWorldResultScreen, 800 + 3500 / 2); });
        }
    });
}

TEST_F(TextPlacesTest, PageTitles) {
    // The titles the painters give their pages: pause and hints, awards, tips, help, the records,
    // the training, the tools and a new tool.
    const std::int32_t titles[] = {53, 56, 168, 171, 176, 178, 179, 294, 311, 328, 337};
    everywhere([&](const std::string& where) {
        for (std::int32_t id : titles)
            audit(where + " title " + std::to_string(id), [&] { paintPageTitle(getText(id)); });
    });
}

TEST_F(TextPlacesTest, EachHintFitsThePagesThatShowIt) {
    // A hint comes under its heading on the hint page (the notice box) and in the note after a
    // level (the popup box). Each of the six hints, from counters 2 to 8: counter 2's note, the
    // second level's, says first that every level ends with one.
    everywhere([&](const std::string& where) {
        for (hintCounter = 2; hintCounter < 9; ++hintCounter) {
            const std::string what = where + " hint " + std::to_string(hintCounter) + ": ";
            EXPECT_EQ(checkText(hintScreenText(), 1, 7, 98, true, false), kFits) << what << utf8(hintScreenText());
            EXPECT_EQ(checkText(hintNoteText(), 1, 7, 32, true, false), kFits) << what << utf8(hintNoteText());
        }
    });
}

TEST_F(TextPlacesTest, TheSoftKeysKeepApart) {
    // Every label an element of the demo's flow shows on a soft key (slots 0 and 1, and 3 and 5
    // standing in for them), the longest left beside the longest right.
    std::vector<tools::DatabaseTable> tables;
    Bytes source;
    std::string error;
    ASSERT_TRUE(tools::readFile(kDemoContent / "db/gild.db", source));
    ASSERT_TRUE(tools::parseDatabaseSource(std::string(source.begin(), source.end()), tables, error)) << error;
    const auto& slots = tables.at(1).rows;
    everywhere([&](const std::string& where) {
        StringRef longest[2];
        for (std::size_t e = 0; e < slots.size() && e < 45; ++e) {
            const std::int64_t slot = slots[e][0];
            if (slot == 2 || slot == 4) continue;
            const int side = slot == 0 || slot == 5 ? 0 : 1;
            StringRef label = getText(static_cast<std::int32_t>(e) + 6);
            if (!longest[side] || textWidth(1, label) > textWidth(1, longest[side])) longest[side] = label;
        }
        ASSERT_TRUE(longest[0] && longest[1]);
        gameHooks().engine.leftSoftKeyLabel = [&] { return longest[0]; };
        gameHooks().engine.rightSoftKeyLabel = [&] { return longest[1]; };
        audit(where + " soft keys", [] { paintSoftKeyBar(); });
        const std::int32_t extra = softKeyWidthBase - softKeyLabelBase;
        EXPECT_LE(softKeyMargin + textWidth(1, longest[0]) + extra,
                  softKeyRightEdge + softKeyMargin - textWidth(1, longest[1]) - extra)
            << where << ": \"" << utf8(longest[0]) << "\" runs into \"" << utf8(longest[1]) << "\"";
    });
}

}  // namespace
}  // namespace gild::test
