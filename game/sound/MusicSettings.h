#pragma once
// What music plays (menu tracks, world music, the alarm, the level-end jingles) and the player's
// sound switches. Everything here only queues sound commands or switches sound classes.
//
// Tracks: 15 and 16 menu music, 17-20 worlds 0-3, 21 alarm, 22 and 23 the level-end jingles,
// 24 the training level. Effects: 0 the click, 2-4 and 5-6 the two sets of pick-up sounds.

#include <cstdint>
#include <functional>

namespace gild {

// Set when a track has been queued here, cleared when a stop of music has been queued here.
extern std::int8_t musicRunning;
// The last choice of playLevelMusic: 1 alarm music, 0 world music. The level reset clears it.
extern std::int8_t levelMusicChoice;

// The level's outcome and the chosen world are the frame's statics (caughtFlag,
// challengeCaughtFlag, escapedFlag, bonusTakenFlag, selectedWorld, ChallengeMode); the switches
// set the frame's settingsChanged and ask it for a repaint. The rest of the game state read here
// belongs to gameplay and the screen actions, which install their readers at start.
struct SoundGameLinks {
    std::function<bool()> timeUp;
    std::function<bool()> chaseFlag;
    std::function<std::int32_t()> swingAngle;  // 0x7FFFFFFF while no sweep swing runs
    std::function<std::int32_t()> playState;   // 2 while a level is paused
};
// The links in use; until installed, each stops the program naming what is missing.
SoundGameLinks& soundGameLinks();
// Installs the given readers; those left empty stay the missing ones.
void installSoundGameLinks(SoundGameLinks links);

void stopMusic();
void playMenuMusic(bool variant);
void playLevelEndMusic();
// Every play tick: world music, or the alarm while a guard chases or the time is up.
void playLevelMusic();
void playWorldMusic();
// A pick-up sound at random; the game generator is drawn even when sound is off.
void playRandomSound(bool alternative);
// All sound off when any class is on, else music and effects on.
void applySoundSettings();
void toggleMusic();
void toggleEffects();
// The answers to the sound prompt: music, then effects, switched on or off.
void enableSound();
void disableSound();

}  // namespace gild
