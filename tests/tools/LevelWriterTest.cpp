#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/TestFolder.h"
#include "tools/LevelWriter.h"
#include "tools/PackWriter.h"

namespace gild::tools {
namespace {

const std::string kRoom = "level room\nplane code\n###\n#ff\n###\nlegend code\n# 17\nf 1\n"
                          "plane marker\n...\n.P.\n...\nlegend marker\nP 1\nend\n";

TEST(LevelWriterTest, PlanesAndLegendsFillTheFourBytesOfEachCell) {
    std::vector<LevelChunk> levels;
    std::string error;
    ASSERT_TRUE(compileLevels(";; a comment\n" + kRoom +
                                  "\nlevel two\nplane code\nf\"#f\n#ff#\nlegend code\n# 17\nf 2\n"
                                  "plane object\n.....\n"  // wrong width, checked below
                                  "end\n",
                              levels, error) == false);
    EXPECT_NE(error.find("plane object has 1 rows"), std::string::npos) << error;

    ASSERT_TRUE(compileLevels(kRoom, levels, error)) << error;
    ASSERT_EQ(levels.size(), 1u);
    const Bytes& b = levels[0].bytes;
    ASSERT_EQ(b.size(), 2u + 9 * 4);
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(b[1], 3);
    const std::uint8_t centre[4] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b[2 + 4 * 4 + i], centre[i]);
    EXPECT_EQ(b[2], 17);
    // Characters outside the legend stand for themselves: door pieces and object letters.
    ASSERT_TRUE(compileLevels("level d\nplane code\nf#ff\nf ff\nf!ff\nlegend code\n# 17\nf 1\n"
                              "plane object\n....\n.t..\n.s.$\nplane param\n....\n....\n...a\n"
                              "plane marker\nP...\n....\n....\nlegend marker\nP 1\nend\n",
                              levels, error))
        << error;
    const Bytes& d = levels[0].bytes;
    EXPECT_EQ(d[2 + (1 * 4 + 1) * 4], ' ');
    EXPECT_EQ(d[2 + (1 * 4 + 1) * 4 + 1], 't');
    EXPECT_EQ(d[2 + (2 * 4 + 3) * 4 + 1], '$');
    EXPECT_EQ(d[2 + (2 * 4 + 3) * 4 + 2], 'a');
}

// Two rooms side by side under one wall, a single wall between them, a door in the top wall:
// each style wall takes its code by which of its sides meet open ground.
TEST(LevelWriterTest, StyleWallsTakeTheirCodeFromTheCellsBesideThem) {
    const std::string grid = "WWWW\"#W\nWffWffW\nWWWWWWW\n";
    // Codes of the rows 0..2, columns 0..6, by style: none, left, right, both open.
    const std::int32_t codes[kWallStyles][4] = {{17, 23, 25, 26}, {31, 19, 22, 27}, {18, 21, 20, 28}, {28, 20, 21, 18}};
    for (std::int32_t style = 0; style < kWallStyles; ++style) {
        SCOPED_TRACE("style " + std::to_string(style));
        std::vector<LevelChunk> levels;
        std::string error;
        ASSERT_TRUE(compileLevels("level w\nplane code\n" + grid + "legend code\nW walls " + std::to_string(style) +
                                      "\nf 1\nplane marker\n.......\n.P.....\n.......\nlegend marker\nP 1\nend\n",
                                  levels, error))
            << error;
        const Bytes& b = levels[0].bytes;
        auto code = [&](int r, int c) { return static_cast<std::int32_t>(b[2 + (r * 7 + c) * 4]); };
        const std::int32_t* k = codes[style];
        // The top wall: open on the right before the door, on the left after it.
        EXPECT_EQ(code(0, 0), k[0]);
        EXPECT_EQ(code(0, 3), k[2]);
        EXPECT_EQ(code(0, 6), k[1]);
        // The single wall between the rooms is open on both sides, the border walls on their inner side.
        EXPECT_EQ(code(1, 3), k[3]);
        EXPECT_EQ(code(1, 0), k[2]);
        EXPECT_EQ(code(1, 6), k[1]);
        EXPECT_EQ(code(2, 3), k[0]);
        EXPECT_EQ(b[2 + (0 * 7 + 4) * 4], '"');  // the door keeps its piece
    }
    std::vector<LevelChunk> levels;
    std::string error;
    EXPECT_FALSE(compileLevels("level w\nplane code\nW\nlegend code\nW walls 4\nend\n", levels, error));
    EXPECT_NE(error.find("wall style"), std::string::npos) << error;
    EXPECT_FALSE(compileLevels("level w\nplane code\nW\nplane object\nW\nlegend object\nW walls 1\nend\n", levels, error));
    EXPECT_NE(error.find("only the code plane"), std::string::npos) << error;
}

TEST(LevelWriterTest, RefusesMalformedSourcesWithWhereAndWhy) {
    using namespace std::string_literals;
    struct Case {
        std::string source;
        const char* message;
    };
    const Case cases[] = {
        {"level a\nplane code\nff\nf\nlegend code\nf 1\nend\n", "row 1 of plane code"},
        {"level a\nplane cod\nff\nend\n", "no plane named"},
        {"level a\nplane code\nff\nlegend code\nf one\nend\n", "legend line"},
        {kRoom.substr(0, kRoom.size() - 4), "has no end"},
        {"plane code\n", "outside a level"},
        {"level a\nplane code\nff\nplane code\nff\nend\n", "given twice"},
        {"level a\nend\n", "no code plane"},
        {"level a\nplane code\nfg\nlegend code\nf 1\ng 40\nplane marker\nP.\nlegend marker\nP 1\nend\n",
         "not defined (column 1, row 0)"},
        {"level a\nplane code\nff\nlegend code\nf 1\nend\n", "exactly one player start"},
        // What the game could not play: a guard spawned on the border wall stands outside the map,
        // a patrol that meets a wall stops there for good, a letter past 'q' is worth nothing.
        {"level a\nplane code\n####\n#ff#\n####\nlegend code\n# 17\nf 1\n"
         "plane marker\n....\n.P..\n.G..\nlegend marker\nP 1\nG 3\nend\n",
         "level a: a guard starts in a wall or off the map (column 1, row 2)"},
        {"level a\nplane code\n######\n#ffff#\n#ffff#\n#ffff#\n######\nlegend code\n# 17\nf 1\n"
         "plane marker\n......\n.P....\n..R...\n......\n......\nlegend marker\nP 1\nR 8\nend\n",
         "level a: a patrol going right from this mark runs into a wall or off the map (column 2, row 2)"},
        {"level a\nplane code\n###\n#ff\n###\nlegend code\n# 17\nf 1\nplane object\n.s.\n...\n...\n"
         "plane marker\n...\n.P.\n...\nlegend marker\nP 1\nend\n",
         "level a: a wall valuable's letter is past the last valuable, 'q' (column 1, row 0)"},
        // A room walled all round: nothing ends the level.
        {"level a\nplane code\n####\n#ff#\n####\nlegend code\n# 17\nf 1\nplane marker\n....\n.P..\n....\n"
         "legend marker\nP 1\nend\n",
         "level a: the player cannot leave the map"},
        // A zero byte is not an empty cell ('.' is): the file is damaged.
        {"level a\nplane code\nff\0f\nlegend code\nf 1\nend\n"s, "line 3: a zero byte at column 3"},
        {"level a\nplane code\nfff\nlegend code\nf 1\nplane marker\n.P\0\nlegend marker\nP 1\nend\n"s,
         "line 7: a zero byte at column 3"},
    };
    for (const Case& c : cases) {
        std::vector<LevelChunk> levels;
        std::string error;
        EXPECT_FALSE(compileLevels(c.source, levels, error)) << c.source;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// What the level tool dumps or numbers: a file without a single level is refused, not shown as
// nothing.
TEST(LevelWriterTest, ReadingAFileOfLevelsWantsALevelInIt) {
    ce::testing::TestFolder folder(ce::testing::Storage::Disk);
    std::vector<LevelChunk> room;
    std::string error;
    ASSERT_TRUE(compileLevels(kRoom, room, error)) << error;
    const Bytes entry = levelPackEntry(room);
    const struct {
        const char* file;
        std::string contents;
        const char* said;  // nullptr: one level is read
    } cases[] = {
        {"empty.lvl", "", "empty.lvl holds no level"},
        {"comments.lvl", ";; a level to come\n\n", "comments.lvl holds no level"},
        {"room.lvl", kRoom, nullptr},
        {"broken.lvl", "level a\n", "broken.lvl: level a has no end"},
        {"empty.bin", "", "empty.bin holds no level"},
        {"ended.bin", std::string(2, '\0'), "ended.bin holds no level"},
        {"room.bin", std::string(entry.begin(), entry.end()), nullptr},
        {"cut.bin", std::string("\0\x30\x03\x03", 4), "a chunk runs past the end of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        folder.put(c.file, Bytes(c.contents.begin(), c.contents.end()));
        std::vector<LevelChunk> levels;
        error.clear();
        const bool read = readLevels(folder.path() + "/" + c.file, levels, error);
        if (c.said == nullptr) {
            EXPECT_TRUE(read) << error;
            ASSERT_EQ(levels.size(), 1u);
            EXPECT_EQ(levels[0].bytes, room[0].bytes);
        } else {
            EXPECT_FALSE(read);
            EXPECT_NE(error.find(c.said), std::string::npos) << error;
        }
    }
    std::vector<LevelChunk> levels;
    EXPECT_FALSE(readLevels(folder.path() + "/missing.lvl", levels, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(LevelWriterTest, PackEntryIsTheChunksAfterTheirLengths) {
    std::vector<LevelChunk> levels;
    std::string error;
    ASSERT_TRUE(compileLevels(kRoom + kRoom, levels, error)) << error;
    Bytes entry = levelPackEntry(levels);
    ASSERT_EQ(entry.size(), 2 * (2 + 38) + 2u);
    EXPECT_EQ(entry[0], 0);
    EXPECT_EQ(entry[1], 38);
    EXPECT_EQ(entry[40], 0);
    EXPECT_EQ(entry[41], 38);
    EXPECT_EQ(entry[80], 0);
    EXPECT_EQ(entry[81], 0);
}

TEST(LevelWriterTest, WarnsWhenAnEditRenumbersAShippedLevel) {
    auto level = [](const std::string& objects) {
        return "level shop\nplane code\nffff\nlegend code\nf 1\nplane object\n" + objects +
               "\nplane marker\n...P\nlegend marker\nP 1\nend\n";
    };
    std::vector<LevelChunk> shipped, edited;
    std::string error;
    ASSERT_TRUE(compileLevels(level("I;J."), shipped, error)) << error;
    std::string saved = numberingFile(shipped);
    EXPECT_EQ(saved, "level shop\n0,0 1\n1,0 2\n2,0 4\n");
    EXPECT_TRUE(renumberingWarnings(shipped, saved).empty());

    // Swapping two valuables keeps every number in place; a chest before them does not.
    ASSERT_TRUE(compileLevels(level("J;I."), edited, error)) << error;
    EXPECT_TRUE(renumberingWarnings(edited, saved).empty());
    ASSERT_TRUE(compileLevels(level(";IJ."), edited, error)) << error;
    auto warnings = renumberingWarnings(edited, saved);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("shop"), std::string::npos);
    // A level that was never shipped has nothing to keep.
    EXPECT_TRUE(renumberingWarnings(edited, "level other\n0,0 1\n").empty());
}

// The view draws a map's bottom border black and takes nothing from a wall below the player: a
// lantern or a valuable set on it floats in the black band and a valuable there can never be
// taken. The demo's levels keep that row bare.
TEST(LevelWriterTest, TheDemoLevelsSetNothingOnTheirBottomBorder) {
    std::size_t levelsSeen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(GILD_CONTENT_DIR) / "levels")) {
        if (entry.path().extension() != ".lvl") continue;
        Bytes text;
        ASSERT_TRUE(readFile(entry.path(), text));
        std::vector<LevelChunk> levels;
        std::string error;
        ASSERT_TRUE(compileLevels(std::string(text.begin(), text.end()), levels, error)) << error;
        for (const LevelChunk& level : levels) {
            ++levelsSeen;
            const std::int32_t w = level.bytes[0], h = level.bytes[1];
            for (std::int32_t c = 0; c < w; ++c)
                EXPECT_EQ(level.bytes[2 + ((h - 1) * w + c) * 4 + 1], 0)
                    << entry.path().filename().string() << " " << level.name << ": column " << c << " of the bottom row";
        }
    }
    EXPECT_GE(levelsSeen, 13u) << "the training and the four worlds' levels";
}

}  // namespace
}  // namespace gild::tools
