/*
 * Turns a readable font description into the binary font file. The parser fills a FontSet line by
 * line, reading face and properties files from the description's folder, and the writer then
 * checks the set as a whole and stores the glyph map pairs, the corrections for each language and
 * the font slots. Maps and slots are known in the file only by their position, and so are the
 * languages, so their order in the set is part of the format. Glyph maps and slot widths share one
 * sparse storage, in pages of 64 characters.
 */
#include "tools/FontWriter.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "tools/ArtGenerator.h"
#include "tools/PngWriter.h"

namespace gild::tools {

namespace {
constexpr std::int32_t kPage = 64;

// Pages needed to hold every character of the maps.
std::int32_t pagesFor(std::initializer_list<const std::map<char16_t, std::int32_t>*> maps,
                      const std::vector<char16_t>& more) {
    // The map is ordered, so its last key is the highest character. With U+00E9 (233) as the
    // highest, 233 / 64 is 3 and four pages are needed, numbered 0 to 3.
    std::int32_t pages = 0;
    for (const auto* map : maps)
        if (!map->empty()) pages = std::max(pages, map->rbegin()->first / kPage + 1);
    for (char16_t c : more) pages = std::max(pages, c / kPage + 1);
    return pages;
}

// One stored map over `pages` pages: each page absent (0) or its first..last given entry.
bool putGlyphMap(Bytes& out, const std::map<char16_t, std::int32_t>& values, std::int32_t pages,
                 std::int32_t fallback, std::string& error, bool checked = true) {
    if (pages > 0x7FFF) {
        error = "a glyph map needs more than 32767 pages";
        return false;
    }
    putShort(out, pages);
    for (std::int32_t page = 0; page < pages; ++page) {
        // The page's entries lie between two lower bounds. On the last page, 1023, the upper bound
        // would be 65536, which wraps to 0 in a char16_t; it is held at 0xFFFF and then replaced
        // by the end of the map, so that U+FFFF itself is still included.
        auto from = values.lower_bound(static_cast<char16_t>(page * kPage));
        auto to = values.lower_bound(static_cast<char16_t>(std::min(page * kPage + kPage, 0xFFFF)));
        if (page * kPage + kPage > 0xFFFF) to = values.end();
        if (from == to) {
            out.push_back(0);
            continue;
        }
        // A page holds a count, its first offset and then a value for each offset in between. With
        // only A (65) and D (68) given, page 1 stores count 4, first 1, and four values, those of
        // B and C being the fallback.
        std::int32_t first = from->first % kPage, last = std::prev(to)->first % kPage;
        out.push_back(static_cast<std::uint8_t>(last - first + 1));
        out.push_back(static_cast<std::uint8_t>(first));
        for (std::int32_t e = first; e <= last; ++e) {
            auto found = values.find(static_cast<char16_t>(page * kPage + e));
            std::int32_t v = found == values.end() ? fallback : found->second;
            if (checked && (v < -2 || v > 127)) {
                error = "glyph value " + std::to_string(v) + " outside -2..127";
                return false;
            }
            // Negative values are stored as two's complement bytes: -1 as 255 and -2 as 254. This
            // is why the checked range stops at 127.
            out.push_back(static_cast<std::uint8_t>(v));
        }
    }
    return true;
}

// Reads the rest of the line. The split is at the first '=', so a value may contain further ones,
// and a key given twice keeps its last value.
bool parseKeyValues(std::istringstream& fields, std::map<std::string, std::string>& out) {
    std::string field;
    while (fields >> field) {
        std::size_t eq = field.find('=');
        if (eq == std::string::npos) return false;
        out[field.substr(0, eq)] = field.substr(eq + 1);
    }
    return true;
}

// A missing key is no error and gives the fallback. Base 0 accepts hexadecimal and octal too, so
// 0x10 is 16 and 010 is 8; text left over after the number, as in 12px, makes the value fail.
bool number(const std::map<std::string, std::string>& values, const char* key, std::int32_t fallback,
            std::int32_t& out) {
    auto found = values.find(key);
    if (found == values.end()) {
        out = fallback;
        return true;
    }
    try {
        std::size_t used = 0;
        out = static_cast<std::int32_t>(std::stol(found->second, &used, 0));
        return used == found->second.size();
    } catch (...) {
        return false;
    }
}

bool readLanguages(const std::filesystem::path& path, std::vector<std::string>& languages, std::string& error) {
    std::string text;
    if (!readSourceText(path, text, error)) return false;
    // The first matching key decides. Its codes are split at commas and appended in order, which
    // later becomes the order of the override blocks.
    for (const auto& [key, value] : parsePropertiesSource(text)) {
        if (key != "Multi-Language-Options") continue;
        std::istringstream codes(value);
        std::string code;
        while (std::getline(codes, code, ',')) languages.push_back(code);
        return true;
    }
    error = path.string() + " has no Multi-Language-Options";
    return false;
}

bool parseSlot(std::istringstream& fields, const std::filesystem::path& folder, FontSlotSpec& slot,
               std::string& error) {
    std::string kind;
    std::map<std::string, std::string> values;
    if (!(fields >> kind) || !parseKeyValues(fields, values)) {
        error = "expected slot <n> system|bitmap key=value...";
        return false;
    }
    std::int32_t face = 0, style = 0, size = 0, spacing = 0, baseline = 0;
    if (kind == "system") {
        Rgb colour{255, 255, 255};
        auto found = values.find("colour");
        if (found != values.end()) {
            unsigned long v = 0;
            try {
                // Dropping the first character removes the '#': #ff8000 is read as 0xff8000 and
                // splits into 255, 128 and 0. Without a colour key the text is white.
                v = std::stoul(found->second.substr(1), nullptr, 16);
            } catch (...) {
            }
            colour = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
        }
        if (!number(values, "face", 0, face) || !number(values, "style", 0, style) || !number(values, "size", 0, size) ||
            !number(values, "spacing", 0, spacing) || !number(values, "baseline", 0, baseline)) {
            error = "cannot read a system slot's numbers";
            return false;
        }
        // Face, style and size share one byte without overlapping: style takes bits 0 to 2, size
        // bits 3 and 4, face bits 5 and 6. They are given as bit values, so face=64 size=8 style=1
        // makes 73, and bits outside a field's mask are dropped.
        slot.descriptor = systemFontDescriptor(colour.r << 16 | colour.g << 8 | colour.b,
                                               (face & 0x60) | (style & 7) | (size & 0x18), spacing, baseline);
        return true;
    }
    if (kind != "bitmap") {
        error = "unknown slot kind " + kind;
        return false;
    }
    BitmapFontSpec bitmapFont;
    // The order matters: the sprite is read before the overlay, whose fallback is that same
    // sprite.
    bool good = number(values, "map", 0, bitmapFont.map) && number(values, "sprite", 0, bitmapFont.glyphSprite) &&
                number(values, "overlay", bitmapFont.glyphSprite, bitmapFont.overlaySprite) &&
                number(values, "draw-overlay", 0, bitmapFont.drawOverlay) &&
                number(values, "default", 8, bitmapFont.defaultWidth) &&
                number(values, "space", 4, bitmapFont.spaceWidth) && number(values, "top", 0, bitmapFont.top) &&
                number(values, "bottom", 0, bitmapFont.bottom) && number(values, "baseline", 0, bitmapFont.baseline) &&
                number(values, "overlay-y", 0, bitmapFont.overlayY) && number(values, "overlap", 0, bitmapFont.overlap);
    if (!good) {
        error = "cannot read a bitmap slot's numbers";
        return false;
    }
    auto widths = values.find("widths");
    if (widths != values.end()) {
        GlyphFace glyphs;
        std::vector<std::int32_t> advances;
        if (!readGlyphFace(folder / widths->second, glyphs, error) || !glyphAdvances(glyphs, advances, error))
            return false;
        // Widths are keyed by character, not by glyph number, because the writer stores them as a
        // glyph map. Setting useWidths puts a 1 in descriptor byte 12, which tells the writer to
        // append that map.
        for (std::size_t i = 0; i < glyphs.chars.size(); ++i) slot.widths[glyphs.chars[i]] = advances[i];
        bitmapFont.useWidths = 1;
    }
    slot.descriptor = bitmapFontDescriptor(bitmapFont);
    return true;
}
}  // namespace

// Byte 0 tells the two descriptor types apart, 0 here and 1 for a bitmap font. The other numbers
// are cut to their low eight bits.
Bytes systemFontDescriptor(std::int32_t colour, std::int32_t fontBits, std::int32_t spacing, std::int32_t baseline) {
    return {0,
            static_cast<std::uint8_t>(fontBits),
            static_cast<std::uint8_t>(colour >> 16),
            static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour),
            static_cast<std::uint8_t>(spacing),
            static_cast<std::uint8_t>(baseline)};
}

