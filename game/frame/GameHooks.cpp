/*
 * Keeps one table of callbacks for the whole process, created on first use and never destroyed.
 * The register functions silently ignore numbers outside their range, and registering a number
 * again replaces its callback.
 */
#include "game/frame/GameHooks.h"

#include <string>

#include "runtime/Missing.h"

namespace gild {

GameHooks& gameHooks() {
    static GameHooks* hooks = new GameHooks();
    return *hooks;
}

// Assigns in place, so references from gameHooks stay valid while every entry becomes empty.
void resetGameHooks() { gameHooks() = GameHooks(); }

void registerPainter(std::int32_t screen, std::function<void()> painter) {
    // Painters are stored from index 0, so screen 1 uses slot 0; actions and conditions use their
    // own number.
    if (screen >= 1 && screen <= kPaintedScreens) gameHooks().painters[screen - 1] = std::move(painter);
}

void registerAction(std::int32_t action, std::function<std::int32_t()> body) {
    if (action >= 1 && action <= kActionCount) gameHooks().actions[action] = std::move(body);
}

void registerCondition(std::int32_t condition, std::function<bool()> body) {
    if (condition >= 1 && condition <= kConditionCount) gameHooks().conditions[condition] = std::move(body);
}

void missingHook(const char* name) { missing(name); }

void missingNumbered(const char* name, std::int32_t number) {
    // The message outlives nothing: missing stops the program.
    static std::string message;
    message = std::string(name) + " " + std::to_string(number);
    missing(message.c_str());
}

}  // namespace gild
