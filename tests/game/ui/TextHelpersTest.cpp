/*
 * Checks placeholder filling, comma-separated lists and the shared text builder, mostly through
 * tables of input and expected result. Placeholder rows each work on a fresh buffer, because the
 * helper edits the buffer it is given. List fields are numbered from 0, and an empty reference is
 * kept apart from an empty string. Only the builder test needs the game's statics, so it creates
 * and releases them itself.
 */
#include "game/ui/TextHelpers.h"

#include <gtest/gtest.h>

#include "game/frame/GameStatics.h"
#include "game/frame/PresentationStatics.h"
#include "tests/runtime/TextHelpers.h"

namespace gild {
namespace {

using test::str;
using test::text;

StringRef orNull(const char16_t* s) { return s ? str(s) : StringRef(); }

struct PlaceholderCase {
    const char16_t* before;
    int n;
    const char16_t* insert;  // null: an empty reference
    const char* after;
};

// Marker digits are compared as a number, so {01} answers to 1, and {} answers to 0. Three digits
// are not a marker: {100} stays for 100, 10 and 0 alike. In {{0}} the first brace is plain text
// and the marker starts at the second, which leaves {x}.
TEST(InsertPlaceholder, ReplacesEveryMarkerOfItsNumberOnly) {
    const PlaceholderCase cases[] = {
        {u"Level {0} of {1}", 0, u"3", "Level 3 of {1}"},
        {u"Level 3 of {1}", 1, u"12", "Level 3 of 12"},
        {u"{7}{7}", 7, u"x", "xx"},
        {u"a{12}b", 12, u"Z", "aZb"},
        {u"a{12}b", 1, u"Z", "a{12}b"},
        {u"{01}", 1, u"one", "one"},
        {u"{100}", 100, u"x", "{100}"},
        {u"{100}", 10, u"x", "{100}"},
        {u"{100}", 0, u"x", "{100}"},
        {u"{}", 0, u"zero", "zero"},
        {u"{}", 1, u"one", "{}"},
        {u"{0", 0, u"x", "{0"},
        {u"{", 0, u"x", "{"},
        {u"{a}", 0, u"x", "{a}"},
        {u"no markers", 0, u"x", "no markers"},
        {u"", 0, u"x", ""},
        {u"[{0}]", 0, nullptr, "[]"},
        {u"[{0}]", 0, u"", "[]"},
        {u"{0}", 0, u"{0}{0}", "{0}{0}"},  // the inserted text is not scanned again
        {u"{0}{1}{0}", 0, u"{1}", "{1}{1}{1}"},
        {u"{{0}}", 0, u"x", "{x}"},
    };
    for (const auto& c : cases) {
        StringBufferRef buffer = StringBuffer::constructFromString(str(c.before));
        insertPlaceholder(buffer, c.n, orNull(c.insert));
        EXPECT_EQ(text(buffer->toString()), c.after) << text(str(c.before)) << " n=" << c.n;
    }
}

struct FieldCase {
    const char16_t* list;  // null: an empty reference
    int n;
    const char* field;     // "<null>" for an empty reference
};

TEST(CommaList, FieldsByNumber) {
    const FieldCase cases[] = {
        {u"More,Mehr,M\u00E1s,Plus,Altro", 2, "M\\u00E1s"},
        {u"More,Mehr,M\u00E1s,Plus,Altro", 0, "More"},
        {u"More,Mehr,M\u00E1s,Plus,Altro", 4, "Altro"},
        {u"More,Mehr,M\u00E1s,Plus,Altro", 5, "<null>"},
        {u"More,Mehr,M\u00E1s,Plus,Altro", -1, "<null>"},
        {u"More,Mehr,M\u00E1s,Plus,Altro", -100, "<null>"},
        {u"a,,b", 1, ""},
        {u"a,,b", 2, "b"},
        {u"a,", 1, "<null>"},  // a final comma adds no readable field
        {u",a", 0, ""},
        {u",a", 1, "a"},
        {u"", 0, "<null>"},
        {u"solo", 0, "solo"},
        {nullptr, 0, "<null>"},
    };
    for (const auto& c : cases) EXPECT_EQ(text(commaField(orNull(c.list), c.n)), c.field) << c.n;
}

TEST(CommaList, CountsAndLookUps) {
    const struct {
        // A comma at the very start is not counted but a final one is: ",en" gives 1 and "en,"
        // gives 2. An empty list still counts as 1, although its field 0 is an empty reference.
        const char16_t* list;
        int count;
    } counts[] = {{u"en,de,es,fr,it", 5}, {u"en,de", 2}, {u"", 1}, {u",en", 1}, {u"en,", 2}, {u",", 1}, {u"a,,b", 3}};
    for (const auto& c : counts) EXPECT_EQ(commaFieldCount(str(c.list)), c.count) << text(str(c.list));

    // Only whole fields match, and the first of two equal fields wins. An empty wanted text finds
    // the empty field 1 of "a,,b" but nothing in an empty list.
    const struct {
        const char16_t* list;
        const char16_t* wanted;
        int index;
    } lookUps[] = {
        {u"en,de,es,fr,it", u"fr", 3}, {u"en,de,es,fr,it", u"en", 0}, {u"en,de,es,fr,it", u"it", 4},
        {u"en,de,es,fr,it", u"e", -1}, {u"en,de,es,fr,it", u"en,de", -1}, {u"en,de,es,fr,it", u"", -1},
        {u"a,,b", u"", 1}, {u"fr,fr", u"fr", 0}, {u"", u"", -1},
    };
    for (const auto& c : lookUps)
        EXPECT_EQ(commaListIndex(str(c.list), str(c.wanted)), c.index) << text(str(c.list)) << " / " << text(str(c.wanted));
    EXPECT_EQ(commaListIndex(str(u"en"), StringRef()), -1);
}

TEST(TextBuilder, StartsEmptyOrWithTheTextAndTakesDigitArrays) {
    initGameStatics();
    textBuilder->appendLiteral(u"left over");
    StringBufferRef buffer = startTextFormat(str(u"Time "));
    // The returned buffer is the shared builder itself, emptied of "left over", so a result must
    // be taken with toString before the next format starts.
    EXPECT_EQ(buffer.get(), textBuilder.get());
    Ref<CharArray> digits(new CharArray(2));
    (*digits)[0] = u'0';
    (*digits)[1] = u'7';
    appendCharArray(buffer, digits);
    buffer->appendChar(u':');
    EXPECT_EQ(text(buffer->toString()), "Time 07:");
    EXPECT_EQ(startTextFormat(StringRef())->length(), 0);
    releaseGameStatics();
}

}  // namespace
}  // namespace gild
