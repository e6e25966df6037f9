/*
 * Compiles text level sources into the byte chunks of a level pack, and reads chunks back from
 * either form. The source is collected into character grids and legends, and at the end of a level
 * these become a width, a height and four bytes a cell, row by row. Style walls are then fitted to
 * their neighbours and the result is validated. Collectable objects are numbered by their position
 * in the map, and the numbering is compared with a saved one, because a changed map can shift
 * numbers that saved games rely on.
 */
#include "tools/LevelWriter.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "game/play/LevelFile.h"

namespace gild::tools {

namespace {

// The order is part of the format: a plane's index here is the offset of its byte within a cell.
const char* const kPlanes[4] = {"code", "object", "param", "marker"};

std::int32_t planeIndex(std::string_view name) {
    for (std::int32_t i = 0; i < 4; ++i)
        if (name == kPlanes[i]) return i;
    return -1;
}

// Arrays are indexed like kPlanes. The whole struct is reset at each level line, so legends do not
// carry over from one level to the next.
struct LevelSource {
    std::string name;
    std::vector<std::string> grids[4];
    std::map<char, std::int32_t> legends[4];
    std::map<char, std::int32_t> wallStyles;  // code-plane characters laid as walls of a style
};

// The wall codes of each style by the sides that meet open ground: none, the left, the right, both.
// Each wall picture is a left and a right half; a style pairs a half that runs on inside a wall
// with one that ends it, so a wall's ends and a single wall between two rooms read as such.
constexpr std::int32_t kStyleCodes[kWallStyles][4] = {
    {17, 23, 25, 26},  // harbour: timber, ended by stone quoins
    {31, 19, 22, 27},  // market: brick, ended by stone quoins
    {18, 21, 20, 28},  // manor: pale ashlar, ended by dark granite
    {28, 20, 21, 18},  // vaults: riveted granite, ended by pale ashlar
};

bool isWallCode(std::int32_t code) { return code >= kFirstWallCode && code <= kLastWallCode; }

// Lays the style walls: a side is open where the cell beside is floor or a door piece; the map's
// border, cells without a code and other walls continue the wall.
void layStyleWalls(const LevelSource& src, Bytes& bytes, std::size_t w, std::size_t h) {
    // Two header bytes come before the cells, and a cell's code is its first byte. In a map 10
    // wide, row 1, column 2 is cell 12, at byte 50.
    auto codeAt = [&](std::size_t r, std::size_t c) { return static_cast<std::int32_t>(bytes[2 + (r * w + c) * 4]); };
    auto continues = [&](std::size_t r, std::size_t c, std::int32_t dc) {
        if ((dc < 0 && c == 0) || (dc > 0 && c + 1 >= w)) return true;
        std::int32_t code = codeAt(r, dc < 0 ? c - 1 : c + 1);
        return code == 0 || isWallCode(code);
    };
    // New codes are gathered here and written after the scan, so the side tests read the codes
    // just as finish laid them. -1 marks cells that are not style walls.
    std::vector<std::int32_t> laid(w * h, -1);
    for (std::size_t r = 0; r < h; ++r)
        for (std::size_t c = 0; c < w; ++c) {
            auto style = src.wallStyles.find(src.grids[0][r][c]);
            if (style == src.wallStyles.end()) continue;
            // Bit 1 means open on the left and bit 2 open on the right. A wall of style 0 with
            // floor only on its left gets index 1, code 23; with floor on both sides it gets index
            // 3, code 26.
            const std::int32_t open = (continues(r, c, -1) ? 0 : 1) | (continues(r, c, 1) ? 0 : 2);
            laid[r * w + c] = kStyleCodes[style->second][open];
        }
    for (std::size_t i = 0; i < laid.size(); ++i)
        if (laid[i] >= 0) bytes[2 + i * 4] = static_cast<std::uint8_t>(laid[i]);
}

// Spaces are kept, because in a plane a trailing space is a cell.
std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
    return s;
}

// The code plane is required and sets the size that the other planes must match. A plane that is
// not given leaves its bytes at 0.
bool finish(const LevelSource& src, LevelChunk& out, std::string& error) {
    const std::vector<std::string>& code = src.grids[0];
    if (code.empty()) {
        error = "level " + src.name + ": no code plane";
        return false;
    }
    std::size_t h = code.size(), w = code[0].size();
    // Width and height are stored in one byte each, hence the limit of 255.
    if (w == 0 || w > 255 || h > 255) {
        error = "level " + src.name + ": the map must be 1 to 255 cells wide and high";
        return false;
    }
    for (std::int32_t p = 0; p < 4; ++p) {
        const auto& grid = src.grids[p];
        if (grid.empty()) continue;
        if (grid.size() != h) {
            error = "level " + src.name + ": plane " + kPlanes[p] + " has " + std::to_string(grid.size()) +
                    " rows, the code plane " + std::to_string(h);
            return false;
        }
        for (std::size_t r = 0; r < h; ++r) {
            if (grid[r].size() != w) {
                error = "level " + src.name + ": row " + std::to_string(r) + " of plane " + kPlanes[p] +
                        " is not " + std::to_string(w) + " wide";
                return false;
            }
        }
    }
    out.name = src.name;
    out.bytes.assign(2 + w * h * 4, 0);
    out.bytes[0] = static_cast<std::uint8_t>(w);
    out.bytes[1] = static_cast<std::uint8_t>(h);
    for (std::int32_t p = 0; p < 4; ++p) {
        if (src.grids[p].empty()) continue;
        for (std::size_t r = 0; r < h; ++r) {
            for (std::size_t c = 0; c < w; ++c) {
                char ch = src.grids[p][r][c];
                // The legend comes first, so it can even redefine '.', which otherwise means 0. A
                // character without a legend entry stands for its own byte value: 'A' gives 65.
                auto found = src.legends[p].find(ch);
                std::int32_t v = found != src.legends[p].end() ? found->second
                                 : ch == '.'                   ? 0
                                                               : static_cast<unsigned char>(ch);
                out.bytes[2 + (r * w + c) * 4 + p] = static_cast<std::uint8_t>(v);
            }
        }
    }
    // This has to wait until the code plane is complete, since a wall looks at the cells on both
    // sides, and it comes before validation so that the final codes are the ones checked.
    layStyleWalls(src, out.bytes, w, h);
    std::int32_t at = -1;
    const char* problem = validateLevel(out.bytes.data(), static_cast<std::int32_t>(out.bytes.size()), nullptr, &at);
    if (problem != nullptr) {
        error = "level " + src.name + ": " + problem;
        // The position is a cell index: 23 in a map 10 wide is column 3, row 2. It stays -1 when
        // the problem belongs to no single cell.
        if (at >= 0) error += " (column " + std::to_string(at % w) + ", row " + std::to_string(at / w) + ")";
        return false;
    }
    return true;
}

}  // namespace

