/*
 * Runs text sources through the parser and then the writer, and compares either the finished bytes
 * or the first error. The checker is then tried on a good file with one byte changed at a time.
 * Ids must rise strictly and stop at 373 in both directions, writing and checking.
 */
#include "tools/TextFileWriter.h"

#include <gtest/gtest.h>

namespace gild::tools {
namespace {

// For sources that must succeed. A failure is recorded without stopping the test, so the caller
// then compares whatever bytes were produced.
Bytes written(std::string_view source) {
    std::vector<TextEntry> entries;
    std::string error;
    Bytes out;
    EXPECT_TRUE(parseTextSource(source, entries, error)) << error;
    EXPECT_TRUE(writeTextFile(entries, out, error)) << error;
    return out;
}

// Gives the error of whichever stage refused first, or the word "written" when both accept the
// source.
std::string refusal(std::string_view source) {
    std::vector<TextEntry> entries;
    std::string error;
    Bytes out;
    if (parseTextSource(source, entries, error) && writeTextFile(entries, out, error)) return "written";
    return error;
}

TEST(TextFileWriter, WritesEntriesAsTheStepLoaderReadsThem) {
    const Bytes file = written("# comment\n\n3 Hi\r\n7 \xC3\xA9{0}|x\n9 \n12\t tab kept\n");
    const Bytes expected = {
        0, 0, 0, 0, 4,                                  // header, four entries
        0, 3, 0, 4, 0, 2, 'H', 'i',                     // id, size = L + 2, L, bytes
        0, 7, 0, 9, 0, 7, 0xC3, 0xA9, '{', '0', '}', '|', 'x',
        0, 9, 0, 2, 0, 0,                               // an empty text
        0, 12, 0, 11, 0, 9, ' ', 't', 'a', 'b', ' ', 'k', 'e', 'p', 't',  // one separator only
    };
    EXPECT_EQ(file, expected);
}

TEST(TextFileWriter, RefusesWhatTheGameCannotRead) {
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"5 a\n5 b\n", "text 5: ids must ascend"},
        {"9 a\n3 b\n", "text 3: ids must ascend"},
        {"374 too far\n", "text 374: id past 373"},
        {"x text\n", "line 1: expected <id> <text>"},
        {"-1 text\n", "line 1: expected <id> <text>"},
        {"123456 text\n", "line 1: expected <id> <text>"},
        {"1 ok\n2 \xFF\xFE\n", "line 2: text is not valid UTF-8"},
    };
    // rfind from position 0 matches only at the start, so a message may carry more detail after
    // the expected words.
    for (const auto& c : cases) EXPECT_EQ(refusal(c.source).rfind(c.error, 0), 0u) << c.source << " -> " << refusal(c.source);

    std::string huge = "1 " + std::string(70000, 'a') + "\n";
    EXPECT_EQ(refusal(huge).rfind("text 1: longer than", 0), 0u);
    // The highest id still accepted, the counterpart of the 374 case above.
    EXPECT_EQ(refusal("373 last\n"), "written");
}

TEST(TextFileWriter, CheckerFindsDamage) {
    // The offsets below depend on this exact source: the count is at 4, entry 0 has its id at 5,
    // size at 7, length at 9 and text at 11, and entry 1 begins at 14. A different text length
    // moves them.
    const Bytes good = written("1 one\n2 two\n");
    std::string error;
    EXPECT_TRUE(checkTextFile(good, error)) << error;
    const struct {
        const char* fault;
        std::size_t at;
        std::uint8_t value;
        const char* error;
    } cases[] = {
        {"count beyond the entries", 4, 3, "entry 2: runs past the end"},
        {"count short of the entries", 4, 1, "bytes left after the last entry"},
        {"size field too large", 8, 8, "entry 0: size field"},
        {"ids out of order", 15, 1, "entry 1: id 1 out of order"},
        {"id past the table", 14, 9, "entry 1: id 2306 out of order or past 373"},
    };
    // Each case starts from a fresh copy, so faults do not add up. Writing 9 to offset 14, the
    // high byte of id 2, gives 9 * 256 + 2 = 2306.
    for (const auto& c : cases) {
        Bytes damaged = good;
        damaged[c.at] = c.value;
        EXPECT_FALSE(checkTextFile(damaged, error)) << c.fault;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.fault << ": " << error;
    }
    // One byte short of the five-byte header.
    EXPECT_FALSE(checkTextFile(Bytes{0, 0, 0, 0}, error));
}

}  // namespace
}  // namespace gild::tools
