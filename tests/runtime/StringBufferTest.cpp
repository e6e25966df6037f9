/*
 * Checks a growable buffer of 16-bit units: its growth, each kind of append, insertion, clearing
 * and conversion to String. Appending a String or another buffer takes units up to the first zero,
 * while appendChars takes an explicit count and can therefore store zeros. Appends return the
 * buffer as a counted reference, which lets calls be chained. Conversion makes a separate String
 * each time, so the buffer can go on changing without touching earlier results.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/StringBuffer.h"
#include "tests/runtime/TextHelpers.h"

namespace gild {
namespace {

using test::fromUnits;
using test::str;
using test::text;

std::string bufferText(const StringBufferRef& b) { return text(b->toString()); }

TEST(StringBufferTest, GrowthDoublesOrTakesExactlyEnough) {
    struct Case {
        std::int32_t capacity;
        std::u16string held;
        std::u16string added;
        std::int32_t grownCapacity;
    };
    // Growth starts when the held and added units together exceed the capacity. The capacity is
    // doubled, and if that is not larger than the total needed, the number of added units goes on
    // top. The result can leave room to spare: 9 for the 7 units of the fourth case.
    const Case cases[] = {
        {0, u"", u"abc", 3},         // 0 grows to exactly the units added
        {1, u"a", u"b", 3},          // 2 is not larger than 2, so 2 + 1
        {4, u"abcd", u"e", 8},       // doubling is enough
        {2, u"ab", u"cdefg", 9},     // 4 is not larger than 7, so 4 + 5
        {8, u"ab", u"cdefgh", 8},    // fits: no growth
        {3, u"abc", u"defg", 10},    // 6 is not larger than 7, so 6 + 4
    };
    for (const Case& c : cases) {
        StringBufferRef b = StringBuffer::construct(c.capacity);
        // The held text fits the starting capacity in each case, so any growth comes from the
        // second append.
        b->appendChars(c.held.data(), static_cast<std::int32_t>(c.held.size()));
        b->appendChars(c.added.data(), static_cast<std::int32_t>(c.added.size()));
        EXPECT_EQ(b->capacity(), c.grownCapacity) << "capacity " << c.capacity;
        EXPECT_EQ(b->toString()->view(), c.held + c.added);
    }
}

TEST(StringBufferTest, AppendsOfEveryKind) {
    StringBufferRef b = StringBuffer::construct(2);
    b->appendBoolean(true)->appendInt(-12);
    EXPECT_EQ(bufferText(b), "true-12");
    b->appendBoolean(false)->appendChar(u'!')->appendLiteral(u"ok")->appendLiteral(nullptr);
    EXPECT_EQ(bufferText(b), "true-12false!ok");
    // The lowest int has no positive counterpart, so its digits cannot be had by negating it
    // first. It is spelled as a difference because 2147483648 does not fit an int.
    b->appendInt(-2147483647 - 1)->appendInt(0);
    EXPECT_EQ(bufferText(b), "true-12false!ok-21474836480");
}

TEST(StringBufferTest, AppendStopsAtAZeroUnitAndSkipsAbsentTexts) {
    StringBufferRef b = StringBuffer::construct(4);
    // The explicit length 5 keeps the units behind the zero; without it the source text itself
    // would end at ab.
    b->append(fromUnits(std::u16string(u"ab\0cd", 5)));
    EXPECT_EQ(b->length(), 2);
    b->append(nullptr);
    b->append(String::emptyWithoutBlock());
    b->append(str(u""));
    EXPECT_EQ(bufferText(b), "ab");
}

TEST(StringBufferTest, AppendBufferTakesUnitsUpToItsZeroOrLength) {
    StringBufferRef other = StringBuffer::construct(8);
    other->appendChars(u"xy\0z", 4);
    StringBufferRef b = StringBuffer::construct(0);
    b->appendBuffer(other);
    EXPECT_EQ(bufferText(b), "xy");
    other->clear();
    other->appendChar(u'q');  // the units beyond the length are not taken
    b->appendBuffer(other);
    EXPECT_EQ(bufferText(b), "xyq");
    b->appendBuffer(nullptr);
    EXPECT_EQ(b->length(), 3);
}

// The units come from the block that growth replaces.
TEST(StringBufferTest, AppendingABufferToItselfDoublesItsText) {
    StringBufferRef b = StringBuffer::construct(3);
    b->appendLiteral(u"abc");
    // The buffer is full at 3 units, so this append must grow while its source is the old block.
    // Freeing that block before the copy would read released memory.
    b->appendBuffer(b);
    EXPECT_EQ(bufferText(b), "abcabc");
    // The source points into the buffer itself: four units from index 1 are bcab. The capacity is
    // 9 by now and 10 units are needed, so this append replaces the block as well.
    b->appendChars(b->chars() + 1, 4);
    EXPECT_EQ(bufferText(b), "abcabcbcab");
}

TEST(StringBufferTest, InsertChars) {
    auto chars = [](const char16_t* units) {
        std::u16string s(units);
        // The array holds exactly the units and no zero end, so the insertion has to go by the
        // array's length.
        Ref<CharArray> array(new CharArray(static_cast<std::int32_t>(s.size())));
        for (std::size_t i = 0; i < s.size(); ++i) array->data[i] = s[i];
        return array;
    };
    struct Case {
        const char16_t* held;
        std::int32_t index;
        const char16_t* inserted;
        std::string expected;
    };
    // Index 0 inserts in front and an index equal to the length appends; an empty array leaves the
    // text as it was.
    const Case cases[] = {
        {u"cd", 0, u"ab", "abcd"}, {u"cd", 2, u"ab", "cdab"}, {u"", 0, u"ab", "ab"},
        {u"cd", 1, u"xyz", "cxyzd"}, {u"cd", 1, u"", "cd"},
    };
    for (const Case& c : cases) {
        StringBufferRef b = StringBuffer::constructFromString(str(c.held));
        b->insertChars(c.index, chars(c.inserted));
        EXPECT_EQ(bufferText(b), c.expected);
    }
    StringBufferRef tight = StringBuffer::construct(2);
    tight->appendLiteral(u"ef");
    // The block has room for two units and six are needed, so f can move from index 1 to 5 only
    // once there is a larger block.
    tight->insertChars(1, chars(u"1234"));  // growth before the move
    EXPECT_EQ(bufferText(tight), "e1234f");
    // An absent array inserts nothing and the length stays 6.
    tight->insertChars(0, nullptr);
    EXPECT_EQ(tight->length(), 6);
}

TEST(StringBufferTest, ConstructFromStringLeavesSixteenSpare) {
    StringRef s = str(u"hello");
    StringBufferRef b = StringBuffer::constructFromString(s);
    // Five units held plus sixteen spare make 21; the empty text further down gives 0 + 16.
    EXPECT_EQ(b->capacity(), 21);
    EXPECT_EQ(b->length(), 5);
    EXPECT_EQ(s->referenceCount(), 1);  // the argument was released
    EXPECT_EQ(StringBuffer::constructFromString(String::emptyWithoutBlock())->capacity(), 16);
}

TEST(StringBufferTest, ClearKeepsCapacityAndToStringCopies) {
    StringBufferRef b = StringBuffer::construct(0);
    b->appendLiteral(u"hello");
    std::int32_t capacity = b->capacity();
    b->clear();
    EXPECT_EQ(b->length(), 0);
    EXPECT_EQ(b->capacity(), capacity);
    b->appendLiteral(u"hi");
    StringRef first = b->toString();
    StringRef second = b->toString();
    EXPECT_EQ(text(first), "hi");
    // Two conversions give two objects with equal text.
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(first->equalsString(second));
    b->appendChar(u'!');  // the buffer stays usable; earlier Strings do not change
    EXPECT_EQ(text(first), "hi");
    // The String has its own zero at index 2, the very place where the buffer now holds the
    // exclamation mark.
    EXPECT_EQ(first->chars()[2], 0);
}

TEST(StringBufferTest, AppendsReturnTheBufferCounted) {
    StringBufferRef b = StringBuffer::construct(4);
    {
        StringBufferRef chained = b->appendChar(u'a');
        EXPECT_EQ(chained.get(), b.get());
        // chained and b refer to the same buffer, which makes two counts; the inner scope's end
        // takes one away again.
        EXPECT_EQ(b->referenceCount(), 2);
    }
    EXPECT_EQ(b->referenceCount(), 1);
}

TEST(StringBufferTest, NegativeCapacityActsAsEmpty) {
    StringBufferRef b = StringBuffer::construct(-4);
    // The negative size must become 0, since growth starts from the capacity and doubling -4 would
    // give -8.
    EXPECT_EQ(b->capacity(), 0);
    b->appendLiteral(u"ab");
    EXPECT_EQ(bufferText(b), "ab");
}

}  // namespace
}  // namespace gild
