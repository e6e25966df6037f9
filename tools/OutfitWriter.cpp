/*
 * Turns a line-based description into two matching binary entries, one listing image records,
 * sprites and palettes, the other holding the PNG blocks behind those records. parseOutfitSource
 * fills an OutfitSet a line at a time, drawing or reading PNG data as it meets each source line.
 * writeOutfits and writeImagePack then serialise that set separately, and they hold the checks
 * that need the whole set, such as palette and image numbers being in range. Both build functions
 * parse the description afresh, so no state passes between them. A failure is a false return with
 * the reason in the error string.
 */
#include "tools/OutfitWriter.h"

#include <algorithm>
#include <sstream>

#include "tools/ArtGenerator.h"
#include "tools/ArtSheets.h"

namespace gild::tools {

namespace {
// putShort keeps just the low 16 bits, so a value outside this range would be stored as another
// number: 40000 would read back as -25536 in a signed field.
bool fitsShort(std::int64_t v) { return v >= -32768 && v <= 32767; }

// Base 0 accepts decimal, hex and octal, so 0x7FFF equals 32767 and 010 is 8. The list is cleared
// first, which lets callers reuse one scratch vector. Empty text gives false, and so does an empty
// part between separators, because stol throws on it.
bool parseInts(const std::string& text, char separator, std::vector<std::int32_t>& out) {
    out.clear();
    std::istringstream parts(text);
    std::string part;
    while (std::getline(parts, part, separator)) {
        try {
            std::size_t used = 0;
            long v = std::stol(part, &used, 0);
            // stol stops at the first character it cannot use, so 12x would pass as 12 without
            // this test.
            if (used != part.size()) return false;
            out.push_back(static_cast<std::int32_t>(v));
        } catch (...) {
            return false;
        }
    }
    return !out.empty();
}

bool parseColour(const std::string& text, Rgb& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    try {
        std::size_t used = 0;
        unsigned long v = std::stoul(text.substr(1), &used, 16);
        // As with stol, reading may stop early: #12zz56 would come out as 0x12 if all six
        // characters did not have to be used.
        if (used != 6) return false;
        // The byte casts drop the higher bits of each shift: for #ff8000, v >> 8 is 0xff80 and g
        // becomes 0x80.
        out = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
        return true;
    } catch (...) {
        return false;
    }
}

// Reads the fields after the sprite id, in whatever order they come. An absent field keeps the
// struct's default, so a sprite without palette= has kOwnPaletteId. Repeating a key replaces the
// earlier value, except that frames and cycle add to the frame list. A sprite without images is
// refused later, by writeOutfits.
bool parseSprite(std::istringstream& fields, OutfitSprite& sprite, std::string& error) {
    std::string field;
    std::vector<std::int32_t> v;
    while (fields >> field) {
        std::size_t eq = field.find('=');
        if (eq == std::string::npos) {
            error = "expected key=value, got " + field;
            return false;
        }
        std::string key = field.substr(0, eq), value = field.substr(eq + 1);
        bool good = true;
        if (key == "images") {
            good = parseInts(value, ',', sprite.images);
        } else if (key == "palette") {
            good = parseInts(value, ',', v) && v.size() == 1;
            if (good) sprite.palette = v[0];
        } else if (key == "anchor") {
            good = parseInts(value, ',', v) && v.size() == 1;
            if (good) sprite.anchor = v[0];
        } else if (key == "time") {
            good = parseInts(value, ',', v) && v.size() == 1;
            if (good) sprite.timeCode = v[0];
        } else if (key == "offset") {
            good = parseInts(value, ',', v) && v.size() == 2;
            if (good) sprite.offsetX = v[0], sprite.offsetY = v[1];
        } else if (key == "cell") {
            good = parseInts(value, ',', v) && v.size() == 2;
            if (good) sprite.cellWidth = v[0], sprite.cellHeight = v[1];
        } else if (key == "cycle") {
            // frames 0..n-1 in order, untransformed: for sheets whose caller passes a clock
            good = parseInts(value, ',', v) && v.size() == 1 && v[0] > 0 && v[0] <= 256;
            // cycle=3 appends {0,0,0,0}, {1,0,0,0} and {2,0,0,0} behind any frames already given.
            // good is tested before v[0], since v may be empty after a failed parse.
            for (std::int32_t f = 0; good && f < v[0]; ++f) sprite.frames.push_back({f, 0, 0, 0});
        } else if (key == "frames") {
            std::istringstream frames(value);
            std::string frame;
            // Commas part the frames and colons the numbers within one: 2:1:0:-4 is list index 2,
            // transform 1, dx 0, dy -4. Their ranges are left to writeOutfits.
            while (good && std::getline(frames, frame, ',')) {
                good = parseInts(frame, ':', v) && v.size() == 4;
                if (good) sprite.frames.push_back({v[0], v[1], v[2], v[3]});
            }
        } else {
            good = false;
        }
        if (!good) {
            error = "cannot read sprite field " + field;
            return false;
        }
    }
    return true;
}

// Drawn or read from disk, the bytes end up in png, so later steps need not know where a source
// came from. The kinds with a text argument return before the argument is parsed as a size.
bool drawSource(std::istringstream& fields, const std::filesystem::path& folder, Bytes& png, std::string& error) {
    std::string kind, argument;
    if (!(fields >> kind >> argument)) {
        error = "expected source <id> <kind> <argument>";
        return false;
    }
    if (kind == "glyphs") {
        GlyphFace face;
        return readGlyphFace(folder / argument, face, error) && drawGlyphSheet(face, png, error);
    }
    if (kind == "sheet") {
        std::string rest;
        std::getline(fields, rest);
        SheetSpec desc;
        // The sheet kind was already taken from the stream as argument, so it is joined to the
        // rest of the line again. getline keeps the space in front of rest, which holds the two
        // apart.
        return parseSheetSpec(argument + rest, desc, error) && drawSheet(desc, png, error);
    }
    if (kind == "file") {
        if (readFile(folder / argument, png)) return true;
        error = "cannot read " + (folder / argument).string();
        return false;
    }
    // A failed stoi leaves this 0, so the range test below reports it like a size that is too
    // small.
    std::int32_t size = 0;
    try {
        size = std::stoi(argument);
    } catch (...) {
    }
    if (size < 4 || size > 256) {
        error = "a drawn source needs a size of 4 to 256";
        return false;
    }
    if (kind == "gem") {
        png = drawGem(size);
    } else if (kind == "arrow") {
        png = drawArrow(size);
    } else {
        error = "unknown source kind " + kind;
        return false;
    }
    return true;
}

// An image that no sprite lists is never built, so its palette does not matter.
bool isListed(const OutfitSet& set, std::int32_t k) {
    for (const OutfitSprite& sprite : set.sprites)
        if (std::find(sprite.images.begin(), sprite.images.end(), k) != sprite.images.end()) return true;
    return false;
}

// The set must come in empty, because sprite ids are checked against the number of sprites it
// already holds.
bool readSet(const std::filesystem::path& source, OutfitSet& set, std::string& error) {
    std::string text;
    return readSourceText(source, text, error) && parseOutfitSource(text, source.parent_path(), set, error);
}
}  // namespace

// The scan runs on after a match, which is what lets a later sprite override an earlier one. The
// fallback 0 is also a real palette id, so a caller that must tell an unlisted image from one
// using palette 0 has to ask isListed as well.
std::int32_t imagePalette(const OutfitSet& set, std::int32_t k) {
    std::int32_t palette = 0;
    for (const OutfitSprite& sprite : set.sprites)
        for (std::int32_t image : sprite.images)
            if (image == k) palette = sprite.palette;
    return palette;
}

// Adds to the set without resetting it, so after a failure it holds what came before the bad line.
// Images and palettes are numbered by position: the third image line is image 2, and inserting a
// line before it makes it 3, so the sprite lines that list it must change too.
bool parseOutfitSource(std::string_view text, const std::filesystem::path& folder, OutfitSet& set,
                       std::string& error) {
    auto line = [&](const std::string& key, std::istringstream& fields, std::string& lineError) {
        std::int32_t id = 0;
        if (key == "source") {
            Bytes png;
            // Ids stop at 65535 because an image record stores its source in 16 bits. A repeated
            // id is refused before anything is drawn, so a second PNG cannot silently replace the
            // first.
            if (!(fields >> id) || id < 0 || id > 0xFFFF || set.sources.count(id) != 0) {
                lineError = "a source needs a new id 0..65535";
                return false;
            }
            if (!drawSource(fields, folder, png, lineError)) return false;
            set.sources[id] = std::move(png);
        } else if (key == "image") {
            if (!(fields >> id) || id < 0 || id > 0xFFFF) {
                lineError = "an image needs a source id 0..65535";
                return false;
            }
            // The source need not be declared yet, so image lines may stand before it;
            // writeImagePack looks the id up once all lines are read.
            set.imageSources.push_back(id);
        } else if (key == "palette") {
            OutfitPalette palette;
            std::string colour;
            while (fields >> colour) {
                Rgb rgb;
                if (!parseColour(colour, rgb)) {
                    lineError = "colours are written #rrggbb";
                    return false;
                }
                palette.colours.push_back(rgb);
            }
            set.palettes.push_back(std::move(palette));
        } else if (key == "sprite") {
            // The id is compared with the count so far and not stored, which catches a skipped or
            // repeated sprite line.
            if (!(fields >> id) || id != static_cast<std::int32_t>(set.sprites.size())) {
                lineError = "sprites are numbered 0, 1, 2... in order";
                return false;
            }
            OutfitSprite sprite;
            if (!parseSprite(fields, sprite, lineError)) return false;
            set.sprites.push_back(std::move(sprite));
        } else {
            lineError = "unknown line " + key;
            return false;
        }
        return true;
    };
    // The lambda's lineError is this same error string; the loop puts "outfits line N: " in front
    // of what the lambda left there.
    return forEachDescriptionLine(text, "outfits", line, error);
}

// After three zero bytes come the image records, the sprites and the palettes, each group led by
// its 16-bit count. The PNG data of the set is not looked at. Checks run while out is being
// filled, so after a false return it holds a partial entry and must not be used.
bool writeOutfits(const OutfitSet& set, Bytes& out, std::string& error, bool checked) {
    out.assign(3, 0);
    const std::int64_t images = static_cast<std::int64_t>(set.imageSources.size());
    const std::int64_t palettes = static_cast<std::int64_t>(set.palettes.size());
    // Counts are compared before they are cut to 16 bits: 65537 images would otherwise be written
    // as 1.
    if (checked && (images > 0xFFFF || palettes > 0xFFFF)) {
        error = "more than 65535 images or palettes";
        return false;
    }
    if (checked && set.sprites.size() > static_cast<std::size_t>(kOutfitSpriteLimit)) {
        error = "more than 136 sprites";
        return false;
    }
    putShort(out, static_cast<std::int32_t>(images));
    // A record is three bytes, a zero and the source id, so source 258 becomes 00 01 02.
    for (std::int32_t source : set.imageSources) {
        out.push_back(0);
        putShort(out, source);
    }
    putShort(out, static_cast<std::int32_t>(set.sprites.size()));
    out.push_back(0);
    // A sprite takes 18 bytes (seven fields and two counts of 2 bytes) plus 8 for each frame and 2
    // for each image: with 2 frames and 3 images, 18 + 16 + 6 = 40.
    for (std::size_t i = 0; i < set.sprites.size(); ++i) {
        const OutfitSprite& s = set.sprites[i];
        const std::string which = "sprite " + std::to_string(i) + ": ";
        if (checked && (s.images.empty() || s.images.size() > 0xFFFF || s.frames.size() > 0xFFFF)) {
            error = which + "needs 1 to 65535 images and at most 65535 frames";
            return false;
        }
        // kOwnPaletteId needs no palette behind it; writeImagePack does not treat such images as
        // recoloured.
        if (checked && s.palette != kOwnPaletteId && (s.palette < 0 || s.palette >= palettes)) {
            error = which + "palette " + std::to_string(s.palette) + " does not exist";
            return false;
        }
        // Bit 0x80 switches the unit from 1 ms to 10 ms: 0x05 is 5 ms, 0x85 is 5 * 10 = 50 ms.
        // 0x80 alone gives 0, refused for a sprite with frames and accepted for one without.
        std::int32_t frameTime = (s.timeCode & 0x80) ? (s.timeCode & 0x7F) * 10 : s.timeCode & 0x7F;
        if (checked && !s.frames.empty() && frameTime < 1) {
            error = which + "an animated sprite needs a frame time of at least 1 ms";
            return false;
        }
        for (std::int64_t v : {s.anchor, s.timeCode, s.offsetX, s.offsetY})
            if (checked && !fitsShort(v)) {
                error = which + "value out of 16-bit range";
                return false;
            }
        // Cell sizes use the full unsigned 16-bit range, unlike the signed values above.
        if (checked && (s.cellWidth < 0 || s.cellWidth > 0xFFFF || s.cellHeight < 0 || s.cellHeight > 0xFFFF)) {
            error = which + "cell size out of range";
            return false;
        }
        // This order is the layout itself; moving or adding a field shifts everything behind it.
        for (std::int32_t v : {s.palette, s.anchor, s.timeCode, s.offsetX, s.offsetY, s.cellWidth, s.cellHeight})
            putShort(out, v);
        putShort(out, static_cast<std::int32_t>(s.frames.size()));
        for (const OutfitFrame& f : s.frames) {
            if (checked && (f.listIndex < 0 || f.listIndex > 0xFFFF || f.transform < 0 || f.transform > 7 ||
                            !fitsShort(f.dx) || !fitsShort(f.dy))) {
                error = which + "frame out of range (transform 0..7)";
                return false;
            }
            for (std::int32_t v : {f.listIndex, f.transform, f.dx, f.dy}) putShort(out, v);
        }
        putShort(out, static_cast<std::int32_t>(s.images.size()));
        for (std::int32_t k : s.images) {
            // An image number is a position among the records written above, so with 4 records the
            // highest is 3.
            if (checked && (k < 0 || k >= images)) {
                error = which + "image " + std::to_string(k) + " is past the image count";
                return false;
            }
            putShort(out, k);
        }
    }
    putShort(out, static_cast<std::int32_t>(palettes));
    for (const OutfitPalette& p : set.palettes) {
        if (checked && (p.colours.size() > 0xFFFF || p.extra.size() > 0xFFFF)) {
            error = "palette too long";
            return false;
        }
        // The count is in colours, not bytes: 16 colours write 16 and then 48 bytes. The count of
        // extra is in bytes.
        putShort(out, static_cast<std::int32_t>(p.colours.size()));
        for (const Rgb& c : p.colours) out.insert(out.end(), {c.r, c.g, c.b});
        putShort(out, static_cast<std::int32_t>(p.extra.size()));
        out.insert(out.end(), p.extra.begin(), p.extra.end());
    }
    return true;
}

// Neighbouring records with the same source share one block: sources 5, 5, 7 give two blocks,
// while 5, 7, 5 give three, with source 5 written twice. A block is a 16-bit length and the PNG,
// without an id, so block order has to follow the image records in the outfits entry.
bool writeImagePack(const OutfitSet& set, Bytes& out, std::string& error) {
    out.assign(5, 0);
    const std::int32_t n = static_cast<std::int32_t>(set.imageSources.size());
    for (std::int32_t first = 0; first < n;) {
        const std::int32_t source = set.imageSources[static_cast<std::size_t>(first)];
        std::int32_t end = first;
        std::size_t colours = 0;
        bool recoloured = false;
        while (end < n && set.imageSources[static_cast<std::size_t>(end)] == source) {
            std::int32_t palette = imagePalette(set, end);
            // An image that keeps its own palette, or that no sprite lists, asks nothing of the
            // PNG. One recoloured image is enough to put the PNG of the whole run through the
            // palette checks below.
            if (isListed(set, end) && palette != kOwnPaletteId) {
                recoloured = true;
                if (palette < 0 || palette >= static_cast<std::int32_t>(set.palettes.size())) {
                    error = "image " + std::to_string(end) + ": palette " + std::to_string(palette) + " does not exist";
                    return false;
                }
                std::size_t given = set.palettes[static_cast<std::size_t>(palette)].colours.size();
                colours = colours == 0 ? given : std::min(colours, given);
            }
            ++end;
        }
        const std::string which = "source " + std::to_string(source) + ": ";
        auto found = set.sources.find(source);
        if (found == set.sources.end()) {
            error = which + "no such source";
            return false;
        }
        const Bytes& png = found->second;
        // The limit also keeps the length below 32768, so it stays positive even when read as a
        // signed short.
        if (png.size() > kImageBlockLimit) {
            error = which + "PNG of " + std::to_string(png.size()) + " bytes is above 18504";
            return false;
        }
        if (recoloured) {
            PngLayout layout = inspectPng(png);
            if (!layout.valid || layout.colourType != 3 || !layout.paletteAfterHeader || !layout.endsWithIend) {
                error = which + "a recoloured source must be a palette PNG with PLTE right after IHDR and an IEND";
                return false;
            }
            // A PNG shared by palettes of 16 and 12 colours passes with 12 PLTE entries and is
            // refused with 13, since the shorter palette has no colour for the last one.
            if (static_cast<std::size_t>(layout.paletteColours) > colours) {
                error = which + "its PLTE has more colours than the palettes given to it";
                return false;
            }
        }
        putShort(out, static_cast<std::int32_t>(png.size()));
        out.insert(out.end(), png.begin(), png.end());
        // The inner loop takes at least the record at first, so this moves forward on each pass.
        first = end;
    }
    return true;
}

// Parsing draws the sources here too, though none of their PNG bytes reach this entry.
bool buildOutfitsEntry(const std::filesystem::path& source, Bytes& out, std::string& error) {
    OutfitSet set;
    return readSet(source, set, error) && writeOutfits(set, out, error);
}

// The outfits bytes go to a scratch buffer and are dropped. The && chain stops at the first
// failure, so error keeps the message of the step that failed.
bool buildImagesEntry(const std::filesystem::path& source, Bytes& out, std::string& error) {
    OutfitSet set;
    Bytes outfits;
    // The pack is only good with the outfits it was written for, so their checks run here too.
    return readSet(source, set, error) && writeOutfits(set, outfits, error) && writeImagePack(set, out, error);
}

}  // namespace gild::tools
