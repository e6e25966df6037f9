#pragma once
// What the content loader, the start-up steps, the splash sequence, the load tasks and the game
// preparation call in the layers above the frame: the toolkit's loaders and drawing, the sound
// loaders and gameplay. The program installs them at start (game/StartupWiring.cpp); until one is
// installed, reaching it stops the program naming it. Tests install their own.

#include <cstdint>

#include "game/frame/LayerHooks.h"
#include "graphics/Image.h"
#include "runtime/Object.h"
#include "runtime/String.h"

namespace gild {

class Image;

struct StartupHooks {
    // Presentation toolkit: the step loaders of images and texts.
    Hook<std::int32_t()> countImagesToLoad{"ImagePack.countImagesToLoad"};
    Hook<std::int32_t()> imageLoadStep{"ImagePack.imageLoadStep"};
    Hook<std::int32_t()> countTextsToLoad{"TextTable.countTextsToLoad"};
    Hook<void()> openTextFile{"TextTable.openTextFile"};
    Hook<std::int32_t()> loadNextText{"TextTable.loadNextText"};
    // The start-up steps.
    Hook<std::int32_t()> initLanguage{"Languages.initLanguage"};
    Hook<void()> loadFonts{"FontFile.loadFonts"};
    Hook<void()> loadSprites{"Sprites.loadSprites"};
    Hook<void()> loadTextIndex{"TextTable.loadTextIndex"};
    Hook<void(std::int32_t slot, std::int32_t rgb)> defineSystemFont{"FontFile.defineSystemFont"};
    // Images and drawing.
    Hook<Ref<Image>(StringRef path)> loadImage{"Viewport.loadImage"};
    Hook<bool(std::int32_t sprite)> isSpriteLoaded{"Sprites.spriteImage"};
    Hook<void(std::int32_t sprite, std::int32_t x, std::int32_t y)> drawSpriteAt{"Sprites.drawSpriteAt"};
    Hook<void(std::int32_t font, StringRef text, std::int32_t x, std::int32_t y, std::int32_t anchor)> drawText{
        "TextDrawing.drawText"};
    // Menu effects and the soft-key bar of the interface kit.
    Hook<void()> createSparkles{"MenuEffects.createSparkles"};
    Hook<void()> paintPlainMenuBackdrop{"MenuPageKit.paintPlainMenuBackdrop"};
    Hook<bool()> paintSoftKeyBar{"InterfaceKit.paintSoftKeyBar"};
    // Sound: the step loaders.
    Hook<std::int32_t()> countSoundsToLoad{"Sound.countSoundsToLoad"};
    Hook<void()> openAudioPack{"Sound.openAudioPack"};
    Hook<std::int32_t()> loadNextSound{"Sound.loadNextSound"};
    // Gameplay.
    Hook<void()> loadLevel{"Gameplay.loadLevel"};
    Hook<void()> initDungeonView{"Gameplay.initDungeonView"};
    Hook<void()> readCodeSwitch{"Gameplay.readCodeSwitch"};
    // The object table's free-slot hint and object count.
    Hook<void()> resetObjectCounters{"Gameplay.resetObjectCounters"};
};

StartupHooks& startupHooks();
// Empties every entry (tests).
void resetStartupHooks();

}  // namespace gild
