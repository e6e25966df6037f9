#pragma once
// One row of the sound table: what the sound is (class, media type, priority, repeat) and where
// its encoded data lies in "/audio". Made only by the audio factory.

#include <cstdint>

#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

class SoundResource : public virtual Object {
public:
    static constexpr ClassId kClassId = classid::GameBase + 0x50;
    static constexpr ClassId kInterfaceId = classid::GameBase + 0x24;

    // Media types.
    static constexpr std::int32_t kMidi = 1;
    static constexpr std::int32_t kWav = 2;
    static constexpr std::int32_t kMp3 = 3;
    static constexpr std::int32_t kOgg = 4;

    SoundResource(std::int32_t id, std::int32_t soundClass, std::int32_t mediaType, std::int32_t priority, bool repeat,
                  bool flag, std::int32_t dataOwner, std::int32_t dataOffset);

    bool isInstance(ClassId id) override;
    void* castTo(ClassId id) override;

    virtual std::int32_t getId() { return id_; }
    virtual std::int32_t getMediaType() { return mediaType_; }
    // ".mid", ".wav", ".mp3", ".ogg" for types 1-4, else empty.
    virtual StringRef getExtension();
    virtual std::int32_t getSoundClass() { return soundClass_; }
    virtual std::int32_t getPriority() { return priority_; }
    virtual bool isRepeating() { return repeat_ != 0; }
    // The position of the data's size field in "/audio".
    virtual std::int32_t getDataOffset() { return dataOffset_; }
    // The row whose data this sound plays: its own row, or the earlier row it shares.
    virtual std::int32_t getDataOwner() { return dataOwner_; }
    // "audio/midi", "audio/x-wav", "audio/mpeg", "audio/ogg" for types 1-4, else empty.
    virtual StringRef getContentType();
    virtual bool getFlag() { return flag_ != 0; }
    virtual std::int32_t getSize() { return size_; }
    virtual void setSize(std::int32_t n) { size_ = n; }

private:
    std::int32_t id_;
    std::int32_t mediaType_;
    std::int32_t soundClass_;
    std::int32_t priority_;
    std::int8_t repeat_;
    std::int8_t flag_;
    std::int32_t dataOwner_;
    std::int32_t dataOffset_;
    std::int32_t size_ = 0;
};

}  // namespace gild
