#pragma once
// Calls from the campaign and session code up into the sound and gameplay layers (the screen
// engine's conditions and element rebuild go through GameHooks.h). Those layers sit above this one, so each installs its operation here when it starts; until it has,
// reaching one stops the program naming the missing operation. Tests install their own.

#include <cstdint>
#include <functional>
#include <utility>

#include "runtime/Missing.h"

namespace gild {

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> {
public:
    explicit Hook(const char* name) : name_(name) {}
    void install(std::function<R(Args...)> operation) { operation_ = std::move(operation); }
    void clear() { operation_ = nullptr; }
    bool installed() const { return static_cast<bool>(operation_); }
    R operator()(Args... args) const {
        if (!operation_) missing(name_);
        return operation_(args...);
    }

private:
    const char* name_;
    std::function<R(Args...)> operation_;
};

struct LayerHooks {
    // Sound: levels and switches per class (0 effects, 1 music), effects and the level-end jingle.
    Hook<void(std::int32_t level, std::int32_t soundClass)> setSoundClassLevel{"Sound.setSoundClassLevel"};
    Hook<void(bool on, std::int32_t soundClass)> setSoundClassEnabled{"Sound.setSoundClassEnabled"};
    Hook<void(std::int32_t id, std::int32_t volume)> queueEffect{"Sound.queueEffect"};
    Hook<void()> playLevelEndMusic{"Sound.playLevelEndMusic"};
    // Gameplay: the in-game message box.
    Hook<void(std::int32_t text)> showMessage{"Gameplay.showMessage"};

    void clearAll() {
        setSoundClassLevel.clear();
        setSoundClassEnabled.clear();
        queueEffect.clear();
        playLevelEndMusic.clear();
        showMessage.clear();
    }
};

LayerHooks& layerHooks();

}  // namespace gild
