/*
 * Pins down the byte layout of the saved progress record and how it is read back. Tests set
 * statics, write the record, compare bytes at fixed offsets, then reset and read the same bytes to
 * see the statics return. Multi-byte numbers are stored with the highest byte first and without
 * padding, so many fields start at odd offsets. Collected objects are stored as bits, and their
 * counts per level are worked out again on reading.
 */
#include <gtest/gtest.h>

#include <bit>
#include <functional>

#include "CampaignFixture.h"

namespace gild {
namespace {

using test::Bytes;

class CampaignRecordTest : public test::CampaignTest {
protected:
    static Bytes record() { return written(writeProgressRecord, kProgressRecordLength); }
    // Gives the four bytes of a number as the record stores them, highest first: 5000 is 0x1388
    // and becomes 00 00 13 88.
    static Bytes be(std::uint32_t v) {
        return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                static_cast<std::uint8_t>(v)};
    }
    static void read(const Bytes& bytes) {
        Ref<ByteArray> buffer = test::bytes(bytes);
        // The reader returns the offset after the record, so a field added to or dropped from the
        // reader alone fails here.
        EXPECT_EQ(readProgressRecord(buffer, 0), kProgressRecordLength);
    }
};

TEST_F(CampaignRecordTest, AFreshCampaign) {
    resetProgressRecord();
    const Bytes bytes = record();
    // Goals 0, 9, 18 and 27 are bits of one word, 0x08040201. With the highest byte first, world 3
    // comes at the front.
    EXPECT_EQ(slice(bytes, 0, 4), (Bytes{0x08, 0x04, 0x02, 0x01}));  // goal 0 of level 0, worlds 0..3
    // These twelve bytes are completed word 0, open word 1 and completed word 1: the two arrays
    // alternate word by word.
    EXPECT_EQ(slice(bytes, 4, 12), Bytes(12, 0));
    EXPECT_EQ(slice(bytes, 16, 4), be(1));
    // The best times fill bytes 28 to 171, one word per goal, and 5000 marks a goal without a
    // time.
    for (std::size_t t = 0; t < 36; ++t) EXPECT_EQ(slice(bytes, 28 + 4 * t, 4), be(5000)) << t;
    // Each world takes eight bytes, its state and then its value. The values 1000 to 5000 come
    // from the fixture's worlds table, so a reset needs the database loaded.
    for (std::size_t w = 0; w < 5; ++w) {
        EXPECT_EQ(slice(bytes, 1025 + 8 * w, 4), be(1)) << w;
        EXPECT_EQ(slice(bytes, 1029 + 8 * w, 4), be(1000 * (w + 1))) << w;
    }
    EXPECT_EQ(slice(bytes, 1077, 4), be(5));
    EXPECT_EQ(bytes[1084], 0);
    EXPECT_EQ(bestRank, 5);
    EXPECT_EQ(campaignStage, 0);
}

// Each field alone: where the writer puts it, and that the reader takes it back from there.
TEST_F(CampaignRecordTest, EveryFieldAtItsOffset) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::size_t offset;
        Bytes bytes;
        std::function<bool()> readBack;
    };
    // Returns a reference, so the same helper serves to set a word and to read it. The array is
    // looked up at each call and not held across the resets.
    auto word = [](Static<Ref<IntArray>>& a, int i) -> std::int32_t& { return (*a.get())[i]; };
    // A level has 16 words of object bits from offset 193. Object 33 of level 1 is word 16 + 1 =
    // 17, bit 1, so it lands at 261 with value 2. Object 511 of level 12 is word 207, bit 31, and
    // starts at 1021. The classes, like the worlds, store value and count side by side, so class 7
    // starts at 1086 + 56 = 1142.
    const Case cases[] = {
        {"open word 0", [&] { word(openBits, 0) = 0x11223344; }, 0, be(0x11223344), [&] { return word(openBits, 0) == 0x11223344; }},
        {"completed word 0", [&] { word(completedBits, 0) = 7; }, 4, be(7), [&] { return word(completedBits, 0) == 7; }},
        {"open word 1", [&] { word(openBits, 1) = 0x20; }, 8, be(0x20), [] { return isAllCompletedShown(); }},
        {"completed word 1", [&] { word(completedBits, 1) = -2; }, 12, be(0xFFFFFFFE), [&] { return word(completedBits, 1) == -2; }},
        {"allowed tools", [] { allowedToolMask = 0x85; }, 16, be(0x85), [] { return allowedToolMask == 0x85; }},
        {"announced tools", [] { announcedToolMask = 6; }, 20, be(6), [] { return announcedToolMask == 6; }},
        {"shown messages", [] { shownMessageMask = 0x30; }, 24, be(0x30), [] { return shownMessageMask == 0x30; }},
        {"best value 0", [] { setBestValue(0, 0, 0, 77); }, 28, be(77), [] { return bestValue(0, 0, 0) == 77; }},
        {"best value 35", [] { setBestValue(3, 2, 2, 4999); }, 168, be(4999), [] { return bestValue(3, 2, 2) == 4999; }},
        {"extra tool flag", [] { extraToolFlag = true; }, 172, {1}, [] { return extraToolFlag; }},
        {"world 0 levels", [&] { word(worldLevelCounters, 0) = 2; }, 173, be(2), [&] { return word(worldLevelCounters, 0) == 2; }},
        {"world 4 levels", [&] { word(worldLevelCounters, 4) = 1; }, 189, be(1), [&] { return word(worldLevelCounters, 4) == 1; }},
        {"object 0 of level 0", [] { setObjectCollected(0, 0, 0); }, 193, be(1), [] { return isObjectCollected(0, 0, 0); }},
        {"object 33 of level 1", [] { setObjectCollected(0, 1, 33); }, 193 + 4 * 17, be(2), [] { return isObjectCollected(0, 1, 33); }},
        {"bonus of level 12", [] { setObjectCollected(4, 0, 511); }, 1021, {0x80, 0, 0, 0}, [] { return isObjectCollected(4, 0, 511); }},
        {"world 2 state", [&] { word(worldStates, 2) = 3; }, 1041, be(3), [&] { return word(worldStates, 2) == 3; }},
        {"world 2 value", [&] { word(worldValues, 2) = 65536; }, 1045, be(65536), [&] { return word(worldValues, 2) == 65536; }},
        {"world bonuses", [] { worldBonusBits = 0x1F; }, 1065, be(0x1F), [] { return worldBonusBits == 0x1F; }},
        {"hint counter", [] { hintCounter = 13; }, 1069, be(13), [] { return hintCounter == 13; }},
        {"campaign total", [] { campaignTotal = 700000; }, 1073, be(700000), [] { return campaignTotal == 700000; }},
        {"best rank", [] { bestRank = 2; }, 1077, be(2), [] { return bestRank == 2; }},
        {"level done", [] { levelDoneFlag = 1; }, 1081, {1}, [] { return levelDoneFlag == 1; }},
        {"caught", [] { caughtFlag = 1; }, 1082, {1}, [] { return caughtFlag == 1; }},
        {"bonus taken", [] { bonusTakenFlag = 1; }, 1083, {1}, [] { return bonusTakenFlag == 1; }},
        {"training world", [] { sessionWorld = -1; }, 1084, {0xFF}, [] { return sessionWorld == -1; }},
        {"session level", [] { sessionLevel = 2; }, 1085, {2}, [] { return sessionLevel == 2; }},
        {"class 0 value", [&] { word(classValues, 0) = 900; }, 1086, be(900), [&] { return word(classValues, 0) == 900; }},
        {"class 0 count", [&] { word(classCounts, 0) = 45; }, 1090, be(45), [&] { return word(classCounts, 0) == 45; }},
        {"class 7 value", [&] { word(classValues, 7) = -1; }, 1142, be(0xFFFFFFFF), [&] { return word(classValues, 7) == -1; }},
        {"class 7 count", [&] { word(classCounts, 7) = 1; }, 1146, be(1), [&] { return word(classCounts, 7) == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetProgressRecord();
        // The record before the change is the reference for all bytes outside the field.
        const Bytes fresh = record();
        c.set();
        const Bytes bytes = record();
        EXPECT_EQ(slice(bytes, c.offset, c.bytes.size()), c.bytes);
        // Nothing else moved.
        Bytes others = bytes;
        // Putting the fresh bytes back over the field must restore the whole record. If the setter
        // or the writer had changed a second place, the comparison would fail.
        std::copy(fresh.begin() + static_cast<std::ptrdiff_t>(c.offset),
                  fresh.begin() + static_cast<std::ptrdiff_t>(c.offset + c.bytes.size()),
                  others.begin() + static_cast<std::ptrdiff_t>(c.offset));
        EXPECT_EQ(others, fresh);

        // Without this second reset, readBack could pass on the value that set left in memory,
        // even if the reader skipped the field.
        resetProgressRecord();
        read(bytes);
        EXPECT_TRUE(c.readBack());
        // Writing once more proves that reading lost nothing and disturbed no other field.
        EXPECT_EQ(record(), bytes);
    }
}

TEST_F(CampaignRecordTest, FlagsReadAnyNonZeroByteAndWriteOne) {
    resetProgressRecord();
    Bytes bytes = record();
    // The four one-byte flags get 2, a value the writer does not produce. Reading turns it into
    // true or 1, so the next write gives 1 and the record does not keep the original byte.
    for (std::size_t offset : {172u, 1081u, 1082u, 1083u}) bytes[offset] = 0x02;
    // The session level is a signed byte and not a flag: 0x80 reads as -128 and is written back
    // unchanged.
    bytes[1085] = 0x80;
    read(bytes);
    EXPECT_TRUE(extraToolFlag);
    EXPECT_EQ(levelDoneFlag, 1);
    EXPECT_EQ(caughtFlag, 1);
    EXPECT_EQ(bonusTakenFlag, 1);
    EXPECT_EQ(sessionLevel, -128);
    const Bytes back = record();
    for (std::size_t offset : {172u, 1081u, 1082u, 1083u}) EXPECT_EQ(back[offset], 0x01) << offset;
    EXPECT_EQ(back[1085], 0x80);
}

TEST_F(CampaignRecordTest, ReadingRecountsEveryLevel) {
    resetProgressRecord();
    Bytes bytes = record();
    // Level 3: words 48..63; level 12: words 192..207.
    for (std::size_t k = 0; k < 16; ++k) bytes[193 + 4 * (48 + k) + 3] = 0x0F;
    // The highest bit of word 207 is the bonus object of level 12, so that level counts one object
    // and is the one bonus level found at the end.
    bytes[1021] = 0x80;
    // Eight bits in the first word of level 0, none of them the bonus.
    bytes[193 + 3] = 0xFF;
    read(bytes);
    std::vector<std::int32_t> counts(13, 0);
    counts[0] = 8;
    counts[3] = 64;
    counts[12] = 1;
    for (int i = 0; i < 13; ++i) EXPECT_EQ((*levelCollectedCounts.get())[i], counts[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(countBonusLevels(), 1);
}

TEST_F(CampaignRecordTest, ResetLeavesNoStaleCounts) {
    // World 1, level 1 is level 4. The recount stores its object in the count array, which gives
    // the reset something to clear.
    setObjectCollected(1, 1, 5);
    recountCollected();
    (*classCounts.get())[3] = 9;
    (*classValues.get())[3] = 90;
    resetProgressRecord();
    EXPECT_EQ((*levelCollectedCounts.get())[4], 0);
    EXPECT_EQ((*classCounts.get())[3], 0);
    EXPECT_EQ((*classValues.get())[3], 0);
}

TEST_F(CampaignRecordTest, ReadAndWriteStayInsideASmallBuffer) {
    resetProgressRecord();
    // A nonzero total makes the 0 after reading meaningful.
    campaignTotal = 99;
    Ref<ByteArray> small(new ByteArray(10));
    // Ten bytes with the record at 4 leave room for six. The returned offset is still 4 plus the
    // full length: it tells where the record would end, not how much was stored.
    EXPECT_EQ(writeProgressRecord(small, 4), 4 + kProgressRecordLength);
    // The four bytes before the offset stay untouched; then come the open word and the first two
    // bytes of completed word 0.
    EXPECT_EQ(test::contents(small), (Bytes{0, 0, 0, 0, 0x08, 0x04, 0x02, 0x01, 0, 0}));
    EXPECT_EQ(readProgressRecord(small, 4), 4 + kProgressRecordLength);
    // The first word lies wholly inside the buffer and is read as usual.
    EXPECT_EQ((*openBits.get())[0], 0x08040201);
    EXPECT_EQ(campaignTotal, 0);  // past the buffer, every byte reads 0
}

}  // namespace
}  // namespace gild
