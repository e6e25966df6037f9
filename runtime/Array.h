#pragma once
// Arrays: counted objects with a fixed length and a separately owned, zero-filled element block.
// Elements are read and written in place with no bounds test; callers keep their indices in range.

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#include "runtime/Object.h"

namespace gild {

namespace detail {
// Size of n elements of the given width; a product that does not fit in 32 bits asks for the
// largest block, which the heap refuses, leaving the array without storage.
inline void* allocateElements(std::int32_t n, std::size_t width) {
    if (n <= 0) return nullptr;
    std::uint64_t bytes = static_cast<std::uint64_t>(n) * width;
    if (bytes > std::numeric_limits<std::uint32_t>::max()) return nullptr;
    return std::calloc(1, static_cast<std::size_t>(bytes));
}
}  // namespace detail

// Bytes, 16-bit units, shorts and ints: one array class, the element width fixed by E.
template <class E>
class PrimitiveArray : public Object {
    static_assert(sizeof(E) == 1 || sizeof(E) == 2 || sizeof(E) == 4);

public:
    explicit PrimitiveArray(std::int32_t n)
        : length(n), data(static_cast<E*>(detail::allocateElements(n, sizeof(E)))) {}
    ~PrimitiveArray() override { std::free(data); }
    // n zero bytes (ByteArray::constructBytes); no storage when n <= 0.
    static Ref<PrimitiveArray> constructBytes(std::int32_t n)
        requires(sizeof(E) == 1)
    {
        return new PrimitiveArray(n);
    }

    E& operator[](std::int32_t i) { return data[i]; }
    const E& operator[](std::int32_t i) const { return data[i]; }

    const std::int32_t length;
    E* const data;
};

using ByteArray = PrimitiveArray<std::int8_t>;
using ShortArray = PrimitiveArray<std::int16_t>;
using CharArray = PrimitiveArray<char16_t>;
using IntArray = PrimitiveArray<std::int32_t>;

// Arrays of counted references (R is a Ref<T> or a WordRef<String>). Destruction releases the
// elements from index 0 upward, each release possibly deleting further objects before the next.
template <class R>
class ReferenceArray : public Object {
public:
    explicit ReferenceArray(std::int32_t n)
        : length(n), data(static_cast<R*>(detail::allocateElements(n, sizeof(R)))) {
        if (data == nullptr) return;
        for (std::int32_t i = 0; i < n; ++i) new (&data[i]) R();
    }
    static Ref<ReferenceArray> construct(std::int32_t n) { return new ReferenceArray(n); }
    ~ReferenceArray() override {
        if (data == nullptr) return;
        for (std::int32_t i = 0; i < length; ++i) data[i].~R();
        std::free(data);
    }

    R& operator[](std::int32_t i) { return data[i]; }
    const R& operator[](std::int32_t i) const { return data[i]; }

    const std::int32_t length;
    R* const data;
};

class String;
template <class T>
using RefArray = ReferenceArray<Ref<T>>;
using WordRefArray = ReferenceArray<WordRef<String>>;

}  // namespace gild
