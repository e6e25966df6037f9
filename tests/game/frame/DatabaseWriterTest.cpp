/*
 * Feeds the database writer small table descriptions as text, then compares the files it builds
 * byte for byte or looks for the expected fault in its message. Both tests go through one helper
 * that parses first and writes only if parsing succeeded, so the error text comes from whichever
 * step failed.
 */
#include "tools/db/DatabaseWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace gild::tools {
namespace {

bool write(const std::string& source, DatabaseFiles& files, std::string& error) {
    std::vector<DatabaseTable> tables;
    return parseDatabaseSource(source, tables, error) && writeDatabase(tables, files, error);
}

TEST(DatabaseWriterTest, WritesSchemaAndColumnMajorTables) {
    DatabaseFiles files;
    std::string error;
    ASSERT_TRUE(write("table a base\ncolumns 1 2\nrow 1 -2\nrow 3 0x1234\n"
                      "table b game tag -3  # comment\ncolumns 0 5\nfill 2 0 0x0102030405\n",
                      files, error))
        << error;
    // The bytes after "GDB" count one base and one game table. Each table then gives its column
    // count, widths and two-byte row count, and the tags, 0 and -3 (0xFD), follow the last table.
    EXPECT_EQ(files.schema, (Bytes{'G', 'D', 'B', 1, 1, 2, 1, 2, 0, 2, 2, 0, 5, 0, 2, 0, 0xFD}));
    // After the size 6, column 0 (1, 3) is stored whole before column 1 (-2, 0x1234).
    EXPECT_EQ(files.base, (Bytes{'G', 'D', 'B', 1, 0, 6, 1, 3, 0xFF, 0xFE, 0x12, 0x34}));
    EXPECT_EQ(files.game, (Bytes{'G', 'D', 'B', 2, 0, 10, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5}));
}

TEST(DatabaseWriterTest, RefusesWhatTheGameCannotRead) {
    std::string big = "table big base\ncolumns 2\nfill 9250 1\n";  // 4 + 2 + 18500 bytes
    // Decimal values must fit the signed range, so 128 is refused for one byte, while hexadecimal
    // may fill the raw width, as 0xFFFF does in the last case below.
    const std::pair<std::string, const char*> cases[] = {
        {big, "above the limit of 18504"},
        {"table a base\ncolumns 1\nrow 128\n", "does not fit 1 bytes"},
        {"table a base\ncolumns 1\nrow 0x100\n", "does not fit 1 bytes"},
        {"table a base\ncolumns 2\nrow -32769\n", "does not fit 2 bytes"},
        {"table a base\ncolumns 1 1\nrow 1\n", "1 values for 2 columns"},
        {"table a base\ncolumns 9\n", "width outside 0..8"},
        {"table a base\ncolumns -1\n", "width outside 0..8"},
        {"table a game\ntable b base\n", "base tables come before"},
        {"table a base tag 200\n", "tag outside"},
        {"row 1\n", "before the first table"},
        {"table a base\ncolumns 1\nrow x\n", "not a number"},
        {"table a base\ncolumns 1\nfill 70000 1\n", "expected fill"},
        {"table a other\n", "expected table"},
        {"table a base\nbogus 1\n", "unknown keyword"},
    };
    for (const auto& [source, fault] : cases) {
        DatabaseFiles files;
        std::string error;
        EXPECT_FALSE(write(source, files, error)) << source;
        EXPECT_NE(error.find(fault), std::string::npos) << source << " gave: " << error;
    }
    // Just inside the limit.
    DatabaseFiles files;
    std::string error;
    // 9249 rows of 2 bytes and 6 bytes of headers make exactly 18504.
    EXPECT_TRUE(write("table big base\ncolumns 2\nfill 9248 1\nrow 0xFFFF\n", files, error)) << error;
    EXPECT_EQ(files.base.size(), 18504u);
    EXPECT_EQ(files.base.back(), 0xFF);
}

}  // namespace
}  // namespace gild::tools
