#include "game/frame/KeyInput.h"

#include "game/frame/GameStatics.h"

namespace gild {

std::int64_t actionsHeld = 0;

namespace {
constexpr std::int32_t kDirectionActions[5] = {1, 6, 2, 5, 8};

bool isKeyHeld(std::int32_t code) {
    if (!keysHeld || code < -255 || code > 255) return false;
    std::int32_t byte = (code >> 3) & 63;
    return ((*keysHeld.get())[byte] & (1 << (code & 7))) != 0;
}
}  // namespace

bool isDirectionHeld(std::int32_t d) {
    std::int32_t action = kDirectionActions[d < 0 ? 4 : d > 4 ? 4 : d];
    return ((actionsHeld >> action) & 1) != 0 || isKeyHeld(action);
}

std::int32_t pressedDirections(std::int32_t mode) {
    if (mode != 0 && mode != 2) return isDirectionHeld(4) ? 1 : 0;
    std::int32_t bits = 0;
    if (isDirectionHeld(0)) bits |= 1;
    if (isDirectionHeld(3)) bits |= 2;
    if (isDirectionHeld(1)) bits |= 4;
    if (isDirectionHeld(2)) bits |= 8;
    return bits;
}

void clearKeyState() {
    actionsHeld = 0;
    if (!keysHeld) return;
    for (std::int32_t i = 0; i < keysHeld->length; ++i) (*keysHeld.get())[i] = 0;
}

std::int32_t stepIndex(std::int32_t index, std::int32_t count) {
    if (count <= 0) return index;
    std::int32_t dirs = pressedDirections(0);
    std::int32_t delta = ((dirs & 4) != 0 ? 1 : 0) - ((dirs & 1) != 0 ? 1 : 0);
    if (delta == 0) return index;
    std::int64_t n = static_cast<std::int64_t>(index) + delta;
    if (n < 0) {
        n = count - 1;
    } else if (n > count - 1) {
        n = 0;
    }
    clearKeyState();
    return static_cast<std::int32_t>(n);
}

}  // namespace gild
