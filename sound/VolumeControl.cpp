/*
 * Turns a player's level and mute flag into a waveOut volume word and sends it to the shared
 * device.
 */
#include "sound/VolumeControl.h"

#include <algorithm>

#include "platform/WaveOut.h"
#include "sound/AudioDevice.h"

namespace gild {

// Expects 0..100, so the sum fits 16 bits: level 50 gives 8191 + 0xC000 = 0xDFFF, repeated in both
// halves.
std::uint32_t VolumeControl::deviceVolume(std::int32_t level) {
    auto v = static_cast<std::uint32_t>(level * 0x3FFF / 100 + 0xC000);
    return v | v << 16;
}

std::int32_t VolumeControl::setLevel(std::int32_t level) {
    level_ = std::clamp(level, 0, 100);
    applyToDevice();
    return level_;
}

void VolumeControl::setMute(bool muted) {
    muted_ = muted;
    applyToDevice();
}

void VolumeControl::applyToDevice() {
    if (player_ == nullptr) return;
    if (AudioDevice* device = AudioDevice::getInstance()) ce::waveOutSetVolume(device->handle(), deviceVolume(getLevel()));
}

}  // namespace gild
