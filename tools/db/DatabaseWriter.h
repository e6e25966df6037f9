#pragma once
// Writes the game database ("/dbmeta", "/db", "/dbgame") from a readable description:
//
//   # comment
//   table <name> base|game [tag <n>]   a new table; base tables come first, each file in order
//   columns <width>...                 column widths in bytes, 0 to 8
//   row <value>...                     one value per column: decimal, or 0x hexadecimal taken as
//                                      the column's bit pattern (0xFF in one byte is -1), or
//                                      fields packed into one bit pattern: 107|59<<16|-4<<16
//   fill <count> <value>...            count rows alike
//
// Tables are numbered in the order they appear. Tables are stored column by column, every field
// big-endian in its column's width. Every limit of the format is checked: at most 255 tables per
// file, 255 columns, 65535 rows, a table of at most 65535 bytes, each value fitting its width, and
// no file above 18504 bytes (the game reads each file with one read into its resource buffer).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gild::tools {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kDatabaseFileLimit = 18504;

struct DatabaseTable {
    std::string name;
    bool game = false;
    std::int32_t tag = 0;
    std::vector<std::int32_t> widths;
    std::vector<std::vector<std::int64_t>> rows;
};

struct DatabaseFiles {
    Bytes schema;  // "/dbmeta"
    Bytes base;    // "/db"
    Bytes game;    // "/dbgame"
};

bool parseDatabaseSource(std::string_view text, std::vector<DatabaseTable>& tables, std::string& error);
bool writeDatabase(const std::vector<DatabaseTable>& tables, DatabaseFiles& out, std::string& error);

// The pack builder's content kinds: each reads a description file and gives one of the three files.
bool buildDatabaseSchemaEntry(const std::filesystem::path& source, Bytes& out, std::string& error);
bool buildDatabaseBaseEntry(const std::filesystem::path& source, Bytes& out, std::string& error);
bool buildDatabaseGameEntry(const std::filesystem::path& source, Bytes& out, std::string& error);

}  // namespace gild::tools
