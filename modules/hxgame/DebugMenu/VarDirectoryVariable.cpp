/*
 * Keeps a menu variable's value as four raw bytes, steps it within its limits and copies it out to
 * the program. Increase and Decrease run Step and then AfterStep; these, the constructor, SetValue
 * and AddLabel all go through Store, the one place that writes the program's variable and picks
 * the text shown. The program's variable is not read back here, so a change made to it elsewhere
 * lasts only until the next Store.
 */
#include "hxgame/DebugMenu/VarDirectoryVariable.h"

#include <cstdio>
#include <cstring>

namespace hxGame {

namespace {

// Above the maximum gives the maximum, else below the minimum the minimum.
template <class T>
T Limit(T value, T minimum, T maximum)
{
    return value > maximum ? maximum : (value < minimum ? minimum : value);
}

} // namespace

VarDirectoryVariable::VarDirectoryVariable(const char* name, VarDirectory* menu, void* variable, Kind kind,
                                           VarValue defaultValue, VarValue minimum, VarValue maximum, VarValue step,
                                           const char* description)
    : VarDirectoryItem(name, menu),
      mpVariable(variable),
      mValue(defaultValue),
      mMinimum(minimum),
      mMaximum(maximum),
      mStep(step),
      mKind(kind)
{
    std::snprintf(mDescription, sizeof(mDescription), "%s", description != nullptr ? description : "");
    Store();
}

// Settles the pulse and the highlight; the value and the program's variable stay as they are.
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
    Step(true);
    AfterStep(true);
}

void VarDirectoryVariable::Decrease()
{
    Step(false);
    AfterStep(false);
}

void VarDirectoryVariable::Step(bool up)
{
    // Integers step in 64 bits, so a step past the end of their type clamps rather than wraps round.
    switch (mKind) {
    case kU32: {
        // With a value of 3 and a step of 5, a decrease gives -2 and is put back to 3; from 7 it
        // gives 2, which a minimum of 4 lifts to 4.
        int64_t value = static_cast<int64_t>(mValue.u) + (up ? 1 : -1) * static_cast<int64_t>(mStep.u);
        if (value < 0)
            value = mValue.u; // an unsigned value below the step stays
        mValue.u = static_cast<uint32_t>(Limit<int64_t>(value, mMinimum.u, mMaximum.u));
        break;
    }
    case kS32: {
        const int64_t value = static_cast<int64_t>(mValue.s) + (up ? 1 : -1) * static_cast<int64_t>(mStep.s);
        mValue.s = static_cast<int32_t>(Limit<int64_t>(value, mMinimum.s, mMaximum.s));
        break;
    }
    case kF32: mValue.f = Limit(mValue.f + (up ? mStep.f : -mStep.f), mMinimum.f, mMaximum.f); break;
    case kBool: mValue.u = up ? 1 : 0; break;
    }
}

void VarDirectoryVariable::AfterStep(bool up)
{
    Store();
    mLastStepUp = up;
    const float grow = 1.6f;
    const float settle = 1.0f;
    // Grows over 0.15 seconds; the second animation waits as long, then shrinks back over 0.25, so
    // the pulse lasts 0.4 in all. A step stopped by a limit pulses too.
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
    // Labels are keyed by the value's raw bits, so a float matches only when its bits are
    // identical. A second label for a value replaces the first.
    mLabels[value.u] = text != nullptr ? text : "";
    // Replacing a label can move the string mpShownText points at, so the text has to be looked up
    // again.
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
