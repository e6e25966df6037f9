#pragma once
// Classes the game's statics refer to before their operations exist. Only their layout (a shared
// Object base at the end) is fixed here, so that references to them count and release correctly;
// each class takes its operations, and its own header, when its part of the game is built.

#include "runtime/Object.h"

namespace gild {

// A page of word-wrapped text.
class TextPanel : public virtual Object {};

// The channel that plays one sound.
class SoundPlayer : public virtual Object {};

}  // namespace gild
