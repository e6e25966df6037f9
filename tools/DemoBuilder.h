#pragma once
// Builds the demo folder (gild.res and gild.cfg) from a content folder.
//
// content/pack.txt lists the pack, one entry a line: `<kind> <entry name> <source file>`, the
// source relative to the content folder; blank lines and lines starting with '#' are skipped.
// Without pack.txt every file under content/res/ goes in as a raw entry named by its relative path.
// content/gild.cfg is the source of the properties file.

#include <filesystem>
#include <string>

#include "tools/PackWriter.h"

namespace gild::tools {

bool buildPack(const std::filesystem::path& content, ResourcePackWriter& pack, std::string& error);
bool buildDemo(const std::filesystem::path& content, const std::filesystem::path& out, std::string& error);

}  // namespace gild::tools
