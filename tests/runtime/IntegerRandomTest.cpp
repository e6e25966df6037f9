/*
 * Checks integer conversion, array copying, system statics, resource opening and the random
 * generator against fixed results, some of which differ from standard Java. Reference counts are
 * compared after several calls to show that the callee kept no reference to its argument. The
 * resource opener belongs to the class and not to an object, so the tests that use it set it
 * first. Random takes its seed from the tick count when constructed, so a test that depends on
 * that must set the ticks before creating one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TickCount.h"
#include "runtime/Class.h"
#include "runtime/Integer.h"
#include "runtime/Random.h"
#include "runtime/System.h"
#include "tests/runtime/TextHelpers.h"

namespace gild {
namespace {

using test::str;
using test::text;

TEST(IntegerTest, ToStringPrintsEveryValue) {
    struct Case {
        std::int32_t value;
        const char* expected;
    };
    // INT32_MIN is the hard case: its positive counterpart does not fit in 32 bits, so a
    // conversion that simply negates first would go wrong.
    const Case cases[] = {
        {0, "0"}, {-7, "-7"}, {7, "7"}, {10, "10"}, {-100, "-100"},
        {INT32_MIN, "-2147483648"}, {INT32_MAX, "2147483647"}, {INT32_MIN + 1, "-2147483647"},
    };
    for (const Case& c : cases) EXPECT_EQ(text(Integer::toString(c.value)), c.expected);
}

TEST(IntegerTest, ParseIntTakesEveryUnitWithoutValidation) {
    struct Case {
        const char16_t* text;
        std::int32_t radix;
        std::int32_t expected;
    };
    // Each unit multiplies the value so far by the radix and adds its digit: "1g" in radix 16 is 1
    // * 16 + 16 = 32. The sum wraps at 32 bits, so 4294967297, which is 2^32 + 1, comes out as 1.
    const Case cases[] = {
        {u"ff", 16, 255},
        {u"FF", 16, 255},
        {u"-12", 10, -12},
        {u"1g", 16, 32},  // a digit above the radix counts as it is
        {u"", 10, 0},
        {u"-", 10, 0},
        {u"1 2", 10, 102},  // other units count as 0
        {u"2147483647", 10, INT32_MAX},
        {u"-2147483648", 10, INT32_MIN},
        {u"2147483648", 10, INT32_MIN},  // wraps
        {u"4294967297", 10, 1},
        {u"zz", 36, 35 * 36 + 35},
        {u"\u00C1", 36, 0},  // lower-cased to 0xE1, not a digit
        {u"1-1", 10, 101},   // only a leading minus counts
    };
    for (const Case& c : cases) {
        // Held in a variable so that its count can be checked after the call.
        StringRef s = str(c.text);
        EXPECT_EQ(Integer::parseInt(s, c.radix), c.expected) << text(s) << " radix " << c.radix;
        EXPECT_EQ(s->referenceCount(), 1);
    }
}

TEST(IntegerTest, ParseShortHexSignExtendsLow16Bits) {
    struct Case {
        const char16_t* text;
        std::int32_t expected;
    };
    // The upper digits drop out before the sign is applied: "1ffff" keeps ffff, which is -1 as a
    // 16-bit number.
    const Case cases[] = {{u"00e9", 233}, {u"ffff", -1}, {u"8000", -32768}, {u"7FFF", 32767}, {u"1ffff", -1}, {u"", 0}};
    for (const Case& c : cases) EXPECT_EQ(Integer::parseShortHex(str(c.text)), c.expected) << text(str(c.text));
}

TEST(SystemTest, ArraycopyRunsAscendingWithinOneArray) {
    auto ints = [](std::vector<std::int32_t> values) {
        Ref<IntArray> a(new IntArray(static_cast<std::int32_t>(values.size())));
        for (std::size_t i = 0; i < values.size(); ++i) a->data[i] = values[i];
        return a;
    };
    auto list = [](const Ref<IntArray>& a) { return std::vector<std::int32_t>(a->data, a->data + a->length); };

    Ref<IntArray> down = ints({0, 1, 2, 3, 4, 5, 6});
    // Moving towards the front reads each element before it is overwritten, so the values arrive
    // intact and the last 6 stays where it was.
    System::arraycopyInts(down, 3, down, 2, 4);
    EXPECT_EQ(list(down), (std::vector<std::int32_t>{0, 1, 3, 4, 5, 6, 6}));
    EXPECT_EQ(down->referenceCount(), 1);

    Ref<IntArray> up = ints({0, 1, 2, 3, 4, 5, 6});
    // Here element 2 receives the 1 and is then the source for element 3, and so on. Java's own
    // arraycopy would give 0, 1, 1, 2, 3, 4, 6, so code moving data up within one array cannot
    // rely on that.
    System::arraycopyInts(up, 1, up, 2, 4);  // the ascending copy repeats the first element
    EXPECT_EQ(list(up), (std::vector<std::int32_t>{0, 1, 1, 1, 1, 1, 6}));

    Ref<IntArray> untouched = ints({1, 2});
    // A count of zero or below copies nothing.
    System::arraycopyInts(ints({9, 9}), 0, untouched, 0, 0);
    System::arraycopyInts(ints({9, 9}), 0, untouched, 0, -3);
    EXPECT_EQ(list(untouched), (std::vector<std::int32_t>{1, 2}));

    // 0x80 is negative as a signed byte and must come through with its bits unchanged.
    Ref<ByteArray> source = test::bytes({1, 2, 3, 0x80});
    Ref<ByteArray> target(new ByteArray(6));
    System::arraycopyBytes(source, 1, target, 2, 3);
    EXPECT_EQ(test::contents(target), (std::vector<std::uint8_t>{0, 0, 2, 3, 0x80, 0}));
    Ref<ByteArray> same = test::bytes({1, 2, 3, 4, 5});
    System::arraycopyBytes(same, 0, same, 1, 4);
    EXPECT_EQ(test::contents(same), (std::vector<std::uint8_t>{1, 1, 1, 1, 1}));
    EXPECT_EQ(source->referenceCount(), 1);
}

TEST(SystemTest, NoPropertiesAndStartUpStatics) {
    StringRef key = str(u"microedition.locale");
    // Even a key that a phone would normally know gives null, so callers need a fallback.
    EXPECT_FALSE(System::getProperty(key));
    EXPECT_EQ(key->referenceCount(), 1);
    EXPECT_FALSE(System::getProperty(str(u"")));

    ASSERT_TRUE(System::out);
    ASSERT_TRUE(System::err);
    // Two separate streams, not one object under two names.
    EXPECT_NE(System::out.get(), System::err.get());
    EXPECT_EQ(text(System::httpHead.ref()), "HEAD");
    EXPECT_EQ(text(System::httpGet.ref()), "GET");
    EXPECT_EQ(text(System::httpPost.ref()), "POST");
}

TEST(ClassTest, OpensResourcesThroughTheInstalledOpener) {
    // Copies the name into a std::string, so the record does not hold on to the caller's string.
    struct Call {
        std::string name;
        std::int32_t packFlag;
    };
    std::vector<Call> calls;
    // The opener captures the local calls by reference, so it must be removed before this function
    // returns. One name yields null and the rest a stream holding the single byte 7.
    Class::setResourceOpener([&calls](StringRef name, std::int32_t packFlag) -> Ref<InputStream> {
        calls.push_back({text(name), packFlag});
        if (name->equalsLiteral(u"/missing")) return nullptr;
        return new ByteArrayInputStream(test::bytes({7}));
    });

    Ref<Class> first = getClass();
    Ref<Class> second = getClass();
    // Each getClass() makes a new object without a name, yet both reach the same opener.
    EXPECT_NE(first.get(), second.get());
    EXPECT_FALSE(first->getName());

    StringRef name = str(u"/db");
    Ref<InputStream> in = first->getResourceAsStream(name);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->read(), 7);
    EXPECT_EQ(name->referenceCount(), 1);
    EXPECT_TRUE(second->getResourceAsStreamLiteral(u"/fnt"));
    // Null from the opener is passed on to the caller, and the attempt is still recorded as the
    // third call.
    EXPECT_FALSE(second->getResourceAsStreamLiteral(u"/missing"));
    // Only this form lets the caller choose the flag; the other two send 1.
    EXPECT_TRUE(first->getResourceAsStreamFlag(str(u"giladd.rs"), 0));
    Class::setResourceOpener(nullptr);

    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].name, "/db");
    EXPECT_EQ(calls[0].packFlag, 1);
    EXPECT_EQ(calls[1].name, "/fnt");
    EXPECT_EQ(calls[2].packFlag, 1);
    EXPECT_EQ(calls[3].name, "giladd.rs");
    EXPECT_EQ(calls[3].packFlag, 0);
}

TEST(ClassDeathTest, OpeningWithoutAnOpenerNamesTheMissingOperation) {
    Class::setResourceOpener(nullptr);
    // The statement runs in a child process that has to die with this text in its error output, so
    // the test run itself goes on.
    EXPECT_DEATH(getClass()->getResourceAsStreamLiteral(u"/db"), "ResourceLocator.openInputStream");
}

TEST(RandomTest, KnownSequences) {
    Ref<Random> r(new Random());
    r->setSeed(0);
    // The top 32 bits of the 48-bit state, 0xBB20B460, read as a signed number.
    EXPECT_EQ(r->nextInt(), -1155484576);
    r->setSeed(0);
    EXPECT_EQ(r->nextIntBounded(8), 5);  // top three bits of 0xBB20B4600A74

    r->setSeed(42);
    EXPECT_EQ(r->nextInt(), -1170105035);
    EXPECT_EQ(r->nextInt(), 234785527);
    EXPECT_EQ(r->nextInt(), -1360544799);

    r->setSeed(42);
    // Other bounds take the remainder of a 31-bit draw: the first, 1562431130, gives 0 and the
    // second, 117392763, gives 3. The two checks that follow go on from the same state, so their
    // order matters.
    for (std::int32_t expected : {0, 3, 8, 4, 0}) EXPECT_EQ(r->nextIntBounded(10), expected);
    EXPECT_EQ(r->nextIntBounded(16), 15);
    EXPECT_EQ(r->nextIntBounded(1 << 30), 297510752);

    // A bound this large rejects about a third of the draws.
    r->setSeed(42);
    // Only draws below 1431655766 count, as the bound fits just once into 2^31. The first draw,
    // 1562431130, is thrown away, and the second becomes the first result.
    for (std::int32_t expected : {117392763, 102948884, 662969970, 595021505, 1429255519, 196118093})
        EXPECT_EQ(r->nextIntBounded(0x55555556), expected);

    r->setSeed(-1);  // all 64 bits count before the cut to 48
    EXPECT_EQ(r->nextInt(), 1155099827);
    EXPECT_EQ(r->nextInt(), 1887904451);
}

TEST(RandomTest, BoundsAndRestarts) {
    Ref<Random> r(new Random());
    r->setSeed(7);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(r->nextIntBounded(1), 0);
    // 0x40000001 is just above 2^30, so nearly half of all draws are rejected and drawn again.
    for (std::int32_t n : {2, 3, 7, 60, 1000, 0x40000001, INT32_MAX}) {
        for (int i = 0; i < 50; ++i) {
            std::int32_t v = r->nextIntBounded(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
        }
    }
    for (std::int32_t bits = 1; bits <= 32; ++bits) {
        r->setSeed(99);
        // next(32) may come back negative; going through an unsigned type gives its plain value.
        // The limit is shifted in 64 bits because 1 << 32 does not fit in an int.
        std::int64_t v = static_cast<std::uint32_t>(r->next(bits));
        EXPECT_LT(v, std::int64_t{1} << bits) << bits;
    }
    std::vector<std::int32_t> first, again;
    r->setSeed(123456789);
    for (int i = 0; i < 10; ++i) first.push_back(r->nextInt());
    r->setSeed(123456789);
    for (int i = 0; i < 10; ++i) again.push_back(r->nextInt());
    EXPECT_EQ(first, again);
}

TEST(RandomTest, NewGeneratorsAreSeededFromTheTickCount) {
    // Has to come before the generators, which read the tick count when they are made. Both are
    // made at the same tick and so give the same numbers.
    ce::ManualTicks ticks(1234);
    Ref<Random> a(new Random());
    Ref<Random> b(new Random());
    Ref<Random> seeded(new Random());
    seeded->setSeed(1234);
    for (int i = 0; i < 5; ++i) {
        std::int32_t expected = seeded->nextInt();
        EXPECT_EQ(a->nextInt(), expected);
        EXPECT_EQ(b->nextInt(), expected);
    }
    ticks.set(0xFFFFFFF0u);  // taken as a non-negative 64-bit value
    Ref<Random> late(new Random());
    // Sign extension would turn this tick into -16, which sets the upper 16 bits of the 48-bit
    // state differently and gives another sequence.
    seeded->setSeed(0xFFFFFFF0LL);
    EXPECT_EQ(late->nextInt(), seeded->nextInt());
}

}  // namespace
}  // namespace gild
