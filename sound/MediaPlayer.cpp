/*
 * Keeps the state, loop count and source slot for the concrete players and picks which one to
 * create. Starting a player claims the device's slot only if it is empty; otherwise the player
 * reports STARTED but is not mixed, and nothing here retries the claim. Stopping or destroying a
 * player empties the slot only if that player holds it.
 */
#include "sound/MediaPlayer.h"

#include "sound/AudioDevice.h"
#include "sound/OggPlayer.h"
#include "sound/WavPlayer.h"

namespace gild {

MediaPlayer::~MediaPlayer() {
    AudioDevice* device = AudioDevice::getInstance();
    if (device != nullptr && device->source == this) device->source = nullptr;
}

Ref<Object> MediaPlayer::getControl(StringRef name) {
    if (name && name->equalsLiteral(u"VolumeControl")) return Ref<Object>(volume_.get());
    return nullptr;
}

void MediaPlayer::realize() {
    if (!volume_) volume_ = new VolumeControl(this);
}

void MediaPlayer::start() {
    state_ = STARTED;
    AudioDevice* device = AudioDevice::getInstance();
    if (device != nullptr && device->source == nullptr) device->source = this;
}

void MediaPlayer::stop() {
    state_ = REALIZED;
    AudioDevice* device = AudioDevice::getInstance();
    if (device != nullptr && device->source == this) device->source = nullptr;
}

// The count is the number of times the data plays: with 2, the first end leaves 1 and goes on, the
// second leaves 0 and stops. A count of 0 also stops at the first end.
bool MediaPlayer::endOfData() {
    if (loopCount_ > 0) --loopCount_;
    if (loopCount_ == 0) {
        stop();
        return false;
    }
    return true;
}

std::int32_t readUpTo(InputStream& in, ByteArray& target, std::int32_t wanted) {
    std::int32_t sum = 0;
    while (sum < wanted) {
        std::int32_t got = in.read(Ref<ByteArray>(&target), sum, wanted - sum);
        if (got <= 0) break;
        sum += got;
    }
    return sum;
}

Ref<Player> createPlayer(Ref<InputStream> stream, StringRef contentType) {
    bool ogg = contentType && contentType->view().ends_with(u"audio/ogg");
    if (ogg) return Ref<Player>(new OggPlayer(std::move(stream)));
    return Ref<Player>(new WavPlayer(std::move(stream)));
}

}  // namespace gild
