#pragma once
// The kit's fixture (sheets for sprites 0..81, system fonts, a recorder at absolute positions) with
// a database of rank thresholds 5000, 2000, 1000 and 500, texts "t<id>" and the screen time.

#include <gtest/gtest.h>

#include <string>

#include "game/frame/GameDatabase.h"
#include "game/frame/GameStatics.h"
#include "game/frame/PresentationStatics.h"
#include "tests/game/frame/CampaignFixture.h"
#include "tests/game/ui/KitFixture.h"
#include "tools/db/DatabaseWriter.h"

namespace gild::test {

class ResultFixture : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        useDatabase(-1, 0);
        initColourTable();
        for (int id = 0; id < kTextCount; ++id) {
            std::u16string t = u"t";
            for (char c : std::to_string(id)) t += static_cast<char16_t>(c);
            texts->data[id] = String::fromUnits(t.c_str(), static_cast<std::int32_t>(t.size()));
        }
        screenEntryTime = 0;
        screenTimeout = 0x7FFFFFFF;
        pendingEvent = kNoEvent;
        fixedElementSlots->data[0] = fixedElementSlots->data[1] = kNoElement;
        for (int s = 2; s < 6; ++s) fixedElementSlots->data[s] = kNoElement;
    }
    // The campaign tests' database with the rank thresholds; screen panelScreen's record names text
    // panel panelIndex.
    void useDatabase(int panelScreen, int panelIndex) {
        std::string db = campaignDatabase();
        std::string screens = "table screens base\ncolumns 4 4 4\n";
        for (int s = 0; s < 126; ++s)
            screens += s == panelScreen ? "row 0 0 1|" + std::to_string(panelIndex) + "<<8\n" : "row 0 0 0\n";
        db.replace(0, std::string("table t0 base\ncolumns 1\nrow 0\n").size(), screens);
        db += "table ranks base\ncolumns 4\nrow 5000\nrow 2000\nrow 1000\nrow 500\n";
        std::vector<tools::DatabaseTable> tables;
        tools::DatabaseFiles files;
        std::string error;
        ASSERT_TRUE(tools::parseDatabaseSource(db, tables, error)) << error;
        ASSERT_TRUE(tools::writeDatabase(tables, files, error)) << error;
        pack.files["/dbmeta"] = files.schema;
        pack.files["/db"] = files.base;
        pack.files["/dbgame"] = files.game;
        loadDatabase();
    }
    void TearDown() override {
        releaseColourTable();
        KitFixture::TearDown();
    }
    // The border sprite has the tail cells 8 and 9 besides its eight edge cells.
    void customise(tools::OutfitSet& set) override {
        set.sources[79] = cellSheet(10 * kCell, kCell, kCell, kCell, std::vector<std::uint32_t>(10, 0x404040u));
    }
    void at(std::int32_t ms) { gameClock->elapsed = ms; }
    // The texts drawn, in order.
    std::vector<std::u16string> drawnTexts() const {
        std::vector<std::u16string> out;
        for (const Draw& d : rec->of("text")) out.push_back(d.text);
        return out;
    }
};

}  // namespace gild::test
