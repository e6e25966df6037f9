#pragma once
// Classes the game's statics refer to before their operations exist. Only their layout (a shared
// Object base at the end) is fixed here, so that references to them count and release correctly;
// each class takes its operations, and its own header, when its part of the game is built.

#include "runtime/Object.h"

namespace gild {

// A page of word-wrapped text. The class lives with the text drawing (game/ui/TextPanel.h); the
// statics here only hold references to it, which reach its Object part through this routine. Only
// that code makes panels, and it fills textPanelObjectPart before the first one exists.
class TextPanel;
extern Object* (*textPanelObjectPart)(TextPanel* panel);
inline Object* objectPart(TextPanel* panel) { return textPanelObjectPart(panel); }

}  // namespace gild
