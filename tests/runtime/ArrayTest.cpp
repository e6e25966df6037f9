/*
 * Checks what a new array holds and what it gives back. Primitive arrays must start as zeros, a
 * request that gets no storage must keep its length beside a null data pointer, and a string array
 * must drop its references when it dies. The tests read length and data directly, so they depend
 * on both being accessible members.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Array.h"
#include "runtime/String.h"
#include "tests/runtime/TextHelpers.h"

namespace gild {
namespace {

template <class A>
void expectZeroFilled(std::int32_t n) {
    Ref<A> array(new A(n));
    ASSERT_EQ(array->length, n);
    ASSERT_NE(array->data, nullptr);
    for (std::int32_t i = 0; i < n; ++i) EXPECT_EQ(array->data[i], 0) << i;
}

TEST(ArrayTest, EveryWidthStartsZeroFilled) {
    expectZeroFilled<ByteArray>(5);
    expectZeroFilled<ShortArray>(5);
    expectZeroFilled<CharArray>(5);
    expectZeroFilled<IntArray>(5);
    // Neighbouring elements do not overlap.
    Ref<IntArray> ints(new IntArray(3));
    // All bits of the middle element are set, so a stride or write of the wrong width would show
    // in a neighbour.
    ints->data[1] = -1;
    EXPECT_EQ(ints->data[0], 0);
    EXPECT_EQ(ints->data[2], 0);
}

TEST(ArrayTest, EmptyAndOversizedArraysHaveNoStorage) {
    struct Case {
        const char* what;
        std::int32_t length;
        const void* data;
        std::int32_t asked;
    };
    Ref<ByteArray> zero = ByteArray::constructBytes(0);
    Ref<IntArray> negative(new IntArray(-1));
    Ref<IntArray> tooBig(new IntArray(1 << 30));  // 2^32 bytes: refused
    Ref<WordRefArray> noStrings = WordRefArray::construct(0);
    Ref<WordRefArray> tooManyStrings(new WordRefArray(1 << 30));
    Ref<RefArray<Object>> tooManyRefs(new RefArray<Object>(1 << 29));
    // The table borrows raw data pointers, so the Refs above must outlive the loop.
    const Case cases[] = {
        {"zero", zero->length, zero->data, 0},
        {"negative", negative->length, negative->data, -1},
        {"too big", tooBig->length, tooBig->data, 1 << 30},
        {"no strings", noStrings->length, noStrings->data, 0},
        {"too many strings", tooManyStrings->length, tooManyStrings->data, 1 << 30},
        {"too many refs", tooManyRefs->length, tooManyRefs->data, 1 << 29},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.length, c.asked) << c.what;  // the length stays as asked
        EXPECT_EQ(c.data, nullptr) << c.what;
    }
}

TEST(ArrayTest, StringArraysReleaseTheirTexts) {
    StringRef kept = test::str(u"kept");
    {
        Ref<WordRefArray> texts = WordRefArray::construct(3);
        for (std::int32_t i = 0; i < 3; ++i) EXPECT_FALSE((*texts)[i]);
        (*texts)[0] = kept;
        (*texts)[2] = test::str(u"dropped");
        // The local and slot 0 each hold a reference, so the assignment must have counted one.
        EXPECT_EQ(kept->referenceCount(), 2);
    }
    // Leaving the block destroys the array, which must release slot 0 and bring the count back to
    // 1.
    EXPECT_EQ(kept->referenceCount(), 1);
}

}  // namespace
}  // namespace gild