// After a plane or legend header exactly one of `grid` and `legend` is set and receives the lines
// that follow; after a level line both are null. On failure the levels finished earlier remain in
// the output.
bool compileLevels(std::string_view source, std::vector<LevelChunk>& levels, std::string& error) {
    levels.clear();
    std::istringstream in{std::string(source)};
    std::string line;
    std::int32_t lineNo = 0;
    bool inLevel = false;
    LevelSource src;
    std::vector<std::string>* grid = nullptr;
    std::map<char, std::int32_t>* legend = nullptr;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        line = trimRight(line);
        // A zero byte would be read as a cell outside the map: the file is not the text it should be.
        if (std::size_t zero = line.find('\0'); zero != std::string::npos)
            return fail("a zero byte at column " + std::to_string(zero + 1) + "; a level source is text ('.' is an empty cell)");
        // Comments are dropped before anything else is looked at, even inside a plane, so a row of
        // cells cannot begin with two semicolons.
        if (line.rfind(";;", 0) == 0) continue;
        if (line.rfind("level ", 0) == 0) {
            if (inLevel) return fail("a level starts before the last one ended");
            src = LevelSource{};
            src.name = line.substr(6);
            inLevel = true;
            grid = nullptr;
            legend = nullptr;
            continue;
        }
        if (!inLevel) {
            if (line.find_first_not_of(' ') == std::string::npos) continue;
            return fail("text outside a level");
        }
        // This test comes before the plane rows, so a row consisting of just these three letters
        // would close the level.
        if (line == "end") {
            LevelChunk chunk;
            if (!finish(src, chunk, error)) return false;
            levels.push_back(std::move(chunk));
            inLevel = false;
            continue;
        }
        if (line.rfind("plane ", 0) == 0 || line.rfind("legend ", 0) == 0) {
            bool isPlane = line[0] == 'p';
            std::int32_t p = planeIndex(line.substr(isPlane ? 6 : 7));
            if (p < 0) return fail("no plane named " + line.substr(isPlane ? 6 : 7));
            grid = isPlane ? &src.grids[p] : nullptr;
            // A legend may come before or after its plane and be continued under a second header,
            // because characters are looked up only in finish.
            legend = isPlane ? nullptr : &src.legends[p];
            if (isPlane && !grid->empty()) return fail("plane " + std::string(kPlanes[p]) + " given twice");
            continue;
        }
        // Blank lines count as rows here, so a blank line after a plane's last row makes finish
        // refuse the level.
        if (grid != nullptr) {
            grid->push_back(line);
        } else if (legend != nullptr) {
            if (line.empty()) continue;
            std::int32_t value = 0;
            // In "# walls 2" the character is at 0, the word with its spaces fills 1 to 7, and the
            // style number begins at 8.
            if (line.size() >= 3 && line.compare(1, 7, " walls ") == 0) {
                if (legend != &src.legends[0]) return fail("only the code plane lays walls");
                if (std::sscanf(line.c_str() + 8, "%d", &value) != 1 || value < 0 || value >= kWallStyles)
                    return fail("a wall style is 0.." + std::to_string(kWallStyles - 1));
                // The style's first code stands in until the neighbours are known.
                (*legend)[line[0]] = kStyleCodes[value][0];
                src.wallStyles[line[0]] = value;
                continue;
            }
            // The character is taken by position, so a space can have a legend too: two spaces and
            // a 5 give it the value 5.
            if (line.size() < 3 || line[1] != ' ' || std::sscanf(line.c_str() + 2, "%d", &value) != 1 || value < 0 ||
                value > 255)
                return fail("a legend line is a character, a space and a number 0..255");
            (*legend)[line[0]] = value;
        } else if (!line.empty()) {
            return fail("text before the first plane");
        }
    }
    if (inLevel) {
        error = "level " + src.name + " has no end";
        return false;
    }
    return true;
}

