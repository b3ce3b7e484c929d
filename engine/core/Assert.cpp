#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void AssertionFailed(const char* condition, const char* file, int line) {
    // Straight to stderr: a log sink may belong to the very code that broke.
    std::fprintf(stderr, "assertion failed: %s (%s:%d)\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace engine
