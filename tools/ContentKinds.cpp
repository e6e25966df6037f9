/*
 * Maps the kind word of a pack line to the function that builds its bytes, by a linear search of
 * one fixed table, and supplies the plainest builder, which copies a file unchanged.
 */
#include "tools/ContentKinds.h"

#include "tools/LevelWriter.h"
#include "tools/FontWriter.h"
#include "tools/OutfitWriter.h"
#include "tools/Pictures.h"
#include "tools/TextCheckWriter.h"
#include "tools/TextFileWriter.h"
#include "tools/audio/AudioWriter.h"
#include "tools/db/DatabaseWriter.h"

namespace gild::tools {

namespace {
// One row per kind, as named in the first column of pack.txt.
constexpr ContentKind kKinds[] = {
    {"raw", buildRawEntry},
    {"dbmeta", buildDatabaseSchemaEntry},
    {"db", buildDatabaseBaseEntry},
    {"dbgame", buildDatabaseGameEntry},
    {"levels", buildLevelsEntry},
    {"outfits", buildOutfitsEntry},
    {"images", buildImagesEntry},
    {"fnt", buildFontEntry},
    {"text", buildTextEntry},
    {"check", buildTextCheckEntry},
    {"audio", buildAudioEntry},
    {"picture", buildPictureEntry},
};
}  // namespace

std::span<const ContentKind> contentKinds() { return kKinds; }

// The match is exact and case-sensitive, and an unknown name gives nullptr for the caller to
// report. The pointer leads into the static table, so it stays valid and must not be freed.
const ContentKind* findContentKind(std::string_view name) {
    for (const ContentKind& kind : kKinds)
        if (name == kind.name) return &kind;
    return nullptr;
}

bool buildRawEntry(const std::filesystem::path& source, Bytes& out, std::string& error) {
    if (readFile(source, out)) return true;
    error = "cannot read " + source.string();
    return false;
}

}  // namespace gild::tools
