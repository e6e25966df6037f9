#pragma once
// The start of the game put into the frame's hooks: the content loader with the step loaders of
// the toolkit, the sound and gameplay, the start-up steps, the splash sequence, the load tasks, the
// text panels of the pages, game preparation and the language screen's actions.

#include <vector>

#include "runtime/String.h"

namespace gild {

void wireStartup();

// Every resource the game reads from its pack: the database, the text file of each offered
// language, the fonts, the outfits, the images, the text-fit list, the five level packs, the
// sounds and the splash pictures. Asked at start-up, once the properties are read.
std::vector<StringRef> gamePackResources();

}  // namespace gild
