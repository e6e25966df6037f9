/*
 * Checks the String class of 16-bit units: creation, hashing, equality, searching, cutting and
 * joining. A text carries its length, and the unit block, where there is one, ends in an extra
 * zero. Empty texts come in two forms, one with a one-unit block and one with no block, and
 * callers must get the same answers from both. Zero units inside a text count towards its length
 * and view, but searches and appends stop at the first one.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/String.h"
#include "tests/runtime/TextHelpers.h"

namespace gild {
namespace {

using test::fromUnits;
using test::str;
using test::text;

TEST(StringTest, LiteralsCopyTheirUnitsWithAZeroEnd) {
    StringRef empty = str(u"");
    EXPECT_EQ(empty->length(), 0);
    // Stops the test here if there is no block, because the next line reads from it.
    ASSERT_NE(empty->chars(), nullptr);
    EXPECT_EQ(empty->chars()[0], 0);

    char16_t source[] = u"abc";
    StringRef s = String::fromLiteral(source);
    source[0] = u'x';  // the String keeps its own copy
    EXPECT_EQ(text(s), "abc");
    EXPECT_EQ(s->chars()[3], 0);
}

TEST(StringTest, BytesAreSignExtendedAndCharsCopied) {
    // The second argument takes four of the five bytes, so 0x99 is left out. Bytes widen as signed
    // values: 0xE9 is -23 and becomes 0xFFE9, while 0x41 and 0x7F keep their value.
    StringRef s = String::constructFromBytes(test::bytes({0x41, 0xE9, 0x7F, 0x80, 0x99}), 4);
    ASSERT_EQ(s->length(), 4);
    EXPECT_EQ(s->charAt(0), 0x0041);
    EXPECT_EQ(s->charAt(1), 0xFFE9);
    EXPECT_EQ(s->charAt(2), 0x007F);
    EXPECT_EQ(s->charAt(3), 0xFF80);
    EXPECT_EQ(s->chars()[4], 0);

    // Slot 1 is never assigned below, so the zero unit in the middle relies on arrays starting out
    // cleared.
    Ref<CharArray> chars(new CharArray(3));
    chars->data[0] = u'h';
    chars->data[2] = u'i';  // a zero unit inside is kept and counted
    StringRef fromChars = String::constructFromChars(chars);
    EXPECT_EQ(fromChars->length(), 3);
    EXPECT_EQ(fromChars->view(), std::u16string_view(u"h\0i", 3));
}

TEST(StringTest, HashIsJavaStyleAndWraps) {
    struct Case {
        const char16_t* text;
        std::int32_t hash;
    };
    // Each step multiplies the hash so far by 31 and adds the next unit: a is 97, and ab is 97 *
    // 31 + 98 = 3105. Longer texts overflow, and the result must wrap as 32-bit arithmetic does.
    const Case cases[] = {
        {u"", 0},
        {u"a", 97},
        {u"ab", 3105},
        {u"hello world", 1794106052},
        {u"Gildmoor Run!", 1802180247},
        {u"polygenelubricants", INT32_MIN},  // wraps around to the lowest int
    };
    for (const Case& c : cases) {
        StringRef s = str(c.text);
        EXPECT_EQ(s->hashCode(), c.hash) << text(s);
        // A repeated call must give the same number, also for the empty text, whose hash is 0.
        EXPECT_EQ(s->hashCode(), c.hash) << "second call " << text(s);
    }
    EXPECT_EQ(String::emptyWithoutBlock()->hashCode(), 0);
}

TEST(StringTest, EqualityComparesLengthAndUnits) {
    StringRef ab = str(u"ab");
    // equals accepts any Object, so the String is handed over as one; the temporary it comes from
    // lives until the end of the statement.
    EXPECT_TRUE(ab->equals(Ref<Object>(str(u"ab").get())));
    EXPECT_TRUE(ab->equalsString(str(u"ab")));
    EXPECT_TRUE(ab->equalsLiteral(u"ab"));
    EXPECT_FALSE(ab->equalsString(str(u"abc")));
    EXPECT_FALSE(ab->equalsString(str(u"aB")));
    EXPECT_FALSE(ab->equals(nullptr));
    EXPECT_FALSE(ab->equalsString(nullptr));
    // An Object that is no String must compare unequal rather than be read as text.
    EXPECT_FALSE(ab->equals(Ref<Object>(new Object())));
    // Both forms of the empty text are equal.
    EXPECT_TRUE(str(u"")->equalsString(String::emptyWithoutBlock()));
    // Here the side without a block is the one being asked, so the comparison must also cope with
    // having no units of its own.
    EXPECT_TRUE(String::emptyWithoutBlock()->equalsLiteral(u""));
}

TEST(StringTest, AnswersForObjectAndStringIds) {
    StringRef s = str(u"x");
    EXPECT_TRUE(s->isInstance(classid::Object));
    EXPECT_TRUE(s->isInstance(classid::String));
    EXPECT_FALSE(s->isInstance(classid::Graphics));
    EXPECT_EQ(s->castTo(classid::String), s.get());
    // Goes from the Object part back to String by class id and must arrive at the address it
    // started from.
    EXPECT_EQ(castTo<String>(static_cast<Object*>(s.get())), s.get());
    // An id that String does not answer for gives null, not an error.
    EXPECT_EQ(s->castTo(classid::GameBase + 1), nullptr);
}

TEST(StringTest, StartsWith) {
    struct Case {
        const char16_t* text;
        const char16_t* prefix;
        bool expected;
    };
    // An empty prefix matches even an empty text. A prefix longer than the text fails although the
    // units they share agree, as with ab and abc.
    const Case cases[] = {
        {u"abc", u"ab", true}, {u"abc", u"abc", true}, {u"abc", u"", true}, {u"", u"", true},
        {u"ab", u"abc", false}, {u"abc", u"b", false}, {u"abc", u"abd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(c.text)->startsWith(str(c.prefix)), c.expected) << text(str(c.text)) << " / " << text(str(c.prefix));
}

TEST(StringTest, IndexOfFrom) {
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        std::int32_t from;
        std::int32_t expected;
    };
    // Results count from the start of the text, not from the starting point: searching abcabc for
    // bc from 2 gives 4. In aaab the try at 0 fails on its third unit, and the next one must begin
    // at 1, not behind the units already matched.
    const Case cases[] = {
        {u"abcabc", u"bc", 0, 1},
        {u"abcabc", u"bc", 2, 4},
        {u"abcabc", u"bc", -5, 1},  // below 0 counts as 0
        {u"abcabc", u"bc", 7, -1},  // past the length
        {u"abcabc", u"bc", 6, -1},  // at the length
        {u"abcabc", u"", 0, -1},    // an empty pattern is never found
        {u"abcabc", u"abc", 3, 3},
        {u"abcab", u"abc", 1, -1},  // the pattern would run past the end
        {u"aaab", u"aab", 0, 1},    // a partial match does not skip the next start
        {u"", u"a", 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str(c.text)->indexOfFrom(str(c.pattern), c.from), c.expected)
            << text(str(c.text)) << " / " << text(str(c.pattern)) << " from " << c.from;
    }
    EXPECT_EQ(str(u"abcabc")->indexOf(str(u"ca")), 2);
    EXPECT_EQ(String::emptyWithoutBlock()->indexOf(str(u"a")), -1);
    // The letter between the braces matters: {h} is found behind the six units of "Score ",
    // whereas {c} is not a match.
    EXPECT_EQ(str(u"Score {h} pts")->indexOfPlaceholder(), 6);
    EXPECT_EQ(str(u"Score {c}")->indexOfPlaceholder(), -1);
}

TEST(StringTest, SearchesStopAtAZeroUnit) {
    // The length counts all five units, yet c at index 3 is not found because the search ends at
    // the zero at index 2.
    StringRef s = fromUnits(std::u16string(u"ab\0cd", 5));
    EXPECT_EQ(s->length(), 5);
    EXPECT_EQ(s->indexOfChar(u'b'), 1);
    EXPECT_EQ(s->indexOfChar(u'c'), -1);
    EXPECT_EQ(s->indexOf(str(u"cd")), -1);
    // Without a block there is no zero to stop at, so the search must answer -1 before reading a
    // unit.
    EXPECT_EQ(String::emptyWithoutBlock()->indexOfChar(u'a'), -1);
    EXPECT_EQ(str(u"")->indexOfChar(u'a'), -1);
}

TEST(StringTest, SubstringCopiesARange) {
    StringRef s = str(u"gildmoor");
    // The start is included and the end is not, so 1 to 4 takes units 1, 2 and 3.
    EXPECT_EQ(text(s->substring(1, 4)), "ild");
    EXPECT_EQ(text(s->substringFrom(4)), "moor");
    StringRef empty = s->substring(3, 3);
    EXPECT_EQ(empty->length(), 0);
    ASSERT_NE(empty->chars(), nullptr);  // an empty cut still has its one-unit block
    EXPECT_EQ(empty->chars()[0], 0);
}

TEST(StringTest, TrimDropsUnitsUpToSpace) {
    struct Case {
        std::u16string in;
        std::string out;
    };
    // Units up to 0x20 are dropped at both ends, while blanks between other units stay, as in "x
    // y".
    const Case cases[] = {
        {u" a ", "a"},
        {u"a", "a"},
        {u"   ", ""},
        {u"", ""},
        {u"\tab\n", "ab"},
        {u"\x01x y\x1F", "x y"},
        {std::u16string(u"\0q\0", 3), "q"},  // zero units are blanks too
        {u"\x21!", "!!"},                    // 0x21 is not a blank
    };
    for (const Case& c : cases) EXPECT_EQ(text(fromUnits(c.in)->trim()), c.out);
    StringRef blank = str(u"  \t")->trim();
    EXPECT_EQ(blank->length(), 0);
    // A trim that leaves nothing has no block, unlike the empty substring above, so code that
    // reads chars() must allow for null.
    EXPECT_EQ(blank->chars(), nullptr);
    EXPECT_EQ(String::emptyWithoutBlock()->trim()->length(), 0);
}

TEST(StringTest, BuildingTexts) {
    EXPECT_EQ(text(String::valueOfChar(u'Q')), "Q");
    EXPECT_EQ(text(String::concat(str(u"ab"), str(u"cd"))), "abcd");
    // Joins the two empty forms, which must add nothing and still give a usable text.
    EXPECT_EQ(text(String::concat(str(u""), String::emptyWithoutBlock())), "");
    EXPECT_EQ(text(String::concatChar(str(u"lvl"), u'3')), "lvl3");
    EXPECT_EQ(text(String::prefixSlash(str(u"fnt"))), "/fnt");
    EXPECT_EQ(text(String::concatInt(str(u"/levels"), 2)), "/levels2");
    // The lowest int is the edge case for the digits, as negating it would overflow.
    EXPECT_EQ(text(String::concatInt(str(u"n="), -2147483647 - 1)), "n=-2147483648");
    EXPECT_EQ(text(String::concatBoolean(str(u"x"), false)), "xfalse");
    EXPECT_EQ(text(String::concatBoolean(str(u"x"), true)), "xtrue");
    // Appending a text drops everything from its first zero unit.
    EXPECT_EQ(text(String::concat(fromUnits(std::u16string(u"a\0b", 3)), str(u"c"))), "ac");
}

TEST(StringTest, BuildersReleaseTheirArguments) {
    StringRef a = str(u"ab");
    StringRef b = str(u"cd");
    // The arguments are passed as copies of the references, which must be gone when the call
    // returns: a and b drop back to 1, and the new text is held by joined alone.
    StringRef joined = String::concat(a, b);
    EXPECT_EQ(a->referenceCount(), 1);
    EXPECT_EQ(b->referenceCount(), 1);
    EXPECT_EQ(joined->referenceCount(), 1);
    // The results stay alive in named references while the counts are checked, so one that
    // secretly kept hold of a would show up as a count above 1.
    StringRef flagged = String::concatBoolean(a, true);
    StringRef slashed = String::prefixSlash(a);
    StringRef numbered = String::concatInt(a, 5);
    bool starts = a->startsWith(b);
    EXPECT_FALSE(starts);
    EXPECT_EQ(a->referenceCount(), 1);
    EXPECT_EQ(b->referenceCount(), 1);
}

}  // namespace
}  // namespace gild
