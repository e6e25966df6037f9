/*
 * Turns three small pieces of game state into byte records and back, and keeps them in record
 * stores. The suffix picks one of the layouts, and that choice steers writing, reading, resetting
 * and the length check alike. Saving builds the bytes in the shared ResourceBuffer before handing
 * them to the store; loading fetches them into the same buffer and parses them into the globals.
 * Whatever the buffer held before is therefore overwritten, so a caller must be done with its
 * contents first. Settings read back are also passed on to the sound hooks.
 */
#include "game/frame/SavedRecords.h"

#include <cstdio>

#include "game/frame/CampaignRecord.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/GameHooks.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/PresentationStatics.h"
#include "host/RecordStore.h"
#include "platform/Paths.h"

namespace gild {

bool numberCodeUsed = false;
std::int8_t campaignStage = 0;
bool settingsChanged = false;
bool loadFlagged = false;

namespace {

enum class Layout { None, Language, Settings, Progress };

// Compares by content, so any string object with the right characters will do; a null suffix gives
// None.
Layout layoutOf(const StringRef& suffix) {
    if (!suffix) return Layout::None;
    if (suffix->equalsString(languageStoreSuffix.ref())) return Layout::Language;
    if (suffix->equalsString(settingsStoreSuffix.ref())) return Layout::Settings;
    if (suffix->equalsString(progressStoreSuffix.ref())) return Layout::Progress;
    return Layout::None;
}

StringRef storeName(const StringRef& suffix) { return String::concat(codeName.ref(), suffix); }

// False while the switch table does not exist yet, so a record read that early finds no class on.
bool switchOn(std::int32_t soundClass) { return soundSwitches && (*soundSwitches.get())[soundClass] != 0; }

}  // namespace

// Returns the position after the last byte, not a count. At position 0 the two are the same, which
// is why saveRecord can use the result as the record's length.
std::int32_t writeRecord(StringRef suffix, Ref<ByteArray> buffer, std::int32_t position) {
    switch (layoutOf(suffix)) {
        case Layout::Language:
            return putByte(buffer, position, languageIndex);
        case Layout::Settings:
            return writeSettingsRecord(std::move(buffer), position);
        case Layout::Progress:
            return writeProgressRecord(std::move(buffer), position);
        case Layout::None:
            break;
    }
    return 0;
}

// The language byte is read as signed, so an index of -1, stored as 0xFF, comes back as -1.
std::int32_t readRecord(StringRef suffix, Ref<ByteArray> buffer, std::int32_t position) {
    switch (layoutOf(suffix)) {
        case Layout::Language:
            languageIndex = byteAt(buffer, position);
            return position + kLanguageRecordLength;
        case Layout::Settings:
            return readSettingsRecord(std::move(buffer), position);
        case Layout::Progress:
            return readProgressRecord(std::move(buffer), position);
        case Layout::None:
            break;
    }
    return 0;
}

void resetRecord(StringRef suffix) {
    switch (layoutOf(suffix)) {
        case Layout::Language:
            languageIndex = -1;
            break;
        case Layout::Settings:
            resetSettingsRecord();
            break;
        case Layout::Progress:
            resetProgressRecord();
            break;
        case Layout::None:
            break;
    }
}

void markRecordStored(StringRef) { loadFlagged = true; }

std::int32_t recordLength(StringRef suffix) {
    switch (layoutOf(suffix)) {
        case Layout::Language:
            return kLanguageRecordLength;
        case Layout::Settings:
            return kSettingsRecordLength;
        case Layout::Progress:
            return kProgressRecordLength;
        case Layout::None:
            break;
    }
    return 0;
}

void loadRecord(StringRef suffix) {
    Ref<RecordStore> store = RecordStore::openRecordStore(storeName(suffix), false);
    if (!store || store->count < 1) {
        resetRecord(std::move(suffix));
        return;
    }
    // A cut-short record would be parsed from whatever the buffer held before: treat it as absent.
    std::int32_t length = store->getRecord(1, ResourceBuffer.ref(), 0);
    // Only a shorter record is refused; in a longer one the extra bytes are ignored.
    if (length < recordLength(suffix)) {
        resetRecord(std::move(suffix));
        return;
    }
    readRecord(std::move(suffix), ResourceBuffer.ref(), 0);
}

bool saveRecord(StringRef suffix) {
    // The name is built before the suffix is moved into writeRecord, because both need it.
    StringRef name = storeName(suffix);
    std::int32_t length = writeRecord(std::move(suffix), ResourceBuffer.ref(), 0);
    Ref<RecordStore> store = RecordStore::openForSave(name);
    // Stands as the reason when no store could be opened, as neither branch below then runs.
    StoreError error = StoreError::CannotCreate;
    // An empty store has no record 1 to replace, so the first save adds one and later saves
    // overwrite it.
    if (store && store->count < 1) {
        error = store->addRecord(ResourceBuffer.ref(), 0, length) < 0 ? store->lastError() : StoreError::None;
    } else if (store) {
        error = store->setRecord(1, ResourceBuffer.ref(), 0, length);
    }
    if (error == StoreError::None) return true;
    // The game plays on with what it holds; the player's last save stays as it was.
    std::fprintf(stderr, "Gildmoor Run: the record store %s was not saved: %s\n", ce::toUtf8(name->view()).c_str(),
                 storeErrorText(error));
    return false;
}

std::int32_t writeSettingsRecord(Ref<ByteArray> buffer, std::int32_t p) {
    putByte(buffer, p, numberCodeUsed ? 1 : 0);
    putByte(buffer, p + 1, campaignStage);
    // Music (class 1) comes before effects (class 0); readSettingsRecord relies on this order.
    putByte(buffer, p + 2, (*soundLevels.get())[1]);
    putByte(buffer, p + 3, (*soundLevels.get())[0]);
    settingsChanged = false;
    return p + kSettingsRecordLength;
}

std::int32_t readSettingsRecord(Ref<ByteArray> buffer, std::int32_t p) {
    numberCodeUsed = byteAt(buffer, p) != 0;
    campaignStage = static_cast<std::int8_t>(byteAt(buffer, p + 1));
    // The switches are not saved: every class is on if any was on before the record is applied,
    // except that a class saved at level 0 stays off.
    const bool anyOn = switchOn(1) || switchOn(2) || switchOn(0);
    // Levels return as signed bytes, so 0 to 127 survive unchanged. With some class on before,
    // music 0 and effects 70 leave class 1 off and class 0 on.
    const std::int32_t music = byteAt(buffer, p + 2);
    const std::int32_t effects = byteAt(buffer, p + 3);
    SoundHooks& sound = gameHooks().sound;
    callHook(sound.setSoundClassLevel, "Sound.setSoundClassLevel", music, 1);
    callHook(sound.setSoundClassEnabled, "Sound.setSoundClassEnabled", anyOn && music > 0, 1);
    callHook(sound.setSoundClassLevel, "Sound.setSoundClassLevel", effects, 0);
    callHook(sound.setSoundClassEnabled, "Sound.setSoundClassEnabled", anyOn && effects > 0, 0);
    return p + kSettingsRecordLength;
}

void resetSettingsRecord() {
    numberCodeUsed = false;
    campaignStage = 0;
}

bool isFinalCampaignStage() { return campaignStage == 3; }

std::int32_t byteAt(const Ref<ByteArray>& buffer, std::int32_t i) {
    if (!buffer || i < 0 || i >= buffer->length) return 0;
    return (*buffer)[i];
}

// The position advances even when nothing is stored, so a chain of writes keeps its offsets. A
// value of 200 is stored as -56, which byteAt returns.
std::int32_t putByte(const Ref<ByteArray>& buffer, std::int32_t i, std::int32_t value) {
    if (buffer && i >= 0 && i < buffer->length) (*buffer)[i] = static_cast<std::int8_t>(value);
    return i + 1;
}

}  // namespace gild
