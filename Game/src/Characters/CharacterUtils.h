#pragma once

#include <cstdint>

// Moves value toward target by at most maxStep; within one step it lands on the target.
void ApproachValue(float target, float& value, float maxStep);

// Fills four entries with the model effect parameters the characters write, and answers 4.
int32_t GetModelEffectParamNames(const char* names[4]);
