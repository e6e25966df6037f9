/*
 * Holds the facts of one sound and maps its media type to a file extension and a content type. The
 * values are fixed at construction except the size, which stays 0 until a reader of the data sets
 * it.
 */
#include "game/sound/SoundResource.h"

namespace gild {

SoundResource::SoundResource(std::int32_t id, std::int32_t soundClass, std::int32_t mediaType, std::int32_t priority,
                             bool repeat, bool flag, std::int32_t dataOwner, std::int32_t dataOffset)
    : id_(id),
      mediaType_(mediaType),
      soundClass_(soundClass),
      priority_(priority),
      repeat_(repeat ? 1 : 0),
      flag_(flag ? 1 : 0),
      dataOwner_(dataOwner),
      dataOffset_(dataOffset) {}

bool SoundResource::isInstance(ClassId id) { return id == kClassId || id == kInterfaceId || id == classid::Object; }

void* SoundResource::castTo(ClassId id) {
    // Both ids answer the same pointer, as the interface has no base class of its own here.
    if (id == kClassId || id == kInterfaceId) return this;
    if (id == classid::Object) return static_cast<Object*>(this);
    return nullptr;
}

StringRef SoundResource::getExtension() {
    switch (mediaType_) {
        case kMidi: return String::fromLiteral(u".mid");
        case kWav: return String::fromLiteral(u".wav");
        case kMp3: return String::fromLiteral(u".mp3");
        case kOgg: return String::fromLiteral(u".ogg");
        default: return nullptr;
    }
}

StringRef SoundResource::getContentType() {
    switch (mediaType_) {
        case kMidi: return String::fromLiteral(u"audio/midi");
        case kWav: return String::fromLiteral(u"audio/x-wav");
        case kMp3: return String::fromLiteral(u"audio/mpeg");
        case kOgg: return String::fromLiteral(u"audio/ogg");
        // For an unknown type the content type is empty, and a channel that finds it empty makes
        // no player.
        default: return nullptr;
    }
}

}  // namespace gild
