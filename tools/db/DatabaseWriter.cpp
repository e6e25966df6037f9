/*
 * Turns a readable table description into the three byte images of the game database, or into an
 * error message. The text becomes DatabaseTable records in parseDatabaseSource, writeDatabase
 * checks them and lays them out, and checkFlow judges the screens before one image is handed over.
 * The parser refuses bad syntax but leaves sizes and value ranges to checkTable, which has to run
 * before a number is cut to its stored width. Functions that take an error string fill it when
 * they return false, and the output bytes are then left untouched.
 */
#include "tools/db/DatabaseWriter.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/db/FlowCheck.h"

namespace gild::tools {

namespace {
// Accepts a word only if all of it is one number that fits 64 signed bits. Base 0 lets strtoull
// pick the radix from the prefix: 0x1F is 31, and a leading zero means octal, so 010 is 8.
bool parseNumber(const std::string& word, std::int64_t& value) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    bool negative = word[0] == '-';
    const char* digits = word.c_str() + (negative ? 1 : 0);
    unsigned long long magnitude = std::strtoull(digits, &end, 0);
    // strtoull would accept a sign of its own, so without the last two tests "--5" would pass as a
    // number. A leading plus is refused as well.
    if (errno != 0 || end == digits || *end != '\0' || *digits == '-' || *digits == '+') return false;
    if (negative) {
        if (magnitude > 0x8000000000000000ull) return false;
        // Subtracting in unsigned arithmetic also covers the lowest value: a magnitude of 2^63 has
        // no positive signed counterpart that could be negated.
        value = static_cast<std::int64_t>(0ull - magnitude);
    } else {
        if (magnitude > 0x7FFFFFFFFFFFFFFFull) return false;
        value = static_cast<std::int64_t>(magnitude);
    }
    return true;
}

// Fields packed into one value: terms joined by '|', each a number or a number shifted left
// ("107|59<<16"); a negative term keeps its sign bits only within the bits above its shift.
bool parsePacked(const std::string& word, std::int64_t& value) {
    std::uint64_t bits = 0;
    std::size_t start = 0;
    // The bound includes word.size() so that a trailing bar still yields one more, empty term,
    // which parseNumber refuses: "107|" is an error and not 107.
    while (start <= word.size()) {
        std::size_t bar = word.find('|', start);
        std::string term = word.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        std::int64_t shift = 0;
        std::size_t at = term.find("<<");
        std::int64_t field = 0;
        if (at != std::string::npos) {
            if (!parseNumber(term.substr(at + 2), shift) || shift < 0 || shift > 56) return false;
            term.erase(at);
        }
        if (!parseNumber(term, field)) return false;
        // Terms are ORed, not added: 107|59<<16 gives 0x003B006B, which is 3866731. A negative
        // term also sets all the bits above its own field, so only the highest field can usefully
        // be negative.
        bits |= static_cast<std::uint64_t>(field) << shift;
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // A pattern of 32 bits or fewer reads as the unsigned number; the column's width decides its sign.
    if ((bits >> 32) == 0xFFFFFFFFu) bits &= 0xFFFFFFFFu;
    // For example, -4<<16 is 0xFFFFFFFFFFFC0000 and is cut to 0xFFFC0000, or 4294705152;
    // parseDatabaseSource then makes it -262144 for a four-byte column.
    value = static_cast<std::int64_t>(bits);
    return true;
}

// A value fits a width when it reads back the same: the game takes the first byte with its sign.
bool fitsWidth(std::int64_t value, std::int32_t width) {
    // A column of width 0 stores no bytes, so only 0 can be read back from it.
    if (width == 0) return value == 0;
    // Returning here also keeps the shifts below in range, since 1 << 63 does not fit a signed
    // 64-bit number. Width 1 gives -128 to 127.
    if (width >= 8) return true;
    std::int64_t low = -(std::int64_t{1} << (8 * width - 1));
    std::int64_t high = (std::int64_t{1} << (8 * width - 1)) - 1;
    return value >= low && value <= high;
}

// Writes the low width bytes, highest first: -2 in two bytes is FF FE. Higher bytes are dropped
// without notice, so the caller must have checked the range; width 0 writes nothing.
void putBigEndian(Bytes& out, std::int64_t value, std::int32_t width) {
    for (std::int32_t j = width - 1; j >= 0; --j)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * j)));
}

std::string where(const DatabaseTable& table, std::size_t number) {
    return "table " + std::to_string(number) + " (" + table.name + "): ";
}

