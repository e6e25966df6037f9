/*
 * Fills the frame's presentation hooks with the toolkit's functions, so that code which knows just
 * the hook table can draw, measure text and run the debug views. In the other direction it owns
 * the one KitLinks table, through which the kit calls parts that sit above it. Both tables hold
 * callables that are looked up at the time of the call, so a later assignment replaces an earlier
 * one.
 */
#include "game/ui/KitLinks.h"

#include "game/frame/GameHooks.h"
#include "game/ui/FontFile.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/Languages.h"
#include "game/ui/Markup.h"
#include "game/ui/TextDrawing.h"
#include "game/ui/TextPanel.h"
#include "game/ui/TextTable.h"
#include "game/ui/Viewport.h"
#include "game/ui/MenuEffects.h"
#include "game/ui/TextFitCheck.h"

namespace gild {

// Built on the first call, so it does not depend on the start order of other statics; callers
// share this one object.
KitLinks& kitLinks() {
    static KitLinks links;
    return links;
}

void wireToolkit() {
    PresentationHooks& p = gameHooks().presentation;
    p.initTextPanelStatics = TextPanel::initStatics;
    p.releaseTextPanelStatics = TextPanel::releaseStatics;
    p.beginPaint = beginPaint;
    p.endPaint = endPaint;
    p.pushViewport = pushViewport;
    p.popViewport = popViewport;
    p.clearViewport = clearViewport;
    // The lambda reads the variable at each call; storing its value here would freeze the size at
    // wiring time.
    p.viewportWidth = [] { return viewportWidth; };
    p.viewportHeight = [] { return viewportHeight; };
    p.viewportOriginX = [] { return viewportOriginX; };
    p.viewportOriginY = [] { return viewportOriginY; };
    p.builtInText = builtInText;
    p.getUiText = getUiText;
    p.drawTextAnchored = [](std::int32_t font, StringRef text, std::int32_t anchor) {
        return drawTextAnchored(font, text, anchor);
    };
    p.textWidth = [](std::int32_t font, StringRef text) { return textWidth(font, text); };
    p.fontHeight = fontHeight;
    p.drawTextPanel = [](Ref<Graphics> g, std::int32_t y, std::int32_t w, std::int32_t h, StringRef text,
                         std::int32_t headingFont, std::int32_t bodyFont, std::int32_t anchor) {
        // The reference is the lambda's own by-value parameter, so it can be moved on.
        drawTextPanel(std::move(g), y, w, h, text, headingFont, bodyFont, anchor);
    };
    p.languageName = languageName;
    p.toggleTestBanner = toggleTestBanner;
    p.stepFontViewer = stepFontViewer;
    p.paintFontViewer = paintFontViewer;
    p.runTextCheck = runTextCheck;
    p.hasTextCheckReport = hasTextCheckReport;
    p.dropTextCheckReport = dropTextCheckReport;
    p.paintTextCheck = paintTextCheck;
    p.refreshPlayView = refreshPlayView;
    registerCondition(29, titleSlideDone);
}

}  // namespace gild
