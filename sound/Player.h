#pragma once
// The runtime's media player: made by the player factory, prepared, started and stopped by the
// sound channels, and asked for samples by the audio device's mixer while it holds the device's
// one source slot.

#include <cstdint>

#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

class Player : public virtual Object {
public:
    static constexpr std::int32_t UNREALIZED = 0;
    static constexpr std::int32_t REALIZED = 100;  // also after stop
    static constexpr std::int32_t STARTED = 400;

    // The player's VolumeControl for "VolumeControl" (a control, as MIDP hands them out), else empty.
    virtual Ref<Object> getControl(StringRef name) = 0;
    virtual void close() = 0;
    virtual std::int64_t getDuration() = 0;
    virtual std::int64_t getMediaTime() = 0;
    virtual std::int32_t getState() = 0;
    virtual void prefetch() = 0;
    virtual void realize() = 0;
    virtual void setLoopCount(std::int32_t count) = 0;
    virtual std::int64_t setMediaTime(std::int64_t time) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Adds this pass's samples to the first entries of the mixer's accumulator.
    virtual std::int32_t render(std::int32_t count, std::int32_t* accumulator) = 0;
};

}  // namespace gild
