#pragma once
// Fixtures for the text and language tests: the game's statics, a database whose table 5 tags
// every text, and text files made by the same writer that builds the demo pack.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frame/ContentMasks.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameStatics.h"
#include "game/frame/PresentationStatics.h"
#include "tests/game/frame/TestResources.h"
#include "tools/TextFileWriter.h"
#include "tools/db/DatabaseWriter.h"

namespace gild::test {

// Tags 1, 2 and 3 have one mask bit each; a text's tag is 1 unless the test says otherwise.
inline std::string databaseWithTextTags(const std::vector<std::pair<int, int>>& tags) {
    std::string s;
    for (int t = 0; t < 5; ++t) s += "table t" + std::to_string(t) + " base\ncolumns 1\n";
    s += "table textTags base\ncolumns 1\n";
    for (int id = 0; id < 374; ++id) {
        int tag = 1;
        for (auto [i, g] : tags)
            if (i == id) tag = g;
        s += "row " + std::to_string(tag) + "\n";
    }
    for (int t = 6; t < 17; ++t) s += "table t" + std::to_string(t) + " base\ncolumns 1\n";
    s += "table masks base\ncolumns 5\nrow 0x0000000000\nrow 0x0100000000\nrow 0x0200000000\nrow 0x0400000000\n";
    return s;
}

inline Bytes textFile(const std::vector<tools::TextEntry>& entries) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(tools::writeTextFile(entries, out, error)) << error;
    return out;
}

class TextFixture : public GameStaticsFixture {
protected:
    void SetUp() override {
        GameStaticsFixture::SetUp();
        fillBuiltInTexts();
        installTags({});
    }

    void installTags(const std::vector<std::pair<int, int>>& tags) {
        std::vector<tools::DatabaseTable> tables;
        tools::DatabaseFiles files;
        std::string error;
        ASSERT_TRUE(tools::parseDatabaseSource(databaseWithTextTags(tags), tables, error)) << error;
        ASSERT_TRUE(tools::writeDatabase(tables, files, error)) << error;
        pack.files["/dbmeta"] = files.schema;
        pack.files["/db"] = files.base;
        pack.files["/dbgame"] = files.game;
        loadDatabase();
    }

    // The content in memory is that of one tag.
    void useTag(int tag) { currentContentMask = tagMask(tag); }

    FakePack pack;
};

}  // namespace gild::test
