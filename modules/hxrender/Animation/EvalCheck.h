#pragma once

#include "hxcore/debug/Assert.h"

// A fatal check that also answers whether it held, so the caller can back out when the dialog
// lets the program carry on.
#define HX_EVAL_CHECK(condition, ...) ((condition) ? true : (HX_FATAL_CHECK(false, __VA_ARGS__), false))
