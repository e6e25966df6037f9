/*
 * Checks how the sound table is read from the "/audio" resource and how sounds are then loaded and
 * dropped step by step as the wanted content changes. Well-formed tables go through the fixture's
 * writer, while broken ones are assembled from raw rows, put in the pack's file map and read with
 * loadSoundTable. The tests then look at the shared sound state: definitions, data and channels by
 * row number, the loaded flag and the progress counter. Reading the table must come first, then
 * counting under the current content mask, then the one-row steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SoundFixture.h"
#include "game/sound/AudioFactory.h"
#include "game/sound/SoundTable.h"

namespace gild::soundtest {
namespace {

// A table written byte by byte, for what the writer refuses to make.
struct RawRow {
    bool present = true;
    // -1 means the row carries its own size and data. Other values, even invalid ones such as -5,
    // are written as one byte and end the row there.
    int shared = -1;
    std::int32_t size = -2;  // -2: the data's own size
    Bytes data;
    int type = 2;
    int soundClass = 0;
};

RawRow own(Bytes data, std::int32_t size = -2, int type = 2) {
    RawRow r;
    r.data = std::move(data);
    r.size = size;
    r.type = type;
    return r;
}
RawRow shares(int owner) {
    RawRow r;
    r.shared = owner;
    return r;
}
RawRow absent() {
    RawRow r;
    r.present = false;
    return r;
}

Bytes rawAudio(int count, const std::vector<RawRow>& rows) {
    // The count is written as given, not taken from rows, so a case can announce 5 rows and supply
    // 3.
    Bytes out = {'x', 'y', 'z', static_cast<std::uint8_t>(count)};
    for (const RawRow& r : rows) {
        out.push_back(r.present ? 1 : 0);
        if (!r.present) continue;
        out.insert(out.end(), {0, static_cast<std::uint8_t>(r.soundClass), static_cast<std::uint8_t>(r.type), 10, 0,
                               static_cast<std::uint8_t>(r.shared)});
        if (r.shared != -1) continue;
        std::int32_t size = r.size == -2 ? static_cast<std::int32_t>(r.data.size()) : r.size;
        // High byte first: 5000 goes out as 00 00 13 88 and -7 as FF FF FF F9. The unsigned cast
        // keeps the shift of a negative size from depending on how signed values shift.
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(size) >> shift));
        out.insert(out.end(), r.data.begin(), r.data.end());
    }
    return out;
}

std::vector<int> definedRows() {
    std::vector<int> out;
    for (int n = 0; n < kSoundCount; ++n)
        if (soundDefinition(n) != nullptr) out.push_back(n);
    return out;
}

using SoundTableTest = SoundFixture;

TEST_F(SoundTableTest, RowsGiveTheirDefinitionsAndSharedRowsTheirOwnersData) {
    Bytes a = wav(ramp(10)), b = wav(ramp(20));
    putAudio({row(0, 0, false, 7, a), row(2, 0, true, 9, b), sharing(5, 0, false, 3, 2), row(14, 1, true, 20, oggTone(100), true)});
    loadSoundTable();
    EXPECT_EQ(definedRows(), (std::vector<int>{0, 2, 5, 14}));
    SoundResource* first = soundDefinition(0);
    // The offset names the size field, not the first data byte: 4 bytes of file header, then the 7
    // bytes of row 0 that precede its size.
    EXPECT_EQ(first->getDataOffset(), 4 + 7);
    // Row 1 is absent: one byte, so row 2 starts right after row 0's data.
    SoundResource* second = soundDefinition(2);
    // Row 0 takes 7 + 4 bytes plus its data, the absent row 1 takes one, and 7 more lead to row
    // 2's size field.
    EXPECT_EQ(second->getDataOffset(), 4 + 11 + static_cast<int>(a.size()) + 1 + 7);
    EXPECT_TRUE(second->isRepeating());
    EXPECT_EQ(second->getPriority(), 9);
    SoundResource* sharer = soundDefinition(5);
    EXPECT_EQ(sharer->getDataOwner(), 2);
    EXPECT_EQ(sharer->getDataOffset(), second->getDataOffset());
    EXPECT_EQ(soundDefinition(14)->getSoundClass(), 1);
    EXPECT_EQ(soundDefinition(14)->getMediaType(), SoundResource::kOgg);

    // Read once: a changed resource is not looked at again.
    Bytes file = pack.files["/audio"];
    pack.files.erase("/audio");
    loadSoundTable();
    EXPECT_EQ(definedRows(), (std::vector<int>{0, 2, 5, 14}));

    // A later start in the same process makes the static state afresh: the table is read again.
    releaseGameStatics();
    initGameStatics();
    pack.files["/audio"] = file;
    loadSoundTable();
    EXPECT_EQ(definedRows(), (std::vector<int>{0, 2, 5, 14}));
}

TEST_F(SoundTableTest, ExtensionsAndContentTypesFollowTheMediaType) {
    struct Case {
        int type;
        const char* extension;
        const char* contentType;
    } cases[] = {{1, ".mid", "audio/midi"}, {2, ".wav", "audio/x-wav"}, {3, ".mp3", "audio/mpeg"},
                 {4, ".ogg", "audio/ogg"},  {0, nullptr, nullptr},       {5, nullptr, nullptr}};
    for (const Case& c : cases) {
        SoundResource sound(0, 0, c.type, 0, false, false, 0, 0);
        StringRef extension = sound.getExtension(), contentType = sound.getContentType();
        // A null reference is turned into "none" on both sides, because a std::string must not be
        // built from a null pointer. Types 0 and 5 lie just outside the known range 1 to 4.
        EXPECT_EQ(extension ? test::text(extension) : std::string("none"), c.extension ? c.extension : "none");
        EXPECT_EQ(contentType ? test::text(contentType) : std::string("none"), c.contentType ? c.contentType : "none");
    }
}

TEST_F(SoundTableTest, ReadingStopsAtTheFirstRowTheFileCannotHold) {
    Bytes w = wav(ramp(8));
    std::vector<RawRow> good = {own(w), absent(), own(w)};
    struct Case {
        const char* name;
        Bytes file;
        std::vector<int> defined;
    } cases[] = {
        {"sound", rawAudio(3, good), {0, 2}},
        {"count over 34 reads 34 rows", [] {
             // Rows 1 to 39 all share row 0, so each would be valid by itself; only the limit on
             // the row count can end the list at 33.
             std::vector<RawRow> rows(40, shares(0));
             rows[0] = own(wav(ramp(2)));
             return rawAudio(40, rows);
         }(), [] { std::vector<int> all; for (int n = 0; n < 34; ++n) all.push_back(n); return all; }()},
        {"negative size", rawAudio(3, {good[0], good[1], own(w, -7)}), {0}},
        {"size past the file", rawAudio(3, {good[0], good[1], own(w, 5000)}), {0}},
        {"shared row names a later row", rawAudio(3, {shares(2), good[1], good[2]}), {}},
        {"shared row names itself", rawAudio(3, {good[0], shares(1), good[2]}), {0}},
        {"shared row names an absent row", rawAudio(3, {good[0], good[1], shares(1)}), {0}},
        {"shared row out of range", rawAudio(3, {good[0], shares(-5), good[2]}), {0}},
        {"count beyond the rows there", rawAudio(5, good), {0, 2}},
        {"cut inside a row", [&] { Bytes f = rawAudio(3, good); f.resize(f.size() - w.size() - 6); return f; }(), {0}},
        {"header only", Bytes{'x', 'y', 'z'}, {}},
        {"empty", Bytes{}, {}},
    };
    for (const Case& c : cases) {
        initGameStatics();
        releaseGameStatics();
        // Fresh statics drop the rows of the case before. Since the table is read once per start,
        // the next file would otherwise go unread and the old rows would be compared.
        initGameStatics();
        soundTableLoaded = false;
        pack.files["/audio"] = c.file;
        loadSoundTable();
        EXPECT_EQ(definedRows(), c.defined) << c.name;
        // The flag is set even when reading stopped early or the file was empty, so a bad table
        // counts as loaded with the rows found before the fault.
        EXPECT_TRUE(soundTableLoaded) << c.name;
    }
}

TEST_F(SoundTableTest, WithoutAnAudioResourceNoSoundIsDefinedAndLoadingLoadsNothing) {
    loadSoundTable();
    EXPECT_TRUE(soundTableLoaded);
    EXPECT_EQ(countSoundsToLoad(), 0);
    EXPECT_EQ(loadContent(kMenuTag), 1) << "the walk ends at once";
    for (int n = 0; n < kSoundCount; ++n) EXPECT_EQ(soundChannel(n), nullptr);
}

TEST_F(SoundTableTest, TheStepLoaderLoadsWhatTheContentMaskNeedsAndDropsTheRest) {
    // Rows 0 and 1 belong to the menus, 2 and 3 to play; row 3 plays row 1's data.
    std::vector<int> tags(kSoundCount, kMenuTag);
    tags[2] = tags[3] = kPlayTag;
    installDatabase(tags);
    putAudio({row(0, 0, false, 1, wav(ramp(4))), row(1, 0, false, 1, wav(ramp(6))), row(2, 0, false, 1, wav(ramp(8))),
              sharing(3, 0, false, 1, 1)});
    loadSoundTable();

    currentContentMask = tagMask(kMenuTag);
    (*loadProgress.get())[1] = 0;
    EXPECT_EQ(countSoundsToLoad(), 2);
    int steps = 0;
    do {
        openAudioPack();
        ++steps;
    } while (!loadNextSound());
    EXPECT_EQ(steps, kSoundCount) << "one row a step";
    // Only rows 0 and 1 are counted. Row 3 gets its channel along with row 1's data and adds
    // nothing to the progress.
    EXPECT_EQ((*loadProgress.get())[1], 2);
    EXPECT_FALSE(loadStream) << "closed for the text step";
    EXPECT_NE(soundChannel(0), nullptr);
    EXPECT_NE(soundChannel(1), nullptr);
    EXPECT_EQ(soundChannel(2), nullptr);
    EXPECT_NE(soundChannel(3), nullptr) << "a sharer gets its channel when its owner's data is read, needed or not";
    EXPECT_EQ(soundData(3).get(), soundData(1).get()) << "the data is shared, not copied";
    EXPECT_EQ(soundData(1)->length, static_cast<std::int32_t>(wav(ramp(6)).size()));
    EXPECT_EQ(soundDefinition(1)->getSize(), soundData(1)->length);

    int opens = pack.opens;
    EXPECT_TRUE(loadNextSound()) << "after the last row: done again";
    EXPECT_EQ(pack.opens, opens) << "without reading";

    SoundPlayer* kept = soundChannel(3);
    EXPECT_EQ(loadContent(kPlayTag), kSoundCount);
    EXPECT_EQ(soundChannel(0), nullptr);
    EXPECT_EQ(soundChannel(1), nullptr);
    // Row 1's own entry is emptied although row 3, which plays the same data, keeps its channel.
    EXPECT_FALSE(soundData(1));
    EXPECT_NE(soundChannel(2), nullptr);
    EXPECT_EQ(soundChannel(3), kept) << "a sound both contents need stays loaded";

    currentContentMask = tagMask(0);
    // Counting also drops what the new mask doesn't need: no loading step follows, yet all
    // channels and data are gone below.
    EXPECT_EQ(countSoundsToLoad(), 0);
    for (int n = 0; n < kSoundCount; ++n) {
        EXPECT_EQ(soundChannel(n), nullptr) << n;
        EXPECT_FALSE(soundData(n)) << n;
    }
}

TEST_F(SoundTableTest, AMediaTypeWithoutAPlayerGetsNoChannel) {
    Bytes w = wav(ramp(8));
    // Types 7 and 0 have no player. Row 2 keeps the default type 2 and shows that such rows don't
    // stop the ones after them from loading.
    pack.files["/audio"] = rawAudio(3, {own(w, -2, 7), own(w, -2, 0), own(w)});
    loadSoundTable();
    loadContent(kMenuTag);
    EXPECT_EQ(soundChannel(0), nullptr);
    EXPECT_EQ(soundChannel(1), nullptr);
    EXPECT_NE(soundChannel(2), nullptr);
    enqueueSoundCommand(soundcmd::pack(soundcmd::kPlayEffect, 0, 100, 0));
    tick();
    EXPECT_FALSE(isAnySoundPlaying());
    // The command for a sound without a channel is still taken off the queue, so it can't hold up
    // later ones.
    EXPECT_EQ(soundQueueCount, 0);
}

}  // namespace
}  // namespace gild::soundtest
