#pragma once
// What the screen actions reach in sound and gameplay. Those parts sit beside the screens, so the
// program installs each operation here when it starts (game/GameWiring.cpp); until then a call
// stops the program naming the operation. Tests install their own.

#include <cstdint>

#include "game/frame/Hook.h"

namespace gild {

struct ScreenLinks {
    // Sound: music cues and the player's switches.
    Hook<void()> stopMusic{"Sound.stopMusic"};
    Hook<void(bool variant)> playMenuMusic{"Sound.playMenuMusic"};
    Hook<void()> playWorldMusic{"Sound.playWorldMusic"};
    Hook<void()> playLevelMusic{"Sound.playLevelMusic"};
    Hook<void(std::int32_t track)> queueMusic{"Sound.queueMusic"};
    Hook<void()> toggleMusic{"Sound.toggleMusic"};
    Hook<void()> toggleEffects{"Sound.toggleEffects"};
    Hook<void()> applySoundSettings{"Sound.applySoundSettings"};
    // The music statics the cues above keep: a track has been started; the level's last choice.
    Hook<void(bool running)> setMusicRunning{"Sound.setMusicRunning"};
    Hook<void(std::int32_t choice)> setLevelMusicChoice{"Sound.setLevelMusicChoice"};

    // Gameplay: the level's state and its one tick.
    Hook<void()> resetLevelState{"Gameplay.resetLevelState"};
    Hook<void()> playTick{"Gameplay.playTick"};
    Hook<std::int32_t(std::int32_t step)> cycleTool{"Gameplay.cycleTool"};
    Hook<std::int32_t()> playMessage{"Gameplay.playMessage"};
    Hook<void(std::int32_t text)> setPlayMessage{"Gameplay.setPlayMessage"};
    Hook<bool()> guideCaught{"Gameplay.guideCaught"};
    Hook<std::int32_t()> hintText{"Gameplay.hintText"};
    Hook<std::int32_t()> selectedTool{"Gameplay.selectedTool"};
    Hook<void(std::int32_t tool)> setSelectedTool{"Gameplay.setSelectedTool"};
    // The low four bits of the player object's facing word.
    Hook<void(std::int32_t directions)> setPlayerFacing{"Gameplay.setPlayerFacing"};
    Hook<void(std::int32_t directions)> setPlayerPose{"Gameplay.setPlayerPose"};
    Hook<void(bool shown)> setHudShown{"Gameplay.setHudShown"};
    Hook<void(std::int32_t position)> setHudSlide{"Gameplay.setHudSlide"};
    Hook<void(std::int32_t ms)> setPauseTime{"Gameplay.setPauseTime"};

    void clearAll() { *this = ScreenLinks{}; }
};

ScreenLinks& screenLinks();

}  // namespace gild
