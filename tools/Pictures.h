#pragma once
// Title pictures (the splash screens), drawn at build time from a short description:
//   size <w> <h>            the picture's size
//   sky <#top> <#bottom>    a vertical gradient behind everything
//   ground <#colour>        the land along the bottom third
//   motif moon|tower|coins|gate   the one thing in the middle
//   face <TrueType file>    the face of the texts
//   title <text>            a large line across the upper half
//   subtitle <text>         a small line under it

#include <filesystem>
#include <string>
#include <string_view>

#include "tools/PackWriter.h"

namespace gild::tools {

bool drawPicture(std::string_view description, Bytes& png, std::string& error);
bool buildPictureEntry(const std::filesystem::path& source, Bytes& out, std::string& error);

}  // namespace gild::tools
