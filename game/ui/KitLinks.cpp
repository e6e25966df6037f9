#include "game/ui/KitLinks.h"

#include "game/frame/GameHooks.h"
#include "game/ui/InterfaceKit.h"
#include "game/ui/MenuEffects.h"
#include "game/ui/TextFitCheck.h"

namespace gild {

KitLinks& kitLinks() {
    static KitLinks links;
    return links;
}

void wireToolkit() {
    PresentationHooks& p = gameHooks().presentation;
    p.runTextCheck = runTextCheck;
    p.hasTextCheckReport = hasTextCheckReport;
    p.dropTextCheckReport = dropTextCheckReport;
    p.paintTextCheck = paintTextCheck;
    p.refreshPlayView = refreshPlayView;
    registerCondition(29, titleSlideDone);
}

}  // namespace gild
