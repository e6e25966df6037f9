#pragma once
// The kinds of content the pack builder knows. Each kind turns one source file into the bytes of
// one pack entry; a new format is one function and one row in the table of ContentKinds.cpp.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "tools/PackWriter.h"

namespace gild::tools {

// Fills `out` from `source`; on failure returns false with a message in `error`.
using EntryBuilder = bool (*)(const std::filesystem::path& source, Bytes& out, std::string& error);

struct ContentKind {
    const char* name;
    EntryBuilder build;
};

std::span<const ContentKind> contentKinds();
const ContentKind* findContentKind(std::string_view name);

// The kinds themselves.
bool buildRawEntry(const std::filesystem::path& source, Bytes& out, std::string& error);

}  // namespace gild::tools
