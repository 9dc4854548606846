#pragma once

#include "hxcore/maths/Vector3.h"

#include <cstdint>

// Moves value toward target by at most maxStep; within one step it lands on the target.
void ApproachValue(float target, float& value, float maxStep);

// Fills four entries with the model effect parameters the characters write, and answers 4.
int32_t GetModelEffectParamNames(const char* names[4]);

// The motion reflected about a surface's normal, with what runs along the normal taken out: where
// a move that hit the surface goes on. Zero for a motion straight into it.
Vector3 SlideDirection(const Vector3& motion, const Vector3& normal);
