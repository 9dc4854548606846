#pragma once

// The whole set-up of a target that needs nothing but a quiet application. Include it from the
// target's one source file.
#include "Once.h"
#include "QuietRun.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    hxFuzz::Once<hxFuzz::QuietRun>();
    return 0;
}
