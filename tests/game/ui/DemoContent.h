#pragma once
// The demo's own content for the tests that measure with it: pack entries built from content/ by
// the pack's writers, and the sheet the demo's bitmap fonts draw their glyphs from. A test target
// that includes this defines GILD_CONTENT_DIR.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/ContentKinds.h"
#include "tools/PackWriter.h"

namespace gild {
// The language service (game/ui/Languages.h, whose hook table shares the frame's name).
void selectLanguage(std::int32_t n);
}  // namespace gild

namespace gild::test {

inline const std::filesystem::path kDemoContent = GILD_CONTENT_DIR;
inline constexpr std::int32_t kGlyphSprite = 131;

// The pack entry of the given content kind, built from a source below content/.
inline tools::Bytes demoEntry(const char* kind, const std::filesystem::path& source) {
    tools::Bytes out;
    std::string error;
    const tools::ContentKind* k = tools::findContentKind(kind);
    EXPECT_NE(k, nullptr) << kind;
    if (k) {
        EXPECT_TRUE(k->build(kDemoContent / source, out, error)) << error;
    }
    return out;
}

}  // namespace gild::test
