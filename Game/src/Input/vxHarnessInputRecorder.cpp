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

const int kDashHeldFlag = InputSample::FlagOf(kActionDash, 1);
const int kAimHeldFlag = InputSample::FlagOf(kActionAim, 1);

// Dash held changes too often to be worth a frame of its own. Aim held is the game's aim over three
// actions, the aim key among them, whose changes the aim action's pressed and released flags miss.
bool Differs(const InputSample& a, const InputSample& b)
{
    for (int i = 0; i < InputSample::kAnalogCount; ++i)
        if (a.analog[i] != b.analog[i])
            return true;
    for (int flag = 0; flag < InputSample::kNamedFlagCount; ++flag)
        if (flag != kDashHeldFlag && a.GetFlag(flag) != b.GetFlag(flag))
            return true;
    return false;
}

} // namespace

vxHarnessInputRecorder::vxHarnessInputRecorder(const vxInputActionMapper& mapper) : mMapper(mapper)
{
    mLines.push_back("<InputList>");
}

void vxHarnessInputRecorder::ReadSample(InputSample& sample) const
{
    // What the game reads, with the keys standing in for the sticks, so keyboard runs replay too.
    sample.analog[0] = mMapper.GetMoveX(kGameplayFocus);
    sample.analog[1] = mMapper.GetMoveY(kGameplayFocus);
    sample.analog[2] = mMapper.GetLookX(kGameplayFocus);
    sample.analog[3] = mMapper.GetLookY(kGameplayFocus);
    int flag = 0;
    for (std::uint32_t action : kRecordedActions) {
        sample.SetFlag(flag++, mMapper.IsPressed(action, kGameplayFocus));
        sample.SetFlag(flag++, mMapper.IsHeld(action, kGameplayFocus));
        sample.SetFlag(flag++, mMapper.IsReleased(action, kGameplayFocus));
    }
    sample.SetFlag(kAimHeldFlag, mMapper.IsAimHeld());
    // Both held keep the hero from dashing.
    for (std::uint32_t action : {kActionDashBlockA, kActionDashBlockB})
        sample.SetFlag(InputSample::FlagOf(action, 1), mMapper.IsHeld(action, kGameplayFocus));
}

void vxHarnessInputRecorder::Update(float dt)
{
    // A sample carries the time its frame began: replay takes a frame in the first update that
    // passes its time, which is then the update of the frame that read it.
    const float frameStart = mElapsed;
    mElapsed += dt;
    mPrevious = mCurrent;
    ReadSample(mCurrent);
    if (!Differs(mCurrent, mPrevious))
        return;
    for (std::string& line : FormatRecordingFrame(frameStart, mCurrent))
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
