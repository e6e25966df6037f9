#pragma once
// The game database: column-major tables whose schema comes from "/dbmeta"; the base tables
// live in "/db" and stay loaded, the game tables in "/dbgame" come and go with the content mask.
// Every field is a big-endian signed number of its column's width (first byte signed).

#include <cstdint>

#include "game/frame/GameStatics.h"

namespace gild {

// Tables the campaign and the menus both read.
inline constexpr std::int32_t kGoalTable = 10;
inline constexpr std::int32_t kWorldTable = 12;

// Reads the schema and the untagged base tables. A damaged database stops the program with the
// start-up error box and a message on standard error: nothing is ever read outside the bytes a
// file delivered.
void loadDatabase();
// Loads the base tables tagged 0 that are missing and drops the tagged ones that are loaded.
void loadBaseTables();
// Keeps exactly the game tables tagged 0 or with a tag in the mask.
void loadGameTables(Ref<ContentMask> mask);

// A field; 0 for a table, row or column outside the schema and for a table not loaded.
std::int32_t dbValue(std::int32_t table, std::int32_t row, std::int32_t column);

// Tables of the schema (base tables first), and one table's row count.
std::int32_t tableCount();
std::int32_t tableRowCount(std::int32_t table);

// The checked steps behind the loaders: each returns null when all went well, else what is
// wrong with the data; the loaders stop the program on it.
const char* installSchema(std::int32_t length);
const char* syncBaseTables();
const char* syncGameTables(Ref<ContentMask> mask);

[[noreturn]] void stopOnDamagedDatabase(const char* fault);

}  // namespace gild