// Proves that each count, width, tag and value fits the field writeDatabase casts it to. The order
// matters inside as well: widths are checked before they are summed, and a row's length before its
// values are paired with the widths.
bool checkTable(const DatabaseTable& table, std::size_t number, std::string& error) {
    if (table.widths.size() > 255) {
        error = where(table, number) + "more than 255 columns";
        return false;
    }
    if (table.rows.size() > 65535) {
        error = where(table, number) + "more than 65535 rows";
        return false;
    }
    if (table.tag < -128 || table.tag > 127) {
        error = where(table, number) + "tag outside -128..127";
        return false;
    }
    std::size_t rowBytes = 0;
    for (std::int32_t w : table.widths) {
        if (w < 0 || w > 8) {
            error = where(table, number) + "column width outside 0..8";
            return false;
        }
        rowBytes += static_cast<std::size_t>(w);
    }
    // The total goes into a two-byte length. With 8 bytes a row, 8191 rows make 65528 and pass,
    // while 8192 make 65536 and are refused.
    if (rowBytes * table.rows.size() > 65535) {
        error = where(table, number) + "more than 65535 bytes of data";
        return false;
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const auto& row = table.rows[r];
        if (row.size() != table.widths.size()) {
            error = where(table, number) + "row " + std::to_string(r) + " has " + std::to_string(row.size()) +
                    " values for " + std::to_string(table.widths.size()) + " columns";
            return false;
        }
        for (std::size_t c = 0; c < row.size(); ++c)
            if (!fitsWidth(row[c], table.widths[c])) {
                error = where(table, number) + "row " + std::to_string(r) + " column " + std::to_string(c) +
                        ": value does not fit " + std::to_string(table.widths[c]) + " bytes";
                return false;
            }
    }
    return true;
}

// Column by column: column 0 of every row, then column 1 of every row, and so on.
Bytes tableBytes(const DatabaseTable& table) {
    // With widths 1 and 2 and the rows (1, 2) and (3, 4), the bytes are 01 03 00 02 00 04.
    Bytes data;
    for (std::size_t c = 0; c < table.widths.size(); ++c)
        for (const auto& row : table.rows) putBigEndian(data, row[c], table.widths[c]);
    return data;
}

bool checkSize(const Bytes& file, const char* name, std::string& error) {
    if (file.size() <= kDatabaseFileLimit) return true;
    error = std::string(name) + " would be " + std::to_string(file.size()) + " bytes, above the limit of " +
            std::to_string(kDatabaseFileLimit);
    return false;
}

bool readText(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The member pointer picks which of the three images to return. All three are built and checked
// each time, so a mistake anywhere in the description fails every entry made from it.
bool buildFromFile(const std::filesystem::path& source, Bytes DatabaseFiles::*part, Bytes& out, std::string& error) {
    std::string text;
    if (!readText(source, text)) {
        error = "cannot read " + source.string();
        return false;
    }
    std::vector<DatabaseTable> tables;
    DatabaseFiles files;
    // The order is needed: writeDatabase has to accept the tables first, because checkFlow indexes
    // rows by column and relies on each row having a value for each width.
    if (!parseDatabaseSource(text, tables, error) || !writeDatabase(tables, files, error)) {
        error = source.filename().string() + ": " + error;
        return false;
    }
    // The game's own database must also make a sound flow.
    std::vector<std::string> flow = checkFlow(tables);
    // All the flow's problems go into one message, one to a line, with the file's name before the
    // first.
    if (!flow.empty()) {
        error = source.filename().string() + ": " + flow.front();
        for (std::size_t i = 1; i < flow.size(); ++i) error += "\n" + flow[i];
        return false;
    }
    out = std::move(files.*part);
    return true;
}
}  // namespace

