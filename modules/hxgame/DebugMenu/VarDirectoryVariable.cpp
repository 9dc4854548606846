#include "hxgame/DebugMenu/VarDirectoryVariable.h"

#include <cstdio>
#include <cstring>

namespace hxGame {

VarDirectoryVariable::VarDirectoryVariable(const char* name, VarDirectory* menu, void* variable, Kind kind,
                                           VarValue defaultValue, VarValue minimum, VarValue maximum, VarValue step,
                                           const char* description)
    : VarDirectoryItem(name, menu), mpVariable(variable), mValue(defaultValue), mMinimum(minimum), mMaximum(maximum),
      mStep(step), mKind(kind)
{
    std::snprintf(mDescription, sizeof(mDescription), "%s", description != nullptr ? description : "");
    Store();
}

void VarDirectoryVariable::Reset()
{
    mValueScale = 1.0f;
    mHighlighted = false;
}

void VarDirectoryVariable::GetValueText(char* buffer, size_t size) const
{
    switch (mKind) {
    case kU32: std::snprintf(buffer, size, "%u", mValue.u); break;
    case kS32: std::snprintf(buffer, size, "%d", mValue.s); break;
    case kF32: std::snprintf(buffer, size, "%.3f", static_cast<double>(mValue.f)); break;
    case kBool: std::snprintf(buffer, size, "%s", mValue.u == 1 ? "TRUE" : "FALSE"); break;
    }
}

void VarDirectoryVariable::Increase()
{
    switch (mKind) {
    case kU32:
    case kS32: mValue.u += mStep.u; break; // wraps; the clamp brings it back
    case kF32: mValue.f += mStep.f; break;
    case kBool: mValue.u = 1; break;
    }
    Clamp();
    AfterStep(true);
}

void VarDirectoryVariable::Decrease()
{
    switch (mKind) {
    case kU32:
        if (mValue.u >= mStep.u)
            mValue.u -= mStep.u;
        break;
    case kS32: mValue.u -= mStep.u; break;
    case kF32: mValue.f -= mStep.f; break;
    case kBool: mValue.u = 0; break;
    }
    Clamp();
    AfterStep(false);
}

void VarDirectoryVariable::Clamp()
{
    switch (mKind) {
    case kU32: mValue.u = mValue.u > mMaximum.u ? mMaximum.u : (mValue.u < mMinimum.u ? mMinimum.u : mValue.u); break;
    case kS32: mValue.s = mValue.s > mMaximum.s ? mMaximum.s : (mValue.s < mMinimum.s ? mMinimum.s : mValue.s); break;
    case kF32: mValue.f = mValue.f > mMaximum.f ? mMaximum.f : (mValue.f < mMinimum.f ? mMinimum.f : mValue.f); break;
    case kBool: break;
    }
}

void VarDirectoryVariable::AfterStep(bool up)
{
    Store();
    mLastStepUp = up;
    const float grow = 1.6f;
    const float settle = 1.0f;
    AddAnimation(kAnimPosition, &grow, 0.15f, 0.0f, false);
    AddAnimation(kAnimPosition, &settle, 0.25f, 0.15f, false);
}

void VarDirectoryVariable::SetValue(VarValue value)
{
    mValue = value;
    Store();
}

void VarDirectoryVariable::AddLabel(VarValue value, const char* text)
{
    mLabels[value.u] = text != nullptr ? text : "";
    Store();
}

void VarDirectoryVariable::Store()
{
    if (mKind == kBool)
        *static_cast<bool*>(mpVariable) = mValue.u != 0;
    else
        std::memcpy(mpVariable, &mValue, sizeof(mValue));
    const auto label = mLabels.find(mValue.u);
    mpShownText = label != mLabels.end() ? label->second.c_str() : mDescription;
}

float* VarDirectoryVariable::AnimatedValues(int kind, int& count)
{
    count = kind == kAnimPosition ? 1 : 0;
    return kind == kAnimPosition ? &mValueScale : nullptr;
}

} // namespace hxGame
