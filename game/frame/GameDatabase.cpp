/*
 * Loads a table schema and then the tables it describes, and serves single fields from them.
 * installSchema has to run first, since it sets the widths, row counts and tags by which
 * syncTables chooses and checks tables. Both steps read through the shared ResourceBuffer and copy
 * what they keep, because the next read reuses it. Faults travel up as text, and only the load
 * functions turn them into a program stop.
 */
#include "game/frame/GameDatabase.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/frame/ContentMasks.h"
#include "game/frame/ResourceReads.h"
#include "host/WinMain.h"
#include "platform/Paths.h"

namespace gild {

namespace {
std::string& faultText() {
    static std::string* text = new std::string();
    return *text;
}

// The pointer stays valid only until the next fault, which overwrites the same string.
const char* fault(const std::string& what) {
    faultText() = what;
    return faultText().c_str();
}

std::int32_t byteAt(std::int32_t i) { return (*ResourceBuffer.get())[i]; }
std::int32_t unsignedAt(std::int32_t i) { return byteAt(i) & 0xFF; }
// The 16-bit big-endian numbers of the files: row counts and table sizes.
std::int32_t unsignedShortAt(std::int32_t i) { return (unsignedAt(i) << 8) | unsignedAt(i + 1); }

// Counts are stored as signed 16-bit numbers and read back unsigned: 40000 is held as -25536 and
// comes out as 40000 again.
std::int32_t rowsOf(std::int32_t t) { return static_cast<std::uint16_t>((*rowCounts.get())[t]); }

// Whether every field of table t lies inside size bytes of data.
bool tableFits(std::int32_t t, std::int32_t size) {
    const ByteArray& widths = *(*columnWidths.get())[t];
    std::int64_t rows = rowsOf(t);
    std::int64_t before = 0;
    for (std::int32_t c = 0; c < widths.length; ++c) {
        std::int64_t w = widths[c];
        if (w >= 1 && rows > 0) {
            std::int64_t start = rows * before;
            if (start < 0 || start + rows * w > size) return false;
        }
        before += w;
    }
    return true;
}

// One pass over the tables of one file: first is the number of its first table.
template <class Wanted>
const char* syncTables(std::int32_t first, std::int32_t count, StringRef fileName, Wanted wanted) {
    // Without a schema there is nothing to load, and that counts as success.
    if (!columnWidths || !tableData) return nullptr;
    std::vector<std::int32_t> entryAt;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t t = first + i;
        Ref<ByteArray>& slot = (*tableData.get())[t];
        bool want = wanted(t);
        // Dropping a table needs no file access, so a pass that only drops tables never reads the
        // file.
        if (slot && !want) {
            slot.clear();
            continue;
        }
        if (slot || !want) continue;
        // Filled by the first wanted table that is not loaded; later ones in the pass reuse the
        // offsets and the buffer contents.
        if (entryAt.empty()) {
            // The whole file, once per pass, with every entry's size checked against what was read.
            std::int32_t n = readResource(resourcePath(fileName));
            auto name = [&fileName] { return ce::toUtf8(fileName->view()); };
            if (n < 4) return fault(name() + " is missing or shorter than its header");
            // Entries follow a 4-byte header, each a 2-byte size and its data. Sizes 10 and 6 put
            // the entries at 4 and 16 and the end at 24. Unwanted tables are walked too, since
            // their sizes lead to the next entry.
            std::int32_t q = 4;
            for (std::int32_t e = 0; e < count; ++e) {
                if (q + 2 > n) return fault(name() + " ends before table " + std::to_string(first + e));
                std::int32_t s = unsignedShortAt(q);
                if (q + 2 + s > n) return fault(name() + " cuts table " + std::to_string(first + e) + " short");
                entryAt.push_back(q);
                q += 2 + s;
            }
        }
        std::int32_t q = entryAt[static_cast<std::size_t>(i)];
        std::int32_t s = unsignedShortAt(q);
        // Checked before the slot is filled, so a table that is too small is never installed.
        // Tables handled earlier in the pass keep their new state.
        if (!tableFits(t, s)) return fault("table " + std::to_string(t) + " is smaller than its schema");
        Ref<ByteArray> data(new ByteArray(s));
        if (s > 0) std::memcpy(data->data, ResourceBuffer->data + q + 2, static_cast<std::size_t>(s));
        slot = std::move(data);
    }
    return nullptr;
}
}  // namespace