// Reads line by line, and each line after a table line applies to the latest table. On failure,
// tables keeps what was read so far.
bool parseDatabaseSource(std::string_view text, std::vector<DatabaseTable>& tables, std::string& error) {
    tables.clear();
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    bool seenGame = false;
    while (std::getline(lines, line)) {
        ++number;
        std::string at = "line " + std::to_string(number) + ": ";
        std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword)) continue;
        if (keyword == "table") {
            DatabaseTable table;
            std::string kind, word;
            if (!(words >> table.name >> kind) || (kind != "base" && kind != "game")) {
                error = at + "expected table <name> base|game [tag <n>]";
                return false;
            }
            table.game = kind == "game";
            if (words >> word) {
                std::int64_t tag = 0;
                std::string extra;
                if (word != "tag" || !(words >> word) || !parseNumber(word, tag) || (words >> extra)) {
                    error = at + "expected tag <n> after the table's kind";
                    return false;
                }
                // Clamping before the narrowing keeps a huge tag out of range: 4294967297 would
                // otherwise wrap to 1 and be accepted, whereas 1000 is refused by checkTable.
                table.tag = static_cast<std::int32_t>(tag < -1000 ? -1000 : tag > 1000 ? 1000 : tag);
            }
            if (!table.game && seenGame) {
                error = at + "base tables come before the game tables";
                return false;
            }
            seenGame = seenGame || table.game;
            tables.push_back(std::move(table));
            continue;
        }
        if (tables.empty()) {
            error = at + keyword + " before the first table";
            return false;
        }
        DatabaseTable& table = tables.back();
        std::vector<std::int64_t> values;
        std::string word;
        while (words >> word) {
            std::int64_t v = 0;
            bool packed = word.find('|') != std::string::npos || word.find("<<") != std::string::npos;
            if (!(packed ? parsePacked(word, v) : parseNumber(word, v))) {
                error = at + "not a number: " + word;
                return false;
            }
            // A hexadecimal or packed value is a bit pattern: its top bit within the column is the sign.
            std::size_t column = values.size() - (keyword == "fill" ? 1 : 0);
            bool hex = packed || (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X'));
            if (hex && keyword != "columns" && values.size() >= (keyword == "fill" ? 1u : 0u) &&
                column < table.widths.size()) {
                std::int32_t w = table.widths[column];
                // In a one-byte column 0xFF is 255, at least 128 and below 256, so it becomes -1,
                // while 0x7F stays 127. Anything of 256 or more is left as it is for checkTable to
                // refuse. Eight-byte columns are skipped because the shift by 64 would be
                // undefined.
                if (w >= 1 && w < 8 && v >= (std::int64_t{1} << (8 * w - 1)) && v < (std::int64_t{1} << (8 * w)))
                    v -= std::int64_t{1} << (8 * w);
            }
            values.push_back(v);
        }
        if (keyword == "columns") {
            // Columns must precede the rows because the sign of a hexadecimal value is settled
            // from the width while its row is read.
            if (!table.widths.empty() || !table.rows.empty()) {
                error = at + "columns given twice or after the rows";
                return false;
            }
            for (std::int64_t w : values) table.widths.push_back(static_cast<std::int32_t>(w < -1000 ? -1000 : w > 1000 ? 1000 : w));
        } else if (keyword == "row") {
            table.rows.push_back(std::move(values));
        } else if (keyword == "fill") {
            // The count is bounded before the loop, so a mistyped one cannot append millions of
            // rows. "fill 3 0 1" appends the row (0, 1) three times, and a count of 0 appends
            // none.
            if (values.empty() || values[0] < 0 || values[0] > 65535) {
                error = at + "expected fill <count 0..65535> <value>...";
                return false;
            }
            std::vector<std::int64_t> row(values.begin() + 1, values.end());
            for (std::int64_t i = 0; i < values[0]; ++i) table.rows.push_back(row);
        } else {
            error = at + "unknown keyword " + keyword;
            return false;
        }
    }
    return true;
}

// Checks all the tables first, then builds into a local and moves it to out only when the sizes
// pass too, so a failure leaves out as it was.
bool writeDatabase(const std::vector<DatabaseTable>& tables, DatabaseFiles& out, std::string& error) {
    std::size_t base = 0, game = 0;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        if (!checkTable(tables[t], t, error)) return false;
        if (tables[t].game) {
            ++game;
        } else if (game > 0) {
            error = where(tables[t], t) + "base tables come before the game tables";
            return false;
        } else {
            ++base;
        }
    }
    if (base > 255 || game > 255) {
        error = "more than 255 tables in one file";
        return false;
    }

    // The schema holds the two table counts, then each table's column count, widths and two-byte
    // row count, and last the tags. Base tables come first, so the counts alone tell which tables
    // belong to which data file.
    DatabaseFiles files;
    files.schema = {'G', 'D', 'B', static_cast<std::uint8_t>(base), static_cast<std::uint8_t>(game)};
    files.base = {'G', 'D', 'B', 1};
    files.game = {'G', 'D', 'B', 2};
    for (const DatabaseTable& table : tables) {
        files.schema.push_back(static_cast<std::uint8_t>(table.widths.size()));
        for (std::int32_t w : table.widths) files.schema.push_back(static_cast<std::uint8_t>(w));
        putBigEndian(files.schema, static_cast<std::int64_t>(table.rows.size()), 2);
        Bytes data = tableBytes(table);
        Bytes& file = table.game ? files.game : files.base;
        putBigEndian(file, static_cast<std::int64_t>(data.size()), 2);
        file.insert(file.end(), data.begin(), data.end());
    }
    // Tags form a block of their own after the last table's shape, one signed byte each: -1 is
    // stored as FF.
    for (const DatabaseTable& table : tables) files.schema.push_back(static_cast<std::uint8_t>(table.tag));

    if (!checkSize(files.schema, "/dbmeta", error) || !checkSize(files.base, "/db", error) ||
        !checkSize(files.game, "/dbgame", error))
        return false;
    out = std::move(files);
    return true;
}

// This and the two builders below each read and check the source afresh, so the entries match one
// another only if the source does not change between the calls.
bool buildDatabaseSchemaEntry(const std::filesystem::path& source, Bytes& out, std::string& error) {
    return buildFromFile(source, &DatabaseFiles::schema, out, error);
}

bool buildDatabaseBaseEntry(const std::filesystem::path& source, Bytes& out, std::string& error) {
    return buildFromFile(source, &DatabaseFiles::base, out, error);
}

bool buildDatabaseGameEntry(const std::filesystem::path& source, Bytes& out, std::string& error) {
    return buildFromFile(source, &DatabaseFiles::game, out, error);
}

}  // namespace gild::tools
