#include "game/frame/LayerHooks.h"

namespace gild {

LayerHooks& layerHooks() {
    static LayerHooks* hooks = new LayerHooks();  // outlives every static that might call it
    return *hooks;
}

}  // namespace gild
