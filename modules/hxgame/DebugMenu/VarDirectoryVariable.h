#pragma once

#include "hxgame/DebugMenu/VarDirectoryItem.h"

#include <map>
#include <string>

namespace hxGame {

// The 4-byte value of a menu variable, read as its kind says.
union VarValue {
    uint32_t u;
    int32_t s;
    float f;
};

// A menu item bound to one variable of the program, edited in steps within limits.
class VarDirectoryVariable : public VarDirectoryItem {
public:
    enum Kind : int32_t { kU32 = 0, kS32 = 1, kF32 = 2, kBool = 3 };
    static constexpr size_t kDescriptionSize = 256;

    // Writes the default into the program variable at once. A boolean's program variable is a bool.
    VarDirectoryVariable(const char* name, VarDirectory* menu, void* variable, Kind kind, VarValue defaultValue,
                         VarValue minimum, VarValue maximum, VarValue step, const char* description);

    void Reset() override;
    int GetKind() const override { return kVariable; }
    void GetScale(float& x, float& y) const override { x = y = mValueScale; }
    void SetHighlighted(bool highlighted) override { mHighlighted = highlighted; }
    bool IsHighlighted() const override { return mHighlighted; }
    void GetValueText(char* buffer, size_t size) const override;
    // The label of the current value, else the description.
    const char* GetDescription() const override { return mpShownText; }

    void Increase();
    void Decrease();
    // Taken as it is, without clamping.
    void SetValue(VarValue value);
    void AddLabel(VarValue value, const char* text);

    Kind GetVariableKind() const { return mKind; }
    const void* GetVariable() const { return mpVariable; }
    VarValue GetValue() const { return mValue; }
    bool LastStepWasUp() const { return mLastStepUp; }

protected:
    float* AnimatedValues(int kind, int& count) override;

private:
    // Steps the value within its limits.
    void Step(bool up);
    // Writes the value out, refreshes the shown text and pulses the value text.
    void AfterStep(bool up);
    void Store();

    void* mpVariable;
    VarValue mValue;
    VarValue mMinimum;
    VarValue mMaximum;
    VarValue mStep;
    Kind mKind;
    bool mHighlighted = false;
    char mDescription[kDescriptionSize] = {};
    const char* mpShownText = mDescription;
    std::map<uint32_t, std::string> mLabels;
    float mValueScale = 1.0f;
    bool mLastStepUp = true;
};

} // namespace hxGame
