#include "game/screens/PopupPages.h"

#include "game/frame/CampaignProgress.h"
#include "game/frame/FixedTexts.h"
#include "game/frame/MenuWidgets.h"
#include "game/frame/PresentationStatics.h"
#include "game/screens/MenuPageKit.h"
#include "game/screens/PageLinks.h"
#include "game/screens/PageWidgets.h"
#include "game/screens/ScreenLinks.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/Markup.h"
#include "game/ui/MenuEffects.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextTable.h"
#include "game/ui/Viewport.h"

namespace gild {

namespace {

constexpr std::int32_t kTopCentre = 17, kBottomCentre = 33;
constexpr std::int32_t kToolTypes = 8;

void textIn(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t font, std::int32_t textId) {
    LayoutPair area = LayoutPair::at(x, y, w, h);
    pushViewportAt(area.size, area.position);
    drawTextAnchored(font, getText(textId), kTopCentre);
    popViewport();
}

// The arrow's picture sits in a small box by the screen's side; the pointer is taken on the
// larger world-arrow rectangle around it.
void toolArrow(LayoutPair image, LayoutPair target, std::int32_t step, std::int32_t direction) {
    pushViewportAt(target.size, target.position);
    std::int32_t bits = hitTestButton(target, target, false, false, false, true, 15);
    popViewport();
    if (bits & 2) screenLinks().cycleTool(step);
    pushViewportAt(image.size, image.position);
    paintScrollArrow(direction, (bits & 1) != 0, true);
    popViewport();
}

// The current screen's text panel in the tiled white box.
void paintPopupBox(bool tailVariant) {
    paintTiledBorder(popupBoxArea, tailVariant ? 1 : 0, true);
    paintDialogBox(LayoutPair{}, LayoutPair{}, LayoutPair{}, false);
    paintSoftKeyBar();
}

}  // namespace

void paintToolPage() {
    paintPlayBackdrop();
    std::int32_t tool = screenLinks().selectedTool();
    textIn(toolHeadingLeft, toolHeadingTop, toolHeadingWidth, 2 * toolHeadingHalfHeight, 1, kToolPageHeading);
    if (tool >= 0 && tool < kToolTypes) {
        std::int32_t nameTop = layoutHeight >= 480 ? toolNameTop : toolNameTop - fontHeight(0) / 8;
        textIn(toolNameLeft, nameTop, toolNameWidth, 2 * toolNameHalfHeight, 0, kFirstToolName + tool);
        textIn(toolInfoLeft, toolInfoTop, toolInfoWidth, 2 * toolInfoHalfHeight, 1, kFirstToolInfo + tool);
    } else {
        // No tool in hand yet (the training hands the first one over later): the tool tip says how
        // a tool is taken and used, where a name before the first tool would name the heading.
        LayoutPair area = LayoutPair::at(toolInfoLeft, toolInfoTop, toolInfoWidth, 2 * toolInfoHalfHeight);
        pushViewportAt(area.size, area.position);
        drawWrappedText(frameGraphics.ref(), 0, viewportWidth, viewportHeight, getText(kToolTipText), 1, 1, kTopCentre);
        popViewport();
    }
    if ((allowedToolMask & (allowedToolMask - 1)) != 0) {
        toolArrow(toolLeftArrowArea, worldLeftArrow, -1, 8);
        toolArrow(toolRightArrowArea, worldRightArrow, 1, 2);
    }
}

void paintNewToolPopup() {
    paintPlainMenuBackdrop();
    if (toolUnlockFlags & 1) {
        std::int32_t tool = 0;
        while (tool < 31 && !(newToolMask >> tool & 1)) ++tool;
        if (newToolMask == 0) tool = 0;
        paintTextPanel(getText(kNewToolTitle), 1);
        std::int32_t vw = viewportWidth, vh = viewportHeight;
        pageLinks().paintToolActor(tool, vw / 2, vh / 2 + 24);
        drawText(0, getText(kFirstToolName + tool), vw / 2, vh / 2 - 32, kBottomCentre);
        drawText(1, getText(kFirstToolInfo + tool), vw / 2, vh / 2 + 32, kTopCentre);
    }
    paintSoftKeyBar();
}

void paintTopicPopup(bool side) {
    paintTopicBackdrop();
    paintPopupBox(side);
}

void paintCentredPopup() {
    paintMenuBackdrop(true);
    paintCentreFigure(0);
    paintPopupBox(false);
}

}  // namespace gild