// Each chunk follows its length, and a zero length ends the list. A map of 10 by 5 cells makes a
// chunk of 2 + 50 * 4 = 202 bytes. Without levels only the end mark is written.
Bytes levelPackEntry(const std::vector<LevelChunk>& levels) {
    Bytes out;
    for (const LevelChunk& level : levels) {
        putShort(out, static_cast<std::int32_t>(level.bytes.size()));
        out.insert(out.end(), level.bytes.begin(), level.bytes.end());
    }
    putShort(out, 0);
    return out;
}

// Lists "column,row number" for the cells that take numbers, counting from 1 row by row. Adding or
// removing such a cell therefore shifts the numbers of all later ones.
std::string levelNumbering(const LevelChunk& level) {
    std::string out;
    const Bytes& b = level.bytes;
    std::int32_t w = b[0], h = b[1];
    std::int32_t next = 1;
    for (std::int32_t r = 0; r < h; ++r) {
        for (std::int32_t c = 0; c < w; ++c) {
            const std::uint8_t* cell = &b[2 + (r * w + c) * 4];
            std::int32_t code = cell[0], object = cell[1], param = cell[2];
            // One cell may take several numbers, of which only the first is listed: a cell that
            // takes 3 from number 1 makes the next one start at 4.
            std::int32_t taken = collectableNumbersTaken(code, object, param);
            if (taken == 0) continue;
            out += std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(next) + "\n";
            next += taken;
        }
    }
    return out;
}

