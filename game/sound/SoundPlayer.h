#pragma once
// A sound channel: the game's handle on one sound of the sound table. It keeps the game's own
// view of the sound (stopped, playing, paused), its volumes and start time, and drives one media
// player. SoundPlayer is what the sound queue works with; MmapiAudioPlayer is the one concrete
// channel, over the media players.

#include <cstdint>

#include "game/sound/SoundResource.h"
#include "runtime/Object.h"
#include "runtime/String.h"
#include "sound/Player.h"

namespace gild {

class SoundPlayer : public virtual Object {
public:
    static constexpr ClassId kClassId = classid::GameBase + 0x44;

    // Channel states.
    static constexpr std::int32_t kStopped = 0;
    static constexpr std::int32_t kPlaying = 2;
    static constexpr std::int32_t kPaused = 4;

    bool isInstance(ClassId id) override;
    void* castTo(ClassId id) override;

    // The player operations the concrete channel supplies.
    virtual std::int32_t getMasterVolume() = 0;
    virtual void stopIfPlayer() = 0;
    virtual std::int64_t getMediaTime() = 0;
    virtual void setLevel(std::int32_t level) = 0;
    virtual bool isStarted() = 0;
    virtual void stopPlayer() = 0;
    virtual Ref<Player> getPlayer() = 0;
    virtual bool restart(std::int32_t volume) = 0;
    virtual std::int64_t getDuration() = 0;
    virtual void closePlayer() = 0;
    virtual void createFromSoundBank() = 0;
    virtual void createFromResourcePack() = 0;

    // Takes the sound (closing the old player first) and makes its player.
    void load(Ref<SoundResource> sound);
    bool play(std::int32_t parameter, std::int32_t volume);
    void stop();
    // A repeating sound of a class other than effects keeps its place to be resumed; others stop.
    void pause();
    void resume();
    void setVolume(std::int32_t parameter, std::int32_t volume);
    void applyVolume(std::int32_t volume);
    // Counts as playing for the queue: paused, or a repeating sound not stopped, or a started player.
    bool isPlaying();
    std::int32_t activePriority();
    Ref<SoundResource> getResource() { return sound; }

    Ref<SoundResource> sound;
    std::int32_t state = kStopped;
    std::int32_t volume = 0;
    std::int32_t startTime = 0;
    std::int32_t parameter = 0;
    std::int32_t requestedVolume = 0;

protected:
    SoundPlayer() = default;
};

// Events from players would arrive here; no player sends any.
class PlayerListener {
public:
    virtual void playerUpdate(Ref<Player> player, StringRef event, Ref<Object> data) = 0;

protected:
    ~PlayerListener() = default;
};

class MmapiAudioPlayer : public SoundPlayer, public PlayerListener {
public:
    static constexpr ClassId kClassId = classid::GameBase + 0x64;

    static Ref<MmapiAudioPlayer> construct() { return new MmapiAudioPlayer(); }

    bool isInstance(ClassId id) override;
    void* castTo(ClassId id) override;

    std::int32_t getMasterVolume() override { return 100; }
    void stopIfPlayer() override;
    std::int64_t getMediaTime() override;
    void setLevel(std::int32_t level) override;
    bool isStarted() override;
    void stopPlayer() override;
    Ref<Player> getPlayer() override { return player; }
    bool restart(std::int32_t volume) override;
    std::int64_t getDuration() override;
    void closePlayer() override;
    void createFromSoundBank() override;
    void createFromResourcePack() override;
    void playerUpdate(Ref<Player>, StringRef, Ref<Object>) override {}

    Ref<Player> player;

private:
    MmapiAudioPlayer() = default;
    // The prepared player over the sound's data, or empty when there is none.
    void createFrom(Ref<ByteArray> data);
};

}  // namespace gild
