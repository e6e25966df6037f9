/*
 * Saves, loads and resets the campaign state by moving one cursor over a fixed sequence of global
 * fields. Writing and reading both go through walkRecord; the cursor's direction decides whether a
 * field's bytes are put into the buffer or taken from it, and the advanced position is handed
 * back. Reading and resetting end with recountCollected, so that the counts follow the
 * collectedBits just stored. The global arrays must exist before a record is walked or reset.
 */
#include "game/frame/CampaignRecord.h"

#include "game/frame/CampaignProgress.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameStatics.h"
#include "game/frame/LevelSession.h"
#include "game/frame/LevelTally.h"
#include "game/frame/SavedRecords.h"

namespace gild {

namespace {


// Walks the record field by field; the writer and the reader share the one field order below,
// so the two can never disagree on an offset. Bytes outside the buffer are neither written nor
// read (they read as 0).
class RecordCursor {
public:
    RecordCursor(Ref<ByteArray> buffer, std::int32_t position, bool writing)
        : buffer_(std::move(buffer)), p_(position), writing_(writing) {}

    std::int32_t position() const { return p_; }

    // The most significant byte goes first: 5000 is 0x1388 and is written as 00 00 13 88. Reading
    // masks each byte before joining it, so that a negative byte cannot spread its sign over the
    // bytes already gathered.
    void int32(std::int32_t& field) {
        if (writing_) {
            for (std::int32_t shift = 24; shift >= 0; shift -= 8) p_ = putByte(buffer_, p_, field >> shift);
            return;
        }
        std::uint32_t value = 0;
        for (std::int32_t k = 0; k < 4; ++k) value = (value << 8) | (static_cast<std::uint32_t>(byteAt(buffer_, p_++)) & 0xFFu);
        field = static_cast<std::int32_t>(value);
    }
    void element(IntArray& array, std::int32_t i) { int32(array[i]); }
    void flag(std::int8_t& field) {
        if (writing_) {
            p_ = putByte(buffer_, p_, field != 0 ? 1 : 0);
        } else {
            field = byteAt(buffer_, p_++) != 0 ? 1 : 0;
        }
    }
    // Uses the int8 form in both directions, so a bool takes the same single byte as a byte flag.
    void flag(bool& field) {
        std::int8_t b = field ? 1 : 0;
        flag(b);
        field = b != 0;
    }
    void signedByte(std::int8_t& field) {
        if (writing_) {
            p_ = putByte(buffer_, p_, field);
        } else {
            field = static_cast<std::int8_t>(byteAt(buffer_, p_++));
        }
    }

private:
    Ref<ByteArray> buffer_;
    std::int32_t p_;
    bool writing_;
};

// The order and width of these calls are the record's format: moving or resizing one shifts
// everything after it, and existing records then read wrongly. The fields up to sessionLevel take
// 1,086 bytes; the class pairs, 8 bytes each, fill the other 64 of the 1,150, which needs
// kValuableClasses to be 8.
void walkRecord(RecordCursor& r) {
    for (std::int32_t k = 0; k < kProgressWords; ++k) {
        r.element(*openBits.get(), k);
        r.element(*completedBits.get(), k);
    }
    r.int32(allowedToolMask);
    r.int32(announcedToolMask);
    r.int32(shownMessageMask);
    for (std::int32_t t = 0; t < kGoalCount; ++t) r.element(*bestValues.get(), t);
    r.flag(extraToolFlag);
    for (std::int32_t w = 0; w < kWorldCount; ++w) r.element(*worldLevelCounters.get(), w);
    for (std::int32_t k = 0; k < kCollectedWords; ++k) r.element(*collectedBits.get(), k);
    for (std::int32_t w = 0; w < kWorldCount; ++w) {
        r.element(*worldStates.get(), w);
        r.element(*worldValues.get(), w);
    }
    r.int32(worldBonusBits);
    r.int32(hintCounter);
    r.int32(campaignTotal);
    r.int32(bestRank);
    r.flag(levelDoneFlag);
    r.flag(caughtFlag);
    r.flag(bonusTakenFlag);
    r.signedByte(sessionWorld);
    r.signedByte(sessionLevel);
    for (std::int32_t c = 0; c < kValuableClasses; ++c) {
        r.element(*classValues.get(), c);
        r.element(*classCounts.get(), c);
    }
}

void fill(IntArray& array, std::int32_t value) {
    for (std::int32_t i = 0; i < array.length; ++i) array[i] = value;
}

}  // namespace

std::int32_t writeProgressRecord(Ref<ByteArray> buffer, std::int32_t position) {
    RecordCursor cursor(std::move(buffer), position, true);
    walkRecord(cursor);
    return cursor.position();
}

std::int32_t readProgressRecord(Ref<ByteArray> buffer, std::int32_t position) {
    RecordCursor cursor(std::move(buffer), position, false);
    walkRecord(cursor);
    recountCollected();
    return cursor.position();
}

void resetProgressRecord() {
    fill(*bestValues.get(), kNoBestValue);
    shownMessageMask = 0;
    fill(*collectedBits.get(), 0);
    for (std::int32_t w = 0; w < kWorldCount; ++w) {
        (*worldStates.get())[w] = 1;
        (*worldValues.get())[w] = dbValue(kWorldTable, w, 1);
    }
    worldBonusBits = 0;
    hintCounter = 0;
    levelDoneFlag = 0;
    caughtFlag = 0;
    bonusTakenFlag = 0;
    sessionWorld = 0;
    sessionLevel = 0;
    campaignTotal = 0;
    bestRank = kNoRank;
    fill(*classValues.get(), 0);
    // Goal bits, level counters and tools are left to this call. It does not touch the best
    // values, world arrays or collected bits, which is why they are set above.
    resetProgress();
    // Menus read the per-level counts and the last level's pieces: nothing stale may remain.
    fill(*classCounts.get(), 0);
    recountCollected();
}

}  // namespace gild
