/*
 * Turns a readable list of text checks into its binary form. buildTextCheckEntry reads the source,
 * parseTextCheckSource groups its lines into entries, and writeTextCheckList checks and packs
 * them. Parsing looks at the form of a line and the grouping of ids; the ranges of the values are
 * tested only on writing, so entries built in code are tested too.
 */
#include "tools/TextCheckWriter.h"

#include <set>
#include <sstream>

#include "tools/ContentKinds.h"

namespace gild::tools {

namespace {
constexpr std::int32_t kIdLimit = 374;
constexpr std::int32_t kFontSlots = 9;
constexpr std::int32_t kBoxLimit = 256;
constexpr std::size_t kMaxChecks = 127;

// Takes digits only, so a source cannot spell out a negative value. Six digits at most keep the
// result at 999999 or below, far from overflow.
bool parseNumber(const std::string& word, std::int32_t& value) {
    if (word.empty() || word.size() > 6) return false;
    value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool checkEntry(const TextCheckEntry& entry, std::string& error) {
    const std::string which = "text " + std::to_string(entry.id) + ": ";
    if (entry.id < 0 || entry.id >= kIdLimit) {
        error = which + "id outside 0..373";
        return false;
    }
    if (entry.checks.empty() || entry.checks.size() > kMaxChecks) {
        error = which + "needs 1 to 127 checks";
        return false;
    }
    for (const TextCheck& c : entry.checks) {
        if (c.mode < 0 || c.mode > 2) {
            error = which + "mode " + std::to_string(c.mode) + " outside 0..2";
            return false;
        }
        if (c.box < 0 || c.box >= kBoxLimit) {
            error = which + "box outside 0..255";
            return false;
        }
        if (c.font < 0 || c.font >= kFontSlots) {
            error = which + "font slot outside 0..8";
            return false;
        }
        bool single = c.mode == 0;
        // Mode 0 must have a negative heading font, and modes 1 and 2 one from 0 to 8. Mode 1 with
        // -1 fails because single is false while the comparison is true.
        if (single != (c.headingFont < 0) || c.headingFont >= kFontSlots) {
            error = which + (single ? "a single-line check takes no heading font"
                                    : "a wrapped check needs a heading font slot 0..8");
            return false;
        }
    }
    return true;
}
}  // namespace

bool parseTextCheckSource(std::string_view source, std::vector<TextCheckEntry>& entries, std::string& error) {
    std::istringstream lines{std::string(source)};
    std::string line;
    std::set<std::int32_t> closed;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string w; words >> w;) fields.push_back(w);
        if (fields.empty()) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        // The fifth value stays -1 when the line has four words, which marks the missing heading
        // font.
        std::int32_t values[5] = {0, 0, 0, 0, -1};
        bool ok = fields.size() == 4 || fields.size() == 5;
        for (std::size_t i = 0; ok && i < fields.size(); ++i) ok = parseNumber(fields[i], values[i]);
        if (!ok) {
            error = where + "expected <id> <mode> <box> <font> [<heading font>]";
            return false;
        }
        TextCheck check{values[1], values[2], values[3], values[4]};
        if (entries.empty() || entries.back().id != values[0]) {
            // closed holds each id that has started a group. With the ids 5, 5, 7, 5 the second
            // line joins the first, but the fourth finds 5 already in the set and is refused.
            if (!closed.insert(values[0]).second) {
                error = where + "the checks of text " + fields[0] + " must stand together";
                return false;
            }
            entries.push_back({values[0], {}});
        }
        entries.back().checks.push_back(check);
    }
    return true;
}

// Works on a local buffer, so out changes only on success. checkEntry runs before an entry is
// packed, so the casts to a byte lose nothing. Text 12 with one check of mode 0, box 40 and font 3
// becomes 00 0C 01 00 28 03.
bool writeTextCheckList(const std::vector<TextCheckEntry>& entries, Bytes& out, std::string& error) {
    Bytes file;
    for (const TextCheckEntry& entry : entries) {
        if (!checkEntry(entry, error)) return false;
        putShort(file, entry.id);
        file.push_back(static_cast<std::uint8_t>(entry.checks.size()));
        for (const TextCheck& c : entry.checks) {
            file.push_back(static_cast<std::uint8_t>(c.mode));
            file.push_back(static_cast<std::uint8_t>(c.box));
            file.push_back(static_cast<std::uint8_t>(c.font));
            if (c.mode != 0) file.push_back(static_cast<std::uint8_t>(c.headingFont));
        }
    }
    // The end mark is FF FF. No entry can be mistaken for it, since ids below 0 are refused; an
    // empty list is the mark alone.
    putShort(file, -1);
    out = std::move(file);
    return true;
}

bool buildTextCheckEntry(const std::filesystem::path& source, Bytes& out, std::string& error) {
    Bytes raw;
    if (!readFile(source, raw)) {
        error = "cannot read " + source.string();
        return false;
    }
    std::vector<TextCheckEntry> entries;
    if (!parseTextCheckSource(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()), entries, error))
        return false;
    return writeTextCheckList(entries, out, error);
}

}  // namespace gild::tools