// The byte order is fixed: writeFontFile reads back byte 1 as the default width, byte 12 as the
// widths flag and byte 13 as the map index. Sprite ids go low byte first, so 300 is stored as 44,
// 1.
Bytes bitmapFontDescriptor(const BitmapFontSpec& s) {
    auto b = [](std::int32_t v) { return static_cast<std::uint8_t>(v); };
    return {1,
            b(s.defaultWidth),
            b(s.spaceWidth),
            b(s.top),
            b(s.bottom),
            b(s.baseline),
            b(s.overlayY),
            b(s.glyphSprite),
            b(s.glyphSprite >> 8),
            b(s.drawOverlay),
            b(s.overlaySprite),
            b(s.overlaySprite >> 8),
            b(s.useWidths),
            b(s.map),
            b(s.overlap)};
}

// The file is three zero bytes, the counted map pairs and the counted slots. On failure the output
// holds whatever was written so far, so callers must not use it. Override counts and values are
// checked even when `checked` is false.
bool writeFontFile(const FontSet& set, Bytes& out, std::string& error, bool checked) {
    out.assign(3, 0);
    if (checked && set.maps.size() > 127) {
        error = "more than 127 glyph maps";
        return false;
    }
    if (checked && set.slots.size() > static_cast<std::size_t>(kFontSlotLimit)) {
        error = "more than 9 font slots";
        return false;
    }
    out.push_back(static_cast<std::uint8_t>(set.maps.size()));
    for (std::size_t i = 0; i < set.maps.size(); ++i) {
        const FontMapPair& pair = set.maps[i];
        std::vector<char16_t> overridden;
        for (const auto& [language, entries] : pair.overrides) {
            // Only blocks for offered languages are written below, so an override for another
            // language would vanish without this check.
            if (checked && std::find(set.languages.begin(), set.languages.end(), language) == set.languages.end()) {
                error = "map " + std::to_string(i) + ": override for " + language + ", which is not offered";
                return false;
            }
            // These characters can raise the page count: glyphs up to 126 need two pages, but an
            // override for character 233 makes both maps four pages long, the extra ones stored as
            // absent.
            for (const FontOverride& o : entries) overridden.push_back(o.character);
        }
        // Both maps of a pair cover every overridden character, so no override falls outside them.
        std::int32_t pages = pagesFor({&pair.glyphs, &pair.overlays}, checked ? overridden : std::vector<char16_t>{});
        out.insert(out.end(), {0, 0});
        // A gap between given glyphs reads as missing (-2), a gap between overlays as no overlay
        // (-1).
        if (!putGlyphMap(out, pair.glyphs, pages, -2, error, checked) ||
            !putGlyphMap(out, pair.overlays, pages, -1, error, checked)) {
            error = "map " + std::to_string(i) + ": " + error;
            return false;
        }
        // No language code is stored, so a language without corrections still needs its zero count
        // to keep the later blocks in place.
        for (const std::string& language : set.languages) {
            auto found = pair.overrides.find(language);
            std::size_t k = found == pair.overrides.end() ? 0 : found->second.size();
            if (k > 127) {
                error = "more than 127 overrides for " + language;
                return false;
            }
            out.push_back(static_cast<std::uint8_t>(k));
            if (k == 0) continue;
            for (const FontOverride& o : found->second) {
                if (o.glyph < -2 || o.glyph > 127 || o.overlay < -2 || o.overlay > 127) {
                    error = "override value outside -2..127";
                    return false;
                }
                putShort(out, o.character);
                out.push_back(static_cast<std::uint8_t>(o.glyph));
                out.push_back(static_cast<std::uint8_t>(o.overlay));
            }
        }
    }
    out.push_back(static_cast<std::uint8_t>(set.slots.size()));
    for (std::size_t i = 0; i < set.slots.size(); ++i) {
        const FontSlotSpec& slot = set.slots[i];
        const Bytes& d = slot.descriptor;
        const std::string which = "slot " + std::to_string(i) + ": ";
        bool bitmap = !d.empty() && d[0] == 1;
        // The length test must come before the map index is read from byte 13 below.
        if (checked && (d.empty() || d.size() >= 0x8000 || (d[0] == 0 && d.size() < 7) || (bitmap && d.size() < 15))) {
            error = which + "descriptor too short (7 bytes for a system font, 15 for a bitmap font)";
            return false;
        }
        if (checked && bitmap && d[13] >= set.maps.size()) {
            error = which + "glyph map " + std::to_string(d[13]) + " does not exist";
            return false;
        }
        out.insert(out.end(), {0, 0});
        putShort(out, static_cast<std::int32_t>(d.size()));
        out.insert(out.end(), d.begin(), d.end());
        // The size test still matters for unchecked sets, whose descriptors may be short.
        // Characters between the given ones take the default width, read as a signed byte: 8 stays
        // 8, but 200 would become -56 and fail the range check.
        if (bitmap && d.size() > 12 && d[12] == 1 &&
            !putGlyphMap(out, slot.widths, pagesFor({&slot.widths}, {}), static_cast<std::int8_t>(d[1]), error)) {
            error = which + error;
            return false;
        }
    }
    if (checked && out.size() > kFontFileLimit) {
        error = "font file of " + std::to_string(out.size()) + " bytes is above 18504";
        return false;
    }
    return true;
}

