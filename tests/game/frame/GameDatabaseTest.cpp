/*
 * Builds game databases in memory, loads them through a fake resource pack and reads them back
 * field by field. Small or damaged files are put together byte by byte, larger ones come from the
 * database writer's description language. The tests follow a database from the schema, which fixes
 * table numbers, widths, row counts and tags, to the table data: base tables are read at start-up,
 * game tables later according to a content mask. The number of resource opens shows when a load
 * touched no file.
 */
#include "game/frame/GameDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "TestResources.h"
#include "game/frame/ContentMasks.h"
#include "game/frame/ResourceReads.h"
#include "tools/db/DatabaseWriter.h"

namespace gild {
namespace {

using test::Bytes;

// One table as the byte builders below write it. The data must already be in column-major order,
// and nothing compares it with widths and rows, so a test can describe a table that contradicts
// itself.
struct TableSpec {
    std::vector<std::int8_t> widths;
    std::uint16_t rows;
    Bytes data;
    std::int8_t tag = 0;
};

// "/dbmeta" and "/db" written byte by byte, every table a base table.
Bytes schemaOf(const std::vector<TableSpec>& tables, int game = 0) {
    // The last `game` tables count as game tables and the others as base tables, since the schema
    // holds two counts and no kind per table. The first three bytes differ from the writer's
    // "GDB", yet databases built here load, so the reader does not depend on them.
    Bytes out = {'x', 'y', 'z', static_cast<std::uint8_t>(tables.size() - game), static_cast<std::uint8_t>(game)};
    for (const TableSpec& t : tables) {
        out.push_back(static_cast<std::uint8_t>(t.widths.size()));
        for (std::int8_t w : t.widths) out.push_back(static_cast<std::uint8_t>(w));
        out.push_back(static_cast<std::uint8_t>(t.rows >> 8));
        out.push_back(static_cast<std::uint8_t>(t.rows));
    }
    // The tags form a block of their own after the last table header, one byte per table.
    for (const TableSpec& t : tables) out.push_back(static_cast<std::uint8_t>(t.tag));
    return out;
}

Bytes tablesOf(const std::vector<TableSpec>& tables) {
    // Four header bytes come first, then each table as a two-byte size, high byte first, and its
    // data. The size is taken from the data, not from the schema.
    Bytes out = {0, 0, 0, 0};
    for (const TableSpec& t : tables) {
        out.push_back(static_cast<std::uint8_t>(t.data.size() >> 8));
        out.push_back(static_cast<std::uint8_t>(t.data.size()));
        out.insert(out.end(), t.data.begin(), t.data.end());
    }
    return out;
}

class GameDatabaseTest : public test::GameStaticsFixture {
protected:
    void install(const std::vector<TableSpec>& tables) {
        // Both files must be in the pack before loadDatabase() reads them. A later install
        // replaces the earlier database.
        pack.files["/dbmeta"] = schemaOf(tables);
        pack.files["/db"] = tablesOf(tables);
        loadDatabase();
    }

    // A database from the writer's description language.
    void installSource(const std::string& source) {
        pack.putDatabase(source);
        loadDatabase();
    }

