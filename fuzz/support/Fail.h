#pragma once

#include <cstdio>
#include <cstdlib>

namespace hxFuzz {

// A fuzz target whose input no longer reaches its reader finds nothing while it looks healthy:
// stop the run with the reason instead.
[[noreturn]] inline void Fail(const char* what, const char* detail)
{
    std::fprintf(stderr, "fuzz: %s: %s\n", what, detail);
    std::abort();
}

} // namespace hxFuzz
