#include "Characters/CharacterUtils.h"

void ApproachValue(float target, float& value, float maxStep)
{
    const float d = target - value;
    if (d > maxStep)
        value += maxStep;
    else if (d < -maxStep)
        value -= maxStep;
    else
        value = target;
}

int32_t GetModelEffectParamNames(const char* names[4])
{
    names[0] = "AdditiveColour";
    names[1] = "EmissiveBoost";
    names[2] = "DiffuseTintColour";
    names[3] = "DiffuseTint";
    return 4;
}
