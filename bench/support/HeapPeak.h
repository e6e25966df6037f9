#pragma once
// Peak heap of one piece of work: the benchmark program counts every malloc, calloc, realloc and
// operator new while a measure is open, so a decoder's temporary blocks show as well as its result.

#include <cstddef>

namespace gild::bench {

// Bytes live at the worst moment between begin and end, counting only blocks taken in between
// (the blocks' usable sizes, as the allocator hands them out).
class HeapPeak {
public:
    static void begin();
    static std::size_t end();

    // While a measure is open: the bytes live now, the worst so far, and a fresh worst from now on
    // (a long run's windows each get their own).
    static std::size_t live();
    static std::size_t peak();
    static void restartPeak();
};

}  // namespace gild::bench
