/*
 * Replaces the C allocation functions and operators new and delete for the whole program, passing
 * the work on to glibc. While a measure is open, each block handed out adds its usable size to a
 * live count, which may raise the peak, and each release subtracts it. The counts are globals
 * shared by all threads, so only one measure can be open at a time.
 */
#include "bench/support/HeapPeak.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

// glibc's own entry points, under the names it exports them by as well.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void __libc_free(void*);

namespace {

// Atomic: the game's own threads (the power watcher, the sound) allocate beside the main one.
std::atomic<bool> counting = false;
std::atomic<std::ptrdiff_t> live = 0;
std::atomic<std::ptrdiff_t> peak = 0;

void raisePeak(std::ptrdiff_t now) {
    std::ptrdiff_t worst = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads worst, so the loop ends once another thread has stored a peak at
    // least as high.
    while (now > worst && !peak.compare_exchange_weak(worst, now, std::memory_order_relaxed)) {
    }
}

void taken(void* p) {
    if (!counting.load(std::memory_order_relaxed) || p == nullptr) return;
    // fetch_add returns the count before the addition, so the size is added again: 100 live plus a
    // block of 24 gives 124.
    raisePeak(live.fetch_add(static_cast<std::ptrdiff_t>(malloc_usable_size(p)), std::memory_order_relaxed) +
              static_cast<std::ptrdiff_t>(malloc_usable_size(p)));
}

void given(void* p) {
    if (!counting.load(std::memory_order_relaxed) || p == nullptr) return;
    live.fetch_sub(static_cast<std::ptrdiff_t>(malloc_usable_size(p)), std::memory_order_relaxed);
}

}  // namespace

extern "C" {

void* malloc(std::size_t n) {
    void* p = __libc_malloc(n);
    taken(p);
    return p;
}

void* calloc(std::size_t count, std::size_t n) {
    void* p = __libc_calloc(count, n);
    taken(p);
    return p;
}

// Counted as a new block beside the old one: a moving realloc holds both for a moment.
void* realloc(void* old, std::size_t n) {
    if (counting.load(std::memory_order_relaxed) && old != nullptr)
        raisePeak(live.load(std::memory_order_relaxed) + static_cast<std::ptrdiff_t>(n));
    // Must come before __libc_realloc, which may release the old block and make its size
    // unreadable.
    given(old);
    void* p = __libc_realloc(old, n);
    taken(p);
    return p;
}

void free(void* p) {
    given(p);
    __libc_free(p);
}

}  // extern "C"

void* operator new(std::size_t n) {
    // operator new may not return null, even for zero bytes, whereas malloc(0) is allowed to.
    void* p = malloc(n == 0 ? 1 : n);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return malloc(n == 0 ? 1 : n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return malloc(n == 0 ? 1 : n); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, std::size_t) noexcept { free(p); }
void operator delete[](void* p, std::size_t) noexcept { free(p); }

namespace gild::bench {

void HeapPeak::begin() {
    ::live = 0;
    ::peak = 0;
    // Set last, so that counting starts from zeroed totals.
    counting = true;
}

std::size_t HeapPeak::end() {
    counting = false;
    return static_cast<std::size_t>(::peak.load());
}

std::size_t HeapPeak::live() {
    const std::ptrdiff_t now = ::live.load();
    // Freeing blocks taken before begin can push the count below zero, which the cast would turn
    // into a huge size.
    return now > 0 ? static_cast<std::size_t>(now) : 0;
}

std::size_t HeapPeak::peak() { return static_cast<std::size_t>(::peak.load()); }

void HeapPeak::restartPeak() { ::peak = ::live.load(); }

}  // namespace gild::bench