// Lines are handled in order, so a map must come before its overrides. A slot may name a map that
// comes later, since that index is only checked on writing.
bool parseFontSource(std::string_view text, const std::filesystem::path& folder, FontSet& set, std::string& error) {
    bool languagesGiven = false;
    auto line = [&](const std::string& key, std::istringstream& fields, std::string& lineError) {
        std::int32_t index = -1;
        bool good = true;
        if (key == "languages") {
            std::string path;
            good = static_cast<bool>(fields >> path) && readLanguages(folder / path, set.languages, lineError);
            languagesGiven = good;
        } else if (key == "map") {
            std::string kind, argument;
            // The written index must equal the number of maps so far, which keeps it equal to the
            // position that slots and overrides refer to.
            good = static_cast<bool>(fields >> index >> kind) && index == static_cast<std::int32_t>(set.maps.size());
            FontMapPair pair;
            if (good && kind == "glyphs") {
                GlyphFace face;
                good = static_cast<bool>(fields >> argument) && readGlyphFace(folder / argument, face, lineError);
                // Glyph numbers follow the order of the face, the first character being 0. A face
                // of 129 different characters reaches glyph 128, which the writer refuses.
                for (std::size_t i = 0; good && i < face.chars.size(); ++i)
                    pair.glyphs[face.chars[i]] = static_cast<std::int32_t>(i);
            } else if (kind != "empty") {
                good = false;
            }
            if (good) set.maps.push_back(std::move(pair));
        } else if (key == "override") {
            std::string language, character;
            FontOverride o;
            good = static_cast<bool>(fields >> language >> index >> character >> o.glyph >> o.overlay) &&
                   index >= 0 && index < static_cast<std::int32_t>(set.maps.size());
            // The maps are keyed by single UTF-16 units, so a character that needs two is refused.
            // Fields are split at white space, so a space cannot be overridden.
            std::u16string units = utf8ToUnits(character);
            good = good && units.size() == 1;
            if (good) {
                o.character = units[0];
                set.maps[static_cast<std::size_t>(index)].overrides[language].push_back(o);
            }
        } else if (key == "slot") {
            FontSlotSpec slot;
            good = static_cast<bool>(fields >> index) && index == static_cast<std::int32_t>(set.slots.size()) &&
                   parseSlot(fields, folder, slot, lineError);
            if (good) set.slots.push_back(std::move(slot));
        } else {
            lineError = "unknown line " + key;
            good = false;
        }
        // The general message is used only where a reader called above has not left a more exact
        // one.
        if (!good && lineError.empty()) lineError = "cannot read " + key + " (numbered 0, 1, 2... in order)";
        return good;
    };
    if (!forEachDescriptionLine(text, "fonts", line, error)) return false;
    if (!languagesGiven) {
        error = "the font description must name the offered languages";
        return false;
    }
    return true;
}

// Paths inside the description are taken from the folder it lies in. The writer runs with its
// checks on.
bool buildFontEntry(const std::filesystem::path& source, Bytes& out, std::string& error) {
    std::string text;
    FontSet set;
    return readSourceText(source, text, error) && parseFontSource(text, source.parent_path(), set, error) &&
           writeFontFile(set, out, error);
}

}  // namespace gild::tools
