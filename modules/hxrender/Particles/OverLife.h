#pragma once

#include "hxcore/maths/Vector4.h"

#include <cstdint>

// Over-life value tables: n evenly spaced keys sampled at t = age / lifetime in 0..1. One key is a
// constant; an empty table gives the fallback; t outside 0..1 (or not a number) is held at the ends.
float SampleKeys(const float* keys, uint32_t count, float t, float fallback);
Vector4 SampleKeys(const Vector4* keys, uint32_t count, float t, const Vector4& fallback);