    test::FakePack pack;
};

TEST_F(GameDatabaseTest, FieldsAreBigEndianWithASignedFirstByte) {
    struct Case {
        const char* name;
        TableSpec table;
        std::int32_t row, column, value;
    };
    // Ten rows of 1 + 2 + 4 bytes. Column 2 starts at 10 * (1 + 2) = 30, and its row 3 lies 3 * 4
    // = 12 bytes further on, at 42.
    Bytes wide(10 * 7, 0);
    wide[42] = 0x12, wide[43] = 0x34, wide[44] = 0x56, wide[45] = 0x78;  // column 2, row 3 of widths 1, 2, 4
    // Widths are summed as signed numbers to find a column. With widths 2, -1, 1 and two rows,
    // column 2 starts at 2 * (2 - 1) = 2, so its row 0 reads 3. With widths 1, 0, 1 it starts at
    // 2, and its row 1 is the byte at 3, which is 4. In the five-byte case the leading 0x81 is
    // shifted out, so it does not make the result negative.
    const Case cases[] = {
        {"one byte 0xFF", {{1}, 1, {0xFF}}, 0, 0, -1},
        {"two bytes 80 00", {{2}, 1, {0x80, 0x00}}, 0, 0, -32768},
        {"three bytes 00 80 00", {{3}, 1, {0x00, 0x80, 0x00}}, 0, 0, 32768},
        {"four bytes FF FF FF FE", {{4}, 1, {0xFF, 0xFF, 0xFF, 0xFE}}, 0, 0, -2},
        {"four bytes 7F FF FF FF", {{4}, 1, {0x7F, 0xFF, 0xFF, 0xFF}}, 0, 0, INT_MAX},
        {"five bytes keep the low 32 bits", {{5}, 1, {0x81, 0x02, 0x03, 0x04, 0x05}}, 0, 0, 0x02030405},
        {"column-major offset rows x widths before + row x width", {{1, 2, 4}, 10, wide}, 3, 2, 0x12345678},
        {"second row of a two-byte column", {{1, 2}, 2, {1, 2, 0xAB, 0xCD, 0xFF, 0x00}}, 1, 1, -256},
        {"width 0 reads 0", {{1, 0, 1}, 2, {1, 2, 3, 4}}, 1, 1, 0},
        {"width 0 takes no room", {{1, 0, 1}, 2, {1, 2, 3, 4}}, 1, 2, 4},
        {"negative width reads 0", {{2, -1, 1}, 2, {1, 2, 3, 4}}, 0, 1, 0},
        {"negative width moves later columns back", {{2, -1, 1}, 2, {1, 2, 3, 4}}, 0, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install({c.table});
        EXPECT_EQ(dbValue(0, c.row, c.column), c.value);
    }
}

TEST_F(GameDatabaseTest, AnythingOutsideTheSchemaReadsZero) {
    install({{{1, 1}, 2, {5, 6, 7, 8}}, {{1}, 1, {9}, 4}});
    // The last valid field is read first, to show that the zeros below come from the range checks
    // and not from a failed load.
    EXPECT_EQ(dbValue(0, 1, 1), 8);
    const std::array<std::array<std::int32_t, 3>, 9> outside = {{
        {-1, 0, 0}, {2, 0, 0}, {INT_MAX, 0, 0}, {0, 2, 0}, {0, -1, 0}, {0, 0, 2}, {0, 0, -1}, {0, INT_MAX, INT_MAX},
        {1, 0, 0},  // tagged base table: never loaded
    }};
    // Each index has to be checked before an offset is worked out from it: INT_MAX for both row
    // and column would overflow the multiplication.
    for (const auto& [t, r, c] : outside) EXPECT_EQ(dbValue(t, r, c), 0) << t << " " << r << " " << c;
}

TEST_F(GameDatabaseTest, RowCountsAreUnsigned) {
    // Rows of a zero-width column take no room, so a large count fits the buffer.
    install({{{0, 0}, 40000, {}}, {{1}, 3, {7, 8, 9}}});
    // 40000 sets the top bit of the two-byte count; read as signed it would be -25536 and every
    // row would seem out of range.
    EXPECT_EQ(tableRowCount(0), 40000);
    EXPECT_EQ(dbValue(0, 39999, 1), 0);
    EXPECT_EQ(dbValue(1, 2, 0), 9);
}

// Tables are numbered in the order written, so the masks are table 3 and the game tables 4 to 6. A
// row of the masks table belongs to the tag with the row's number.
constexpr const char* kTaggedDatabase = R"(
table t0 base
columns 1
row 10
table t1 base tag 2
columns 1
row 11
table t2 base
columns 1
row 12
table masks base
columns 5
row 0
row 0x0100000000
row 0x0200000000
row 0x0000000080
table g0 game
columns 2
row 1000
table g1 game tag 1
columns 2
row 1001
table g2 game tag 2
columns 2
row 1002
)";

// With only 4 base tables, table 17 is a game table: its masks come into the picture through
// game loads. Here the masks are read through the masks table's own number.
TEST_F(GameDatabaseTest, BaseAndGameTablesFollowTheirTags) {
    installSource(kTaggedDatabase);
    EXPECT_EQ(baseTableCount, 4);
    EXPECT_EQ(gameTableCount, 3);
    EXPECT_EQ(dbValue(0, 0, 0), 10);
    EXPECT_EQ(dbValue(1, 0, 0), 0) << "a tagged base table is never loaded";
    EXPECT_EQ(dbValue(2, 0, 0), 12);
    for (int t = 4; t < 7; ++t) EXPECT_EQ(dbValue(t, 0, 0), 0) << "game table " << t << " before any load";

    // The masks live in table 3 here, not 17: every tag has no bits, so only untagged tables come.
    Ref<ContentMask> all(new ContentMask(5));
    // -1 sets all eight bits of a byte, so this mask would match any tag that has a bit at all.
    for (int i = 0; i < 5; ++i) (*all)[i] = -1;
    loadGameTables(all);
    EXPECT_EQ(dbValue(4, 0, 0), 1000);
    EXPECT_EQ(dbValue(5, 0, 0), 0);
    EXPECT_EQ(dbValue(6, 0, 0), 0);
}

// Seventeen filler tables, each holding its own number, push the masks to table 17, where the tag
// lookup expects them; the game tables become 18 to 21. Tags 1 and 2 use different bits of the
// first byte and tag 3 the top bit of the last, so no two tags overlap.
std::string databaseWithMasksAt17() {
    std::string source;
    for (int t = 0; t < 17; ++t) source += "table b" + std::to_string(t) + " base\ncolumns 1\nrow " + std::to_string(t) + "\n";
    source += "table masks base\ncolumns 5\nrow 0\nrow 0x0100000000\nrow 0x0200000000\nrow 0x0000000080\n";
    source += "table g0 game\ncolumns 2\nrow 1000\n";
    source += "table g1 game tag 1\ncolumns 2\nrow 1001\n";
    source += "table g2 game tag 2\ncolumns 2\nrow 1002\n";
    source += "table g3 game tag 3\ncolumns 2\nrow 1003\n";
    return source;
}

TEST_F(GameDatabaseTest, GameLoadsKeepExactlyTheTablesOfTheMask) {
    installSource(databaseWithMasksAt17());
    EXPECT_EQ(dbValue(16, 0, 0), 16);
    // Later checks compare against this count, because how often the start-up itself opened files
    // does not matter.
    int opens = pack.opens;

    loadGameTables(tagMask(1));
    // A single open serves both tables that this mask needs.
    EXPECT_EQ(pack.opens, opens + 1);
    EXPECT_EQ(dbValue(18, 0, 0), 1000);
    EXPECT_EQ(dbValue(19, 0, 0), 1001);
    EXPECT_EQ(dbValue(20, 0, 0), 0);

    // Table 21 is loaded by skipping three entries by their sizes.
    loadGameTables(addTagToMask(tagMask(2), 3));
    EXPECT_EQ(dbValue(18, 0, 0), 1000);
    EXPECT_EQ(dbValue(19, 0, 0), 0);
    EXPECT_EQ(dbValue(20, 0, 0), 1002);
    EXPECT_EQ(dbValue(21, 0, 0), 1003);

    // A mask sharing no bit drops the tagged tables and, with table 18 already there, reads nothing.
    opens = pack.opens;
    loadGameTables(tagMask(0));
    EXPECT_EQ(pack.opens, opens);
    EXPECT_EQ(dbValue(18, 0, 0), 1000);
    EXPECT_EQ(dbValue(20, 0, 0), 0);
    EXPECT_EQ(dbValue(21, 0, 0), 0);

    loadBaseTables();
    EXPECT_EQ(pack.opens, opens) << "every base table is there already";
}

TEST_F(GameDatabaseTest, OnlyBaseTablesMeansGameLoadsTouchNothing) {
    install({{{1}, 1, {1}}, {{1}, 1, {2}}});
    int opens = pack.opens;
    // With no game table in the schema there is nothing to keep or fetch, so the game file is not
    // even opened.
    loadGameTables(tagMask(1));
    EXPECT_EQ(pack.opens, opens);
    EXPECT_EQ(tableCount(), 2);
}

TEST_F(GameDatabaseTest, MaskOperations) {
    installSource(databaseWithMasksAt17());
    // Tags 0..3 of table 17; tag 3 is 00 00 00 00 80.
    EXPECT_EQ(test::contents(tagMask(1)), (Bytes{1, 0, 0, 0, 0}));
    EXPECT_EQ(test::contents(tagMask(3)), (Bytes{0, 0, 0, 0, 0x80}));
    // A tag without a row still gives a full five-byte mask of zeros, so callers need no null
    // check.
    for (ContentTag outside : {-1, 4, 1000, INT_MAX, INT_MIN}) EXPECT_EQ(test::contents(tagMask(outside)), Bytes(5, 0)) << outside;

    // 0x81 shares bit 0x01 with tag 1. Its 0x80 is in byte 0 and tag 3's is in byte 4, so they do
    // not match: bytes are compared in place.
    Ref<ContentMask> mask = test::bytes({0x81, 0, 0, 0, 0});
    EXPECT_TRUE(maskHasTag(1, mask));
    EXPECT_FALSE(maskHasTag(3, mask));
    // Tag 0 has no bits, so no mask contains it. Untagged tables are loaded without regard to the
    // mask.
    EXPECT_FALSE(maskHasTag(0, mask));
    EXPECT_FALSE(maskHasTag(1, nullptr));
    EXPECT_FALSE(maskHasTag(-1, mask));
    // The tag's bits are added to the caller's own array, which is also what comes back, so every
    // holder of that mask sees it widen.
    Ref<ContentMask> widened = addTagToMask(mask, 3);
    EXPECT_EQ(widened.get(), mask.get());
    EXPECT_EQ(test::contents(mask), (Bytes{0x81, 0, 0, 0, 0x80}));
    EXPECT_TRUE(maskHasTag(3, mask));
    EXPECT_FALSE(addTagToMask(nullptr, 1));
    // Only the first five bytes count.
    Ref<ContentMask> longMask = test::bytes({0, 0, 0, 0, 0, 0xFF});
    EXPECT_FALSE(maskHasTag(1, longMask));

    currentContentMask = mask;
    EXPECT_EQ(getCurrentContentMask().get(), mask.get());
}

TEST_F(GameDatabaseTest, WithoutTable17EveryTagIsEmpty) {
    install({{{5}, 2, Bytes(10, 0xFF)}});
    // Table 0 is full of set bits here. Had the lookup fallen back on it, tag 0 would match the
    // mask below.
    EXPECT_EQ(tagMask(0)->length, 5);
    EXPECT_FALSE(maskHasTag(0, test::bytes(Bytes(5, 0xFF))));
}

// Damaged files: the checked steps name the fault and leave nothing read out of bounds.
TEST_F(GameDatabaseTest, DamagedFilesAreRefused) {
    // Two rows of 1 + 2 bytes need 6 bytes of data. The schema is 11 bytes long: 5 of header, 5
    // for the table and 1 tag.
    TableSpec ok{{1, 2}, 2, {1, 2, 3, 4, 5, 6}};
    Bytes schema = schemaOf({ok});
    Bytes tables = tablesOf({ok});
    struct Case {
        const char* name;
        Bytes schema, tables;
        const char* fault;
    };
    Bytes shortTable = tables;
    shortTable[5] = 5;  // size 5 for 6 bytes of schema
    Bytes pastEnd = tables;
    pastEnd[4] = 1;  // size 256 + 6
    // The widths add up to -1, so the schema asks for -2 bytes, and column 1 would start 4 bytes
    // before the data.
    Bytes negative = schemaOf({{{-2, 1}, 2, {}}});
    // The cuts fall on field borders: 4 bytes leave out the game table count, 8 bytes end just
    // before the row count. With two tables claimed, the tag byte is taken as the start of a
    // second header, which then runs out of bytes.
    const Case cases[] = {
        {"empty schema", {}, tables, "schema"},
        {"schema header cut", Bytes(schema.begin(), schema.begin() + 4), tables, "schema"},
        {"table header cut", Bytes(schema.begin(), schema.begin() + 8), tables, "header of table 0"},
        {"load tags cut", Bytes(schema.begin(), schema.end() - 1), tables, "load tags"},
        {"two tables claimed", [&] { Bytes s = schema; s[3] = 2; return s; }(), tables, "header of table 1"},
        {"no table file", schema, {}, "/db"},
        {"table file header only", schema, {0, 0, 0, 0}, "ends before table 0"},
        {"entry runs past the end", schema, pastEnd, "cuts table 0 short"},
        {"entry smaller than its schema", schema, shortTable, "smaller than its schema"},
        {"negative width leads before the data", negative, tablesOf({{{-2, 1}, 2, {9, 9}}}), "smaller than its schema"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pack.files["/dbmeta"] = c.schema;
        // An empty list means that the file does not exist, not that it is there with no bytes.
        if (c.tables.empty()) {
            pack.files.erase("/db");
        } else {
            pack.files["/db"] = c.tables;
        }
        std::string fault;
        // The two steps are called directly because loadDatabase() ends the process on a fault.
        // Both return null on success, and the base tables are read only after the schema was
        // accepted. If neither complains, the fault stays empty and the check below fails.
        if (const char* what = installSchema(readResource(String::fromLiteral(u"/dbmeta")))) {
            fault = what;
        } else if (const char* what2 = syncBaseTables()) {
            fault = what2;
        }
        EXPECT_NE(fault.find(c.fault), std::string::npos) << "fault: " << fault;
    }
}

TEST_F(GameDatabaseTest, DamagedDatabaseStopsStartUpWithAMessage) {
    // The threadsafe style starts the test program anew for each death test, so the exit happens
    // in a child process and this one goes on.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One base table that claims four columns, with the file ending before the first width.
    pack.files["/dbmeta"] = {1, 2, 3, 1, 0, 4};
    EXPECT_EXIT(loadDatabase(), ::testing::ExitedWithCode(1), "game database is damaged: .*header of table 0");
    pack.files.clear();
    EXPECT_EXIT(loadDatabase(), ::testing::ExitedWithCode(1), "game database is damaged: the schema is missing");
}

}  // namespace
}  // namespace gild
