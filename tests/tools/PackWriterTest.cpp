/*
 * Compares the tool writers' output byte for byte with expected arrays, so a changed field width,
 * byte order or size limit shows up here. Oversized input must come back as an empty result or
 * false, never as a truncated file.
 */
#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "tools/PackWriter.h"

namespace gild::tools {
namespace {

TEST(PackWriterTest, NamesAreEncodedAsTheDataStreamsReadThem) {
    const struct {
        const char16_t* text;
        Bytes encoded;
    } cases[] = {
        {u"", {0x00, 0x00}},
        {u"db", {0x00, 0x02, 'd', 'b'}},
        {u"\u00e9", {0x00, 0x02, 0xC3, 0xA9}},
        {u"\u20ac", {0x00, 0x03, 0xE2, 0x82, 0xAC}},
        {u"\U0001F600", {0x00, 0x06, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}},  // each surrogate on its own
    };
    for (const auto& c : cases) EXPECT_EQ(encodeUtf(c.text), c.encoded);
    // A zero unit is one zero byte.
    EXPECT_EQ(encodeUtf(std::u16string(1, u'\0')), (Bytes{0x00, 0x01, 0x00}));
    // 70000 bytes cannot be counted by the two-byte length in front, so the result is empty,
    // without even the length.
    EXPECT_TRUE(encodeUtf(std::u16string(70000, u'a')).empty());
    EXPECT_EQ(ce::fromUtf8("gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80"), u"gr\u00fc\u00df \U0001F600");
    // The literal is split because a hex escape would swallow the following b as another digit.
    EXPECT_EQ(ce::fromUtf8("a\xFF" "b"), u"a\uFFFDb");
}

TEST(PackWriterTest, PackEntriesFollowTheHeader) {
    ResourcePackWriter pack;
    EXPECT_TRUE(pack.add("/dbmeta", {1, 2}));
    EXPECT_TRUE(pack.add("e", {}));
    pack.addRaw(u"/raw", -1, {9});
    EXPECT_EQ(pack.entryCount(), 3u);
    // After the five header bytes, an entry is its encoded name, a four-byte size with the high
    // byte first, then the data. addRaw writes the size it is given, here -1 as four 0xFF bytes,
    // even though one data byte follows.
    EXPECT_EQ(pack.bytes(), (Bytes{'G', 'R', 'E', 'S', 1,                                        //
                                   0x00, 0x06, 'd', 'b', 'm', 'e', 't', 'a', 0, 0, 0, 2, 1, 2,  //
                                   0x00, 0x01, 'e', 0, 0, 0, 0,                                 //
                                   0x00, 0x04, '/', 'r', 'a', 'w', 0xFF, 0xFF, 0xFF, 0xFF, 9}));
    EXPECT_FALSE(pack.add(std::string(70000, 'n'), {}));
    EXPECT_EQ(pack.entryCount(), 3u);
}

TEST(PackWriterTest, RecordStoresAndPropertiesFiles) {
    EXPECT_EQ(writeRecordStore({}), Bytes{0x00});
    EXPECT_EQ(writeRecordStore({{0x0A, 0x0B, 0x0C}}), (Bytes{0x01, 0x00, 0x03, 0x0A, 0x0B, 0x0C}));
    EXPECT_EQ(writeRecordStore({{}, {7}}), (Bytes{0x02, 0x00, 0x00, 0x00, 0x01, 0x07}));
    EXPECT_TRUE(writeRecordStore(std::vector<Bytes>(128)).empty());
    EXPECT_TRUE(writeRecordStore({Bytes(32768)}).empty());
    // The largest record accepted: 1 count byte + 2 length bytes + 32767 = 32770.
    EXPECT_EQ(writeRecordStore({Bytes(32767)}).size(), 32770u);

    Bytes cfg = writeProperties({{"MIDlet-Name", "Gildmoor Run"}, {"k", ""}});
    EXPECT_EQ(std::string(cfg.begin(), cfg.end()), "MIDlet-Name: Gildmoor Run\r\nk: \r\n");

    // Covers a comment that contains a colon, blanks round key and value, a line with no colon,
    // and a value with its own colon, which shows that the first colon splits the line.
    auto parsed = parsePropertiesSource("# comment: here\n MIDlet-Name : Gildmoor Run \r\nno colon\n\nurl: http://x\n");
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0], (std::pair<std::string, std::string>{"MIDlet-Name", "Gildmoor Run"}));
    EXPECT_EQ(parsed[1], (std::pair<std::string, std::string>{"url", "http://x"}));
}

}  // namespace
}  // namespace gild::tools
