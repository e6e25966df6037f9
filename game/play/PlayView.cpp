#include "game/play/PlayView.h"

#include "runtime/Missing.h"

namespace gild {

std::int32_t fixedToPixels(std::int32_t v) {
    std::int64_t p = static_cast<std::int64_t>(v) * 3;
    return static_cast<std::int32_t>(v < 0 ? -((-p) >> 12) : p >> 12);
}

std::int32_t pixelsToFixed(std::int32_t p) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(p) * 4096 + 2) / 3);
}

namespace {

std::int32_t clampTarget(std::int32_t t, std::int32_t low, std::int32_t high) {
    if (t > high) t = high;
    if (t < low) t = low;
    return t;
}

// The distance times c overflows 32 bits on wide maps.
std::int32_t approach(std::int32_t at, std::int32_t target, std::int32_t c) {
    std::int64_t step = ((static_cast<std::int64_t>(at) - target) * c) >> 8;
    return static_cast<std::int32_t>(at - step);
}

}  // namespace

void updateCamera(std::int32_t tx, std::int32_t ty, std::int32_t c) {
    tx = clampTarget(tx, playView.cameraMinX, level.mapExtentX);
    ty = clampTarget(ty, playView.cameraMinY, level.mapExtentY);
    playView.cameraX = approach(playView.cameraX, tx, c);
    playView.cameraY = approach(playView.cameraY, ty, c);
    playView.viewOriginX = fixedToPixels(playView.cameraX) - playView.width / 2;
    playView.viewOriginY = fixedToPixels(playView.cameraY) - playView.height / 2;
}

void requestFullRedraw() {
    playView.fullRedraw = true;
    playView.viewChanged = true;
}

void markCellDirty(std::int32_t, std::int32_t, bool, bool) {
    if (playView.viewColumns == 0 || playView.viewRows == 0) return;
    missing("markCellDirty");
}

void drawCell(Ref<Graphics>, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    missing("PlayView.drawCell");
}

void drawTileWindow(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    if (playView.viewColumns == 0 || playView.viewRows == 0) return;
    missing("drawTileWindow");
}

}  // namespace gild
