/*
 * Writes packs named gild.res into an application folder and checks what resource lookups and
 * checkPack make of them. Most packs come from ResourcePackWriter; one test spells the bytes out
 * by hand, and others append or cut bytes to damage a pack. A wanted name goes through the class
 * lookup, which gives back a stream over one entry or nothing. The pack serves one open stream at
 * a time, so a test has to let go of a stream before it asks for another entry.
 */
#include <gtest/gtest.h>

#include "host/FileInputStream.h"
#include "host/ResourcePack.h"
#include "host/ResourceLocator.h"
#include "runtime/Class.h"
#include "runtime/DataStreams.h"
#include "tests/host/FileStreamFolder.h"

namespace gild {
namespace {

using testing::AppFolderTest;
using testing::Bytes;
using testing::text;

template <class Folder>
class PackLookups : public Folder {
protected:
    void putPack(const tools::ResourcePackWriter& pack) { this->put("gild.res", pack.bytes()); }

    Ref<InputStream> lookup(const char16_t* name) { return getClass()->getResourceAsStream(text(name)); }

    // The whole entry, or "<empty>" when the lookup finds nothing.
    std::string contents(const char16_t* name) {
        // The reference ends with this function, which frees the pack for the next lookup.
        Ref<InputStream> in = lookup(name);
        if (!in) return "<empty>";
        std::string out;
        // available() shrinks as bytes are read, so it is asked once and counted down. An entry of
        // zero bytes gives "", which keeps it apart from a missing one.
        for (std::int32_t n = in->available(); n > 0; --n) out += static_cast<char>(in->read());
        return out;
    }
};

using ResourcePackTest = PackLookups<AppFolderTest>;
// The tools write their folder on the disk.
using DemoFolderTest = PackLookups<testing::DiskAppFolderTest>;

Bytes of(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST_F(ResourcePackTest, LookupsFindTheFirstExactName) {
    tools::ResourcePackWriter pack;
    pack.add("dbmeta", of("meta"));
    // A lookup drops one leading slash and compares the rest in full. This stored name keeps its
    // slash, so it takes "//x" to reach it, while "/x" looks for "x" and finds nothing.
    pack.addRaw(u"/x", 5, of("slash"));
    pack.add("twice", of("first"));
    pack.add("twice", of("second"));
    pack.add("empty", {});
    pack.add("gr\u00fc\u00df/\u20ac", of("utf"));
    putPack(pack);

    const struct {
        const char16_t* wanted;
        const char* expected;
    } cases[] = {
        {u"/dbmeta", "meta"},         {u"dbmeta", "meta"},       {u"/DBMETA", "<empty>"},
        {u"//x", "slash"},            {u"/x", "<empty>"},        {u"twice", "first"},
        {u"empty", ""},               {u"/missing", "<empty>"},  {u"dbmet", "<empty>"},
        {u"/gr\u00fc\u00df/\u20ac", "utf"}, {u"", "<empty>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ce::toUtf8(c.wanted)));
        EXPECT_EQ(contents(c.wanted), c.expected);
    }
}

TEST_F(ResourcePackTest, NamesMatchByTheirUnitsWhateverBytesSpellThem) {
    // Entries written byte by byte: "a" in two bytes and "b" in three (forms the writer never
    // makes but the reader decodes), names of other lengths around them, and last a name whose
    // count runs 65535 bytes past the end of the file.
    Bytes bytes = {'G', 'R', 'E', 'S', 1};
    // Writes one entry: two bytes of name length, the name, four bytes of data size, the data,
    // with the high byte first in both numbers. "cd" holding "cd" becomes 00 02 63 64 00 00 00 02
    // 63 64.
    auto add = [&bytes](const Bytes& name, const std::string& data) {
        bytes.push_back(static_cast<std::uint8_t>(name.size() >> 8));
        bytes.push_back(static_cast<std::uint8_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<std::uint8_t>(data.size() >> shift));
        bytes.insert(bytes.end(), data.begin(), data.end());
    };
    add(of("a long name before them"), "long");
    // The unit is (1 << 6) | 0x21 = 0x61, "a". The stored length is 2 for a name of one unit, so
    // comparing byte lengths with the wanted name would miss this entry.
    add({0xC1, 0xA1}, "two-byte a");
    add(of("zz"), "zz");
    // Likewise (0 << 12) | (1 << 6) | 0x22 = 0x62, "b", from three bytes.
    add({0xE0, 0x81, 0xA2}, "three-byte b");
    add(of("cd"), "cd");
    bytes.insert(bytes.end(), {0xFF, 0xFF, 'h', 'u', 'g', 'e'});
    put("gild.res", bytes);

    EXPECT_EQ(contents(u"/a"), "two-byte a");
    EXPECT_EQ(contents(u"/b"), "three-byte b");
    EXPECT_EQ(contents(u"/cd"), "cd");
    EXPECT_EQ(contents(u"/zz"), "zz");
    EXPECT_EQ(contents(u"/a long name before them"), "long");
    EXPECT_EQ(contents(u"/huge"), "<empty>");
    EXPECT_EQ(contents(u"/c"), "<empty>");
}

TEST_F(ResourcePackTest, TheStreamEndsWithTheEntry) {
    tools::ResourcePackWriter pack;
    // Entry "b" follows directly, so a stream that ran past its own entry would return bytes of
    // the next one instead of -1.
    pack.add("a", Bytes{0x12, 0x34, 0x56, 0x78, 0x9A});
    pack.add("b", of("next entry"));
    putPack(pack);

    Ref<InputStream> in = lookup(u"/a");
    ASSERT_TRUE(in);
    ASSERT_NE(dynamic_cast<DataInputStream*>(in.get()), nullptr);
    auto& d = *dynamic_cast<DataInputStream*>(in.get());
    EXPECT_EQ(d.available(), 5);
    EXPECT_EQ(d.readInt(), 0x12345678);
    EXPECT_EQ(d.available(), 1);
    Ref<ByteArray> b(new ByteArray(8));
    // Eight bytes are asked for and one is left after readInt, so the read comes back short with
    // 1.
    EXPECT_EQ(d.read(b, 0, 8), 1);
    EXPECT_EQ(b->data[0], static_cast<std::int8_t>(0x9A));
    EXPECT_EQ(d.available(), 0);
    EXPECT_EQ(d.read(), -1);
    EXPECT_EQ(d.skip(3), 0);
}

TEST_F(ResourcePackTest, OnlyOneStreamIntoThePackAtATime) {
    tools::ResourcePackWriter pack;
    pack.add("a", of("A"));
    pack.add("b", of("B"));
    putPack(pack);

    // While this reference lives the pack is in use, and even a lookup of an existing entry finds
    // nothing.
    Ref<InputStream> held = lookup(u"/a");
    ASSERT_TRUE(held);
    EXPECT_FALSE(lookup(u"/b"));
    held.clear();
    EXPECT_EQ(contents(u"/b"), "B");
    // A failed lookup leaves the pack closed.
    EXPECT_FALSE(lookup(u"/c"));
    EXPECT_EQ(contents(u"/a"), "A");
}

TEST_F(ResourcePackTest, WithoutThePackFlagTheFileIsOpened) {
    tools::ResourcePackWriter pack;
    pack.add("x.rs", of("in the pack"));
    putPack(pack);
    put("x.rs", "on disk");

    // The same name stands in both places with different text. The length 7 and the first byte "o"
    // tell "on disk" from "in the pack".
    Ref<InputStream> in = getClass()->getResourceAsStreamFlag(text(u"x.rs"), 0);
    ASSERT_TRUE(in);
    EXPECT_NE(dynamic_cast<FileInputStream*>(in.get()), nullptr);
    EXPECT_EQ(in->available(), 7);
    EXPECT_EQ(in->read(), 'o');
    EXPECT_FALSE(getClass()->getResourceAsStreamFlag(text(u"y.rs"), 0));
}

// The lookups and the start-up check see the same damage: what ends the walk is what checkPack
// names.
TEST_F(ResourcePackTest, MalformedPacksEndTheWalk) {
    auto entry = [](tools::ResourcePackWriter& p, const char16_t* name, std::int32_t size, const Bytes& data) {
        p.addRaw(name, size, data);
    };
    const struct {
        const char* name;
        std::function<Bytes()> build;
        const char* wantedA;  // what "/a" gives
        const char* wantedB;  // what "/b" gives
        const char* check;    // what checkPack says when "/b" is wanted
    } cases[] = {
        {"no pack at all", [] { return Bytes{0xDE, 0xAD}; }, "<empty>", "<empty>", "cannot be opened"},
        {"header only", [] { return Bytes{'G', 'R', 'E', 'S', 1}; }, "<empty>", "<empty>", "not in it: \"b\""},
        {"shorter than the header", [] { return Bytes{'G', 'R'}; }, "<empty>", "<empty>", "shorter than its header"},
        {"negative size before the wanted entry",
         [&] {
             tools::ResourcePackWriter p;
             // The entry starts at byte 5 and its data at 12. Adding -4 would lead back to 8,
             // inside the same entry, so the walk ends here and "b" behind it is out of reach.
             entry(p, u"a", -4, of("AAAA"));
             entry(p, u"b", 1, of("B"));
             return p.bytes();
         },
         "<empty>", "<empty>", "entry 1 (\"a\") runs past the end"},
        {"size past the end of the file",
         [&] {
             tools::ResourcePackWriter p;
             entry(p, u"b", 1, of("B"));
             // This entry takes 2 + 1 + 4 + 4 = 11 bytes in the file: the message counts from the
             // entry's start, not from its data.
             entry(p, u"a", 100, of("AAAA"));
             return p.bytes();
         },
         "<empty>", "B", "entry 2 (\"a\") runs past the end of the file, which holds only 11 more bytes"},
        {"name cut off",
         [&] {
             tools::ResourcePackWriter p;
             entry(p, u"b", 1, of("B"));
             Bytes bytes = p.bytes();
             bytes.insert(bytes.end(), {0x00, 0x09, 'a'});
             return bytes;
         },
         "<empty>", "B", "entry 2 (a name of 9 bytes) runs past the end of the file, which holds only 3 more bytes"},
        {"size cut off",
         [&] {
             tools::ResourcePackWriter p;
             entry(p, u"b", 1, of("B"));
             Bytes bytes = p.bytes();
             bytes.insert(bytes.end(), {0x00, 0x01, 'a', 0x00, 0x00});
             return bytes;
         },
         "<empty>", "B", "entry 2 (\"a\") runs past the end"},
        {"huge size",
         [&] {
             tools::ResourcePackWriter p;
             entry(p, u"x", 0x7FFFFFFF, of("X"));
             entry(p, u"a", 1, of("A"));
             return p.bytes();
         },
         "<empty>", "<empty>", "entry 1 (\"x\") runs past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.build();
        // The two bytes are a marker for "no file", not a pack to write.
        if (bytes == Bytes{0xDE, 0xAD}) remove("gild.res");
        else put("gild.res", bytes);
        EXPECT_EQ(contents(u"/a"), c.wantedA);
        EXPECT_EQ(contents(u"/b"), c.wantedB);
        // Damage behind "b" is reported although "b" itself is found: a lookup stops at its match,
        // the check walks on to the end.
        const std::string said = checkPack({text(u"/b")});
        EXPECT_NE(said.find(c.check), std::string::npos) << said;
    }
}

// A pack cut anywhere, or missing a wanted name, is refused; a whole one with every name passes.
TEST_F(ResourcePackTest, TheCheckWantsEveryEntryWholeAndEveryNameThere) {
    tools::ResourcePackWriter pack;
    pack.add("dbmeta", of("schema"));
    pack.add("levels0", of("level"));
    // With an empty last entry the pack ends in that entry's size field, so losing one byte
    // already breaks it.
    pack.add("gilden", {});
    const Bytes whole = pack.bytes();
    const std::vector<StringRef> wanted = {text(u"/dbmeta"), text(u"levels0"), text(u"/gilden")};
    put("gild.res", whole);
    EXPECT_EQ(checkPack(wanted), "");
    EXPECT_EQ(checkPack({}), "");
    EXPECT_EQ(checkPack({text(u"/fnt"), text(u"/dbmeta"), text(u"/levels4")}),
              "resources the game reads are not in it: \"fnt\", \"levels4\"");
    EXPECT_NE(checkPack({text(u"/DBMETA")}), "") << "names are matched exactly";

    // Some cuts leave a well-formed pack: at 5 bytes there is just the header, at 5 + 2 + 6 + 4 +
    // 6 = 23 the first entry is whole. Those are refused for the names they lack.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        put("gild.res", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
        EXPECT_NE(checkPack(wanted), "") << "cut to " << n << " bytes";
    }
}

}  // namespace
}  // namespace gild

#include "tools/DemoBuilder.h"

namespace gild {
namespace {

TEST_F(DemoFolderTest, OpensAsTheGameOpensIt) {
    std::string error;
    ASSERT_TRUE(tools::buildDemo(GILD_CONTENT_DIR, folder_->path(), error)) << error;
    Ref<InputStream> readme = lookup(u"/readme");
    ASSERT_TRUE(readme);
    EXPECT_GT(readme->available(), 0);
    readme.clear();

    // Flag 0 opens gild.cfg as a file of its own beside the pack.
    auto properties = getClass()->getResourceAsStreamFlag(text(u"gild.cfg"), 0);
    ASSERT_TRUE(properties);
    std::string cfg;
    for (std::int32_t n = properties->available(); n > 0; --n) cfg += static_cast<char>(properties->read());
    EXPECT_NE(cfg.find("MIDlet-Name: Gildmoor Run\r\n"), std::string::npos);
}

}  // namespace
}  // namespace gild
