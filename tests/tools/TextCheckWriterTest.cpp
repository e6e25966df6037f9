// The text-fit list writer: the bytes of a list, and every source it refuses.

#include <gtest/gtest.h>

#include "tools/TextCheckWriter.h"

namespace gild::tools {
namespace {

bool write(const std::string& source, Bytes& out, std::string& error) {
    std::vector<TextCheckEntry> entries;
    return parseTextCheckSource(source, entries, error) && writeTextCheckList(entries, out, error);
}

TEST(TextCheckWriter, WritesEntriesWithTheirChecksAndTheEnd) {
    Bytes out;
    std::string error;
    ASSERT_TRUE(write("# list\n300 0 44 7   # a title\n300 2 87 7 1\n\n5 1 255 0 8\n", out, error)) << error;
    EXPECT_EQ(out, (Bytes{0x01, 0x2C, 2, 0, 44, 7, 2, 87, 7, 1, 0x00, 0x05, 1, 1, 255, 0, 8, 0xFF, 0xFF}));
    ASSERT_TRUE(write("", out, error));
    EXPECT_EQ(out, (Bytes{0xFF, 0xFF}));
}

TEST(TextCheckWriter, RefusesWhatTheCheckCannotRead) {
    const char* refused[] = {
        "7 3 44 7 1\n",      // mode outside 0..2
        "7 0 44 7 1\n",      // a heading font for a single line
        "7 1 44 7\n",        // a wrapped check without one
        "7 0 256 7\n",       // box past 255
        "7 0 44 9\n",        // font slot past 8
        "7 2 44 7 9\n",      // heading slot past 8
        "374 0 44 7\n",      // id past 373
        "7 0 44 7\n8 0 44 7\n7 0 44 7\n",  // the checks of text 7 split
        "7 0 44\n",          // a field missing
        "7 0 44 x\n",        // not a number
        "-1 0 44 7\n",       // the end marker as an id
    };
    for (const char* source : refused) {
        Bytes out;
        std::string error;
        EXPECT_FALSE(write(source, out, error)) << source;
        EXPECT_FALSE(error.empty()) << source;
    }
    std::string many;
    for (int i = 0; i < 128; ++i) many += "7 0 44 7\n";
    Bytes out;
    std::string error;
    EXPECT_FALSE(write(many, out, error));
}

}  // namespace
}  // namespace gild::tools
