/*
 * Prints the name of the absent operation to stderr, then aborts the process.
 */
#include "runtime/Missing.h"

#include <cstdio>
#include <cstdlib>

namespace gild {

void missing(const char* operation) {
    std::fprintf(stderr, "Gildmoor Run: %s is not available in this build\n", operation);
    std::abort();
}

}  // namespace gild
