#include "Input/vxHarnessInputRecorder.h"

#include "Input/RecordingText.h"
#include "Input/ResultsFileDevice.h"
#include "Input/vxInputActionMapper.h"
#include "hxcore/Application.h"
#include "hxcore/filesystem/Streams/FileStream.h"

#include <cstdio>

namespace {

constexpr std::uint32_t kGameplayFocus = 1;

// Actions whose pressed, held and released flags are recorded, in sample order.
constexpr std::uint32_t kRecordedActions[] = {kActionJump,         kActionExplode, kActionHelpBox,
                                              kActionHelpContinue, kActionDash,    kActionAim};

// Held flags of Dash and Aim change too often to be worth a frame of their own.
bool Compared(int flag) { return flag != 13 && flag != 16; }

bool Differs(const InputSample& a, const InputSample& b)
{
    for (int i = 0; i < InputSample::kAnalogCount; ++i)
        if (a.analog[i] != b.analog[i])
            return true;
    for (int i = 0; i < InputSample::kFlagCount; ++i)
        if (Compared(i) && a.flags[i] != b.flags[i])
            return true;
    return false;
}

} // namespace

vxHarnessInputRecorder::vxHarnessInputRecorder(const hxCore::InputActionMapper& mapper) : mMapper(mapper)
{
    mLines.push_back("<InputList>");
}

void vxHarnessInputRecorder::ReadSample(InputSample& sample) const
{
    const std::uint32_t axes[] = {kActionLeftStickX, kActionLeftStickY, kActionLookX, kActionLookY};
    for (int i = 0; i < InputSample::kAnalogCount; ++i)
        sample.analog[i] = mMapper.GetValue(axes[i], kGameplayFocus);
    int flag = 0;
    for (std::uint32_t action : kRecordedActions) {
        sample.flags[flag++] = mMapper.IsPressed(action, kGameplayFocus) ? 1 : 0;
        sample.flags[flag++] = mMapper.IsHeld(action, kGameplayFocus) ? 1 : 0;
        sample.flags[flag++] = mMapper.IsReleased(action, kGameplayFocus) ? 1 : 0;
    }
}

void vxHarnessInputRecorder::Update(float dt)
{
    mElapsed += dt;
    mPrevious = mCurrent;
    ReadSample(mCurrent);
    if (!Differs(mCurrent, mPrevious))
        return;
    for (std::string& line : FormatRecordingFrame(mElapsed, mCurrent))
        mLines.push_back(std::move(line));
}

std::string vxHarnessInputRecorder::GetText() const
{
    std::string text;
    for (const std::string& line : mLines)
        text += line + "\n";
    return text + "</InputList>";
}

bool vxHarnessInputRecorder::Save(const char* levelName) const
{
    char path[FileDevice::kRootSize];
    const int length = std::snprintf(path, sizeof path, "%sharnessInput_%s.xml", ResultsFileDevice::kPrefix, levelName);
    const std::string text = GetText();
    hxCore::FileStream stream;
    bool written = length > 0 && length < static_cast<int>(sizeof path) && stream.OpenWrite(path, 0);
    if (written) {
        written = stream.Write(text.data(), static_cast<std::uint32_t>(text.size())) ==
                  static_cast<std::int32_t>(text.size());
        written = stream.Close() != 0 && written;
    }
    if (!written)
        hxCore::Print("ERROR!  Could not write the input recording %s\n", path);
    return written;
}