// renumberingWarnings reads this same layout back, so the two must change together.
std::string numberingFile(const std::vector<LevelChunk>& levels) {
    std::string out;
    for (const LevelChunk& level : levels) out += "level " + level.name + "\n" + levelNumbering(level);
    return out;
}

std::vector<std::string> renumberingWarnings(const std::vector<LevelChunk>& levels, std::string_view saved) {
    std::map<std::string, std::string> before;
    std::istringstream in{std::string(saved)};
    std::string line, current;
    bool inLevel = false;
    while (std::getline(in, line)) {
        line = trimRight(line);
        if (line.rfind("level ", 0) == 0) {
            current = line.substr(6);
            // Creates the entry even if no lines follow, so a level saved without collectables is
            // still compared and a first one is noticed.
            before[current];
            inLevel = true;
        } else if (inLevel && !line.empty()) {
            // Line ends are stripped and put back as a plain newline, so the text compares equal
            // to levelNumbering whatever line ends the saved file has.
            before[current] += line + "\n";
        }
    }
    std::vector<std::string> warnings;
    for (const LevelChunk& level : levels) {
        auto found = before.find(level.name);
        // A level missing from the saved text is new and gives no warning.
        if (found != before.end() && found->second != levelNumbering(level))
            warnings.push_back("level " + level.name +
                               " renumbers its objects: players' saved collected objects will point at other ones");
    }
    return warnings;
}

bool readLevels(const std::filesystem::path& path, std::vector<LevelChunk>& levels, std::string& error) {
    levels.clear();
    Bytes data;
    if (!readFile(path, data)) {
        error = "cannot read " + path.string();
        return false;
    }
    if (path.extension() == ".lvl") {
        if (!compileLevels(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), levels, error)) {
            error = path.string() + ": " + error;
            return false;
        }
    } else {
        // A pack entry: chunks after their 16-bit lengths, ended by a zero length.
        std::size_t at = 0;
        while (at + 2 <= data.size()) {
            // The length has its high byte first: bytes 1 and 2 mean 1 * 256 + 2 = 258.
            std::size_t n = static_cast<std::size_t>(data[at]) << 8 | data[at + 1];
            at += 2;
            if (n == 0) break;
            if (at + n > data.size()) {
                error = "a chunk runs past the end of " + path.string();
                return false;
            }
            // Chunks carry no name, so they are named by position, starting with chunk 0.
            levels.push_back({"chunk " + std::to_string(levels.size()), Bytes(data.begin() + at, data.begin() + at + n)});
            at += n;
        }
    }
    if (levels.empty()) {
        error = path.string() + " holds no level";
        return false;
    }
    return true;
}

bool buildLevelsEntry(const std::filesystem::path& source, Bytes& out, std::string& error) {
    Bytes text;
    if (!readFile(source, text)) {
        error = "cannot read " + source.string();
        return false;
    }
    std::vector<LevelChunk> levels;
    if (!compileLevels(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), levels, error)) {
        error = source.string() + ": " + error;
        return false;
    }
    if (levels.empty() || levels.size() > 3) {
        error = source.string() + ": a level pack holds one to three levels";
        return false;
    }
    Bytes saved;
    std::filesystem::path numbers = source;
    // Appends to the whole file name, so a source a.lvl is compared with a.lvl.numbers.
    numbers += ".numbers";
    // Without a saved numbering there is nothing to compare. Changed numbers only print warnings;
    // the entry is still built.
    if (std::filesystem::exists(numbers) && readFile(numbers, saved)) {
        for (const std::string& w : renumberingWarnings(
                 levels, std::string_view(reinterpret_cast<const char*>(saved.data()), saved.size())))
            std::fprintf(stderr, "warning: %s: %s\n", source.string().c_str(), w.c_str());
    }
    out = levelPackEntry(levels);
    return true;
}

}  // namespace gild::tools
