#pragma once
// A player's volume: a level 0..100 and a mute flag. The device has one volume for everything it
// plays, so the last level set wins for every sound; level 0 is three quarters of full volume,
// never silence.

#include <cstdint>

#include "runtime/Object.h"

namespace gild {

class Player;

class VolumeControl : public Object {
public:
    explicit VolumeControl(Player* player) : player_(player) {}

    // 0 while muted, else the level.
    virtual std::int32_t getLevel() { return muted_ ? 0 : level_; }
    virtual bool isMuted() { return muted_; }
    // Clamps to 0..100, stores, and sets the device volume; answers the stored level.
    virtual std::int32_t setLevel(std::int32_t level);
    virtual void setMute(bool muted);

    // The waveOut volume word (both channels) for a level.
    static std::uint32_t deviceVolume(std::int32_t level);

private:
    void applyToDevice();

    Player* player_;  // not counted: only tested for presence
    std::int32_t level_ = 0;
    bool muted_ = false;
};

}  // namespace gild
