/*
 * Reads the sound definitions from the audio resource, then loads the data of the needed sounds
 * step by step and builds their channels. The table comes first, since the later steps look up
 * their rows in it. Counting drops the sounds not needed, opening the pack starts a walk at row 0,
 * and each load step handles one row. The walk reads a single stream forward only, so data shared
 * by several rows is handed to all of them when its owner is reached.
 */
#include "game/sound/SoundTable.h"

#include "game/frame/ContentMasks.h"
#include "game/frame/GameDatabase.h"
#include "game/frame/GameStatics.h"
#include "game/frame/GameplayStatics.h"
#include "game/frame/ResourceReads.h"
#include "game/sound/AudioFactory.h"
#include "runtime/Class.h"
#include "runtime/DataStreams.h"

namespace gild {

namespace {
constexpr std::int32_t kSoundTagTable = 7;

Ref<DataInputStream> openAudio() {
    if (!audioResourceName) return nullptr;
    Ref<InputStream> in = getClass()->getResourceAsStream(resourcePath(audioResourceName.ref()));
    if (!in) return nullptr;
    return DataInputStream::construct(std::move(in));
}

bool validRow(std::int32_t n) { return n >= 0 && n < kSoundCount; }

// Reads the rows into soundTable until a row the file cannot hold.
void readTable(DataInputStream& in) {
    std::int64_t fileSize = in.available();
    in.skipBytes(kAudioHeaderBytes);
    std::int32_t count = in.readUnsignedByte();
    // p is the file position of the row being read. It is kept in 64 bits so that adding a large
    // size from the file cannot overflow in the checks below.
    std::int64_t p = kAudioHeaderBytes + 1;
    if (p > fileSize) return;
    RefArray<Object>& table = *soundTable.get();
    for (std::int32_t i = 0; i < count && i < kSoundCount; ++i) {
        if (p + 1 > fileSize) return;
        if (in.readUnsignedByte() == 0) {
            // An absent row takes only its presence byte.
            p += 1;
            continue;
        }
        if (p + kPresentHeaderBytes > fileSize) return;
        bool repeat = in.readBoolean();
        std::int32_t soundClass = in.readUnsignedByte();
        std::int32_t mediaType = in.readUnsignedByte();
        std::int32_t priority = in.readUnsignedByte();
        bool flag = in.readBoolean();
        std::int32_t shared = in.readByte();
        std::int32_t owner = i;
        // The size field follows the presence byte and six one-byte fields. A row at 100 thus has
        // its size at 107 and its data at 111, and with 50 bytes of data the next row begins at
        // 161.
        std::int64_t offset = p + kPresentHeaderBytes;
        std::int32_t size = 0;
        // The byte is read as signed: -1 means that the row carries its own data, another value
        // names the row whose data it uses.
        if (shared == -1) {
            if (p + kOwnDataHeaderBytes > fileSize) return;
            size = in.readInt();
            if (size < 0 || p + kOwnDataHeaderBytes + size > fileSize) return;
        } else {
            // Only an earlier, defined row can be named, because its offset must already be known.
            // A bad reference ends the reading, and the rows stored so far remain.
            SoundResource* named = shared >= 0 && shared < i ? soundDefinition(shared) : nullptr;
            if (named == nullptr) return;
            owner = shared;
            offset = named->getDataOffset();
        }
        table[i] = newSoundResource(i, soundClass, mediaType, priority, repeat, flag, owner,
                                    static_cast<std::int32_t>(offset));
        std::int64_t next = p + kPresentHeaderBytes;
        if (shared == -1) {
            next = p + kOwnDataHeaderBytes + size;
            if (in.skipBytes(size) < size) return;
        }
        p = next;
    }
}

bool hasLaterSharer(std::int32_t n) {
    for (std::int32_t j = n + 1; j < kSoundCount; ++j) {
        SoundResource* sound = soundDefinition(j);
        // Rows that already have their data do not count, so an owner is not read again for their
        // sake.
        if (sound != nullptr && sound->getDataOwner() == n && !soundData(j)) return true;
    }
    return false;
}

void finishLoadWalk() {
    if (loadStream) {
        loadStream->close();
        // Clearing the stream lets openAudioPack start a new walk.
        loadStream = nullptr;
    }
}
}  // namespace

SoundResource* soundDefinition(std::int32_t n) {
    if (!validRow(n) || !soundTable) return nullptr;
    return castTo<SoundResource>((*soundTable.get())[n].get());
}

SoundPlayer* soundChannel(std::int32_t n) {
    if (!validRow(n) || !soundChannels) return nullptr;
    return castTo<SoundPlayer>((*soundChannels.get())[n].get());
}

Ref<ByteArray> soundData(std::int32_t n) {
    if (!validRow(n) || !soundBank) return nullptr;
    return Ref<ByteArray>(dynamic_cast<ByteArray*>((*soundBank.get())[n].get()));
}

void loadSoundTable() {
    if (soundTableLoaded) return;
    if (Ref<DataInputStream> in = openAudio()) {
        readTable(*in);
        in->close();
    }
    // The flag is set even when the resource could not be opened, so the reading is attempted only
    // once.
    soundTableLoaded = true;
}

Ref<SoundPlayer> newSoundPlayer() { return Ref<SoundPlayer>(MmapiAudioPlayer::construct()); }

Ref<SoundResource> newSoundResource(std::int32_t id, std::int32_t soundClass, std::int32_t mediaType,
                                    std::int32_t priority, bool repeat, bool flag, std::int32_t dataOwner,
                                    std::int32_t dataOffset) {
    return new SoundResource(id, soundClass, mediaType, priority, repeat, flag, dataOwner, dataOffset);
}

bool isSoundNeeded(std::int32_t n) {
    return soundDefinition(n) != nullptr && maskHasTag(dbValue(kSoundTagTable, n, 0), currentContentMask.ref());
}

// Besides counting, this frees the rows that are not needed: their data leaves the bank and their
// channel is closed and removed. Needed rows count even when already loaded, which matches the way
// loadNextSound advances the progress.
std::int32_t countSoundsToLoad() {
    std::int32_t count = 0;
    for (std::int32_t n = 0; n < kSoundCount; ++n) {
        if (isSoundNeeded(n)) {
            ++count;
            continue;
        }
        (*soundBank.get())[n] = nullptr;
        if (SoundPlayer* channel = soundChannel(n)) {
            channel->closePlayer();
            (*soundChannels.get())[n] = nullptr;
        }
    }
    return count;
}

void openAudioPack() {
    // An open stream belongs to a walk under way, whose position must not be reset.
    if (loadStream) return;
    loadStream = openAudio();
    loadPosition = 0;
    // Without the resource the walk ends at once: opening again on every step would start it
    // over for ever.
    loadIndex = loadStream ? 0 : kSoundCount;
}

Ref<ByteArray> readSoundData(SoundResource& sound) {
    if (!loadStream) return nullptr;
    std::int32_t offset = sound.getDataOffset();
    // The stream only goes forward: data behind it cannot be had any more.
    if (offset < loadPosition) return nullptr;
    // Offsets count from the start of the file, so only the distance from the current position is
    // skipped. At position 161 with an offset of 168, 7 bytes are skipped; after 20 bytes of data
    // the position is 168 + 4 + 20 = 192.
    loadStream->skipBytes(offset - loadPosition);
    std::int32_t size = loadStream->readInt();
    if (size < 0 || size > loadStream->available()) {
        // Only the four size bytes were consumed, so the position moves just past them and later
        // rows can still be reached.
        loadPosition = offset + 4;
        return nullptr;
    }
    sound.setSize(size);
    Ref<ByteArray> data = ByteArray::constructBytes(size);
    if (data && (size < 1 || data->data != nullptr)) readFully(loadStream.ref(), data, 0, size);
    loadPosition = offset + 4 + size;
    return data;
}

Ref<ByteArray> loadSoundData(std::int32_t n) {
    SoundResource* sound = soundDefinition(n);
    return sound != nullptr ? readSoundData(*sound) : nullptr;
}

Ref<ByteArray> readSoundDataFromPack(Ref<SoundResource> sound) {
    if (!sound) return nullptr;
    // This opens a stream of its own, so it can reach data the load walk has passed and leaves the
    // position of that walk alone.
    Ref<DataInputStream> in = openAudio();
    if (!in) return nullptr;
    std::int32_t offset = sound->getDataOffset();
    if (offset < 0 || in->skipBytes(offset) < offset) return nullptr;
    std::int32_t size = in->readInt();
    if (size < 0 || size > in->available()) return nullptr;
    Ref<ByteArray> data = ByteArray::constructBytes(size);
    if (data && (size < 1 || data->data != nullptr)) readFully(in, data, 0, size);
    in->close();
    return data;
}

void createSoundChannel(std::int32_t n, Ref<ByteArray> data) {
    SoundResource* sound = soundDefinition(n);
    if (sound == nullptr || !data) return;
    (*soundBank.get())[n] = Ref<Object>(data.get());
    if (SoundPlayer* old = soundChannel(n)) old->closePlayer();
    (*soundChannels.get())[n] = nullptr;
    // With an unknown media type the data stays in the bank, but the row has no channel.
    std::int32_t type = sound->getMediaType();
    if (type < SoundResource::kMidi || type > SoundResource::kOgg) return;
    Ref<SoundPlayer> channel = newSoundPlayer();
    if (!channel) return;
    (*soundChannels.get())[n] = Ref<Object>(channel.get());
    // Loading fetches the bytes from the bank by the sound's id, so this works only after the data
    // has been stored above.
    channel->load(Ref<SoundResource>(sound));
}

// Handles one row per call and answers true when the walk is over, so the caller can spread the
// loading over several steps.
bool loadNextSound() {
    std::int32_t n = loadIndex;
    if (n > kSoundCount) return false;
    // openAudioPack sets this index when the resource is missing, so the walk ends without
    // reading.
    if (n == kSoundCount) {
        finishLoadWalk();
        return true;
    }
    bool needed = isSoundNeeded(n);
    bool missing = !soundData(n);
    bool later = hasLaterSharer(n);
    // An owner that is not needed itself is still read when later rows lack its data, because the
    // stream cannot come back to it.
    if ((missing && needed) || later) {
        // Data already in the bank is reused; it is not read from the stream again.
        Ref<ByteArray> data = missing ? loadSoundData(n) : soundData(n);
        if (missing && needed) createSoundChannel(n, data);
        if (later) {
            for (std::int32_t j = n + 1; j < kSoundCount; ++j) {
                SoundResource* sound = soundDefinition(j);
                // The sharers get their data and channels now, so the walk finds nothing missing
                // when it reaches them.
                if (sound != nullptr && sound->getDataOwner() == n && !soundData(j)) createSoundChannel(j, data);
            }
        }
    }
    if (needed && loadProgress) ++(*loadProgress.get())[1];
    loadIndex = n + 1;
    // The last row closes the stream in the same call, without a further step.
    if (n == kSoundCount - 1) {
        finishLoadWalk();
        return true;
    }
    return false;
}

}  // namespace gild