// The first loop only checks and records where each header starts; the statics are replaced after
// everything has passed, so a fault leaves the previous schema and its tables in place.
const char* installSchema(std::int32_t length) {
    if (length > ResourceBuffer->length) length = ResourceBuffer->length;
    if (length < 5) return fault("the schema is missing or shorter than its header");
    std::int32_t base = unsignedAt(3);
    std::int32_t game = unsignedAt(4);
    std::int32_t total = base + game;
    std::vector<std::int32_t> headerAt;
    std::int32_t p = 5;
    for (std::int32_t t = 0; t < total; ++t) {
        if (p + 1 > length) return fault("the schema ends inside the header of table " + std::to_string(t));
        std::int32_t n = unsignedAt(p);
        // A header takes n + 3 bytes: the column count, n widths and a 2-byte row count. Two
        // columns make 5 bytes.
        if (p + n + 3 > length) return fault("the schema ends inside the header of table " + std::to_string(t));
        headerAt.push_back(p);
        p += n + 3;
    }
    // After the last header comes one tag byte per table, starting at p.
    if (p + total > length) return fault("the schema ends inside the load tags");

    Ref<RefArray<ByteArray>> widths(new RefArray<ByteArray>(total));
    Ref<ShortArray> rows(new ShortArray(total));
    Ref<ByteArray> tags(new ByteArray(total));
    for (std::int32_t t = 0; t < total; ++t) {
        std::int32_t at = headerAt[static_cast<std::size_t>(t)];
        std::int32_t n = unsignedAt(at);
        Ref<ByteArray> columns(new ByteArray(n));
        for (std::int32_t c = 0; c < n; ++c) (*columns)[c] = static_cast<std::int8_t>(byteAt(at + 1 + c));
        (*widths)[t] = std::move(columns);
        (*rows)[t] = static_cast<std::int16_t>(unsignedShortAt(at + n + 1));
        (*tags)[t] = static_cast<std::int8_t>(byteAt(p + t));
    }
    baseTableCount = base;
    gameTableCount = game;
    columnWidths = std::move(widths);
    rowCounts = std::move(rows);
    loadTags = std::move(tags);
    // The new array replaces the old one, so tables loaded under an earlier schema are gone and
    // have to be loaded again.
    tableData = Ref<RefArray<ByteArray>>(new RefArray<ByteArray>(total));
    return nullptr;
}

const char* syncBaseTables() {
    return syncTables(0, baseTableCount, baseTablesResourceName.ref(),
                      [](std::int32_t t) { return (*loadTags.get())[t] == 0; });
}

// Table numbers continue after the base tables, so the first entry of this file is table
// baseTableCount. An already loaded table that is still wanted is kept without being read again.
const char* syncGameTables(Ref<ContentMask> mask) {
    return syncTables(baseTableCount, gameTableCount, gameTablesResourceName.ref(), [&mask](std::int32_t t) {
        std::int32_t tag = (*loadTags.get())[t];
        return tag == 0 || maskHasTag(tag, mask);
    });
}

void stopOnDamagedDatabase(const char* what) {
    reportStartFailure(std::string("the game database is damaged: ") + what);
    std::exit(EXIT_FAILURE);
}

void loadDatabase() {
    std::int32_t n = readResource(resourcePath(schemaResourceName.ref()));
    // The schema has to be installed before loadBaseTables, whose file read overwrites the buffer
    // it is parsed from.
    if (const char* what = installSchema(n)) stopOnDamagedDatabase(what);
    loadBaseTables();
}

void loadBaseTables() {
    if (const char* what = syncBaseTables()) stopOnDamagedDatabase(what);
}

void loadGameTables(Ref<ContentMask> mask) {
    if (const char* what = syncGameTables(std::move(mask))) stopOnDamagedDatabase(what);
}

std::int32_t tableCount() { return columnWidths ? columnWidths->length : 0; }

// The count comes from the schema, so it is also given for a table that is not loaded, where
// dbValue returns 0 for every field.
std::int32_t tableRowCount(std::int32_t table) {
    if (table < 0 || table >= tableCount()) return 0;
    return rowsOf(table);
}

std::int32_t dbValue(std::int32_t table, std::int32_t row, std::int32_t column) {
    if (table < 0 || table >= tableCount() || !tableData || table >= tableData->length) return 0;
    const Ref<ByteArray>& data = (*tableData.get())[table];
    if (!data) return 0;
    const ByteArray& widths = *(*columnWidths.get())[table];
    if (column < 0 || column >= widths.length) return 0;
    std::int64_t rows = rowsOf(table);
    if (row < 0 || row >= rows) return 0;
    std::int32_t w = widths[column];
    if (w < 1) return 0;
    std::int64_t before = 0;
    for (std::int32_t c = 0; c < column; ++c) before += widths[c];
    // With 3 rows and widths 2 and 1, row 1 of column 1 lies at 3 * 2 + 1 * 1 = 7.
    std::int64_t offset = rows * before + static_cast<std::int64_t>(row) * w;
    if (offset < 0 || offset + w > data->length) return 0;
    // First byte signed, the rest unsigned; wider fields keep their low 32 bits.
    std::uint32_t result = static_cast<std::uint32_t>(static_cast<std::int32_t>((*data)[static_cast<std::int32_t>(offset)]));
    // Bytes FF 38 start as -1 and become 0xFFFFFF38, which is -200. The shift is done unsigned so
    // that the sign bits can move out.
    for (std::int32_t j = 1; j < w; ++j)
        result = (result << 8) | static_cast<std::uint8_t>((*data)[static_cast<std::int32_t>(offset) + j]);
    return static_cast<std::int32_t>(result);
}

}  // namespace gild
