/*
 * Maps actions and value names to slots of an input sample and converts whole recordings to and
 * from their byte form. GetFlag and SetFlag go through Word and Bit, which lets the two dash-block
 * flags share the word of "DashHeld" while callers use plain flag indices. Reading and writing use
 * the same layout, the time, then the analog values, then the raw flag words, so both functions
 * must change together.
 */
#include "Input/InputSample.h"

#include "Input/vxInputActionMapper.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Indexed by value index, so the order must match FlagOf: pressed, held and released for each of
// the six actions, then the two dash-block names. "DashHeld" is entry 17, which is 4 analog values
// plus flag 13.
const char* const kNames[InputSample::kAnalogCount + InputSample::kNamedFlagCount] = {
    "AnalogLeftX",          "AnalogLeftY",         "AnalogRightX",
    "AnalogRightY",         "JumpPressed",         "JumpHeld",
    "JumpReleased",         "ExplodePressed",      "ExplodeHeld",
    "ExplodeReleased",      "HelpBoxPressed",      "HelpBoxHeld",
    "HelpBoxReleased",      "HelpContinuePressed", "HelpContinueHeld",
    "HelpContinueReleased", "DashPressed",         "DashHeld",
    "DashReleased",         "AimPressed",          "AimHeld",
    "AimReleased",          "DashBlockAHeld",      "DashBlockBHeld",
};

// The word that holds the dash-block bits above its own flag.
constexpr int kDashHeldFlag = 13;
constexpr int kDashBlockAFlag = InputSample::kFlagCount;
constexpr int kDashBlockBFlag = InputSample::kFlagCount + 1;

// The word and bit of a flag.
std::int32_t Bit(int flag) { return flag >= InputSample::kFlagCount ? 2 << (flag - InputSample::kFlagCount) : 1; }
// Flags 18 and 19 both land in word 13, where Bit gives them 2 and 4; a flag below 18 has the word
// of its own index.
int Word(int flag) { return flag >= InputSample::kFlagCount ? kDashHeldFlag : flag; }

std::uint32_t ReadWord(const std::uint8_t* p)
{
    // Each byte is widened before the shift, since a byte of 128 or more shifted by 24 would
    // overflow a signed int.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void WriteWord(std::uint8_t* p, std::uint32_t w)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(w >> (8 * i));
}

template <class To, class From>
To Bits(From from)
{
    To to;
    // Copying the bytes keeps the exact bit pattern, where a cast would convert the number; both
    // types must have the same size.
    std::memcpy(&to, &from, sizeof to);
    return to;
}

} // namespace

const char* InputSample::GetName(int valueIndex)
{
    return valueIndex >= 0 && valueIndex < kAnalogCount + kNamedFlagCount ? kNames[valueIndex] : nullptr;
}

int InputSample::FlagOf(std::uint32_t action, int offset)
{
    if (offset < 0 || offset > 2)
        return -1;
    switch (action) {
    case kActionJump: return offset;
    case kActionExplode: return 3 + offset;
    case kActionHelpBox: return 6 + offset;
    case kActionHelpContinue: return 9 + offset;
    case kActionDash: return 12 + offset;
    case kActionAim: return 15 + offset;
    case kActionDashBlockA: return offset == 1 ? kDashBlockAFlag : -1;
    case kActionDashBlockB: return offset == 1 ? kDashBlockBFlag : -1;
    default: return -1;
    }
}

bool InputSample::GetFlag(int flag) const
{
    const std::int32_t word = flags[Word(flag)];
    // A word other than "DashHeld" is one flag: any value but 0 is set, as it always read.
    return (Word(flag) == kDashHeldFlag ? word & Bit(flag) : word) != 0;
}

void InputSample::SetFlag(int flag, bool on)
{
    // Clearing one dash flag must leave its neighbours alone: with the word at 7, turning off flag
    // 13 gives 6.
    std::int32_t& word = flags[Word(flag)];
    if (Word(flag) != kDashHeldFlag)
        word = on ? 1 : 0;
    else
        word = on ? word | Bit(flag) : word & ~Bit(flag);
}

int InputSample::AnalogIndexOf(std::uint32_t action)
{
    switch (action) {
    case kActionMoveX:
    case kActionAimX:
    case kActionLeftStickX: return 0;
    case kActionMoveY:
    case kActionAimY:
    case kActionLeftStickY: return 1;
    case kActionLookX: return 2;
    case kActionLookY: return 3;
    default: return -1;
    }
}

bool ReadDemFrames(const void* data, std::size_t size, std::vector<DemFrame>& frames, std::string& error)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const std::size_t count = size / kDemFrameSize;
    // Decoded into a local list so that a refusal leaves the caller's frames as they were.
    std::vector<DemFrame> read(count);
    for (std::size_t f = 0; f < count; ++f) {
        const std::uint8_t* p = bytes + f * kDemFrameSize;
        DemFrame& frame = read[f];
        frame.time = Bits<float>(ReadWord(p));
        // NaN compares false with everything, so the order test alone would let it through. Equal
        // times pass.
        if (!std::isfinite(frame.time) || (f > 0 && frame.time < read[f - 1].time)) {
            char text[96];
            std::snprintf(text, sizeof text, "frame %zu has time %g (not finite or before the frame ahead)", f,
                          static_cast<double>(frame.time));
            error = text;
            return false;
        }
        for (int i = 0; i < InputSample::kAnalogCount; ++i) {
            frame.sample.analog[i] = Bits<float>(ReadWord(p + 4 + 4 * i));
            if (!std::isfinite(frame.sample.analog[i])) {
                error = "frame " + std::to_string(f) + " has a stick value that is not finite";
                return false;
            }
        }
        // Flag words start at byte 20 of the frame and are kept bit for bit, so writing the frame
        // again gives the same words.
        for (int i = 0; i < InputSample::kFlagCount; ++i)
            frame.sample.flags[i] = Bits<std::int32_t>(ReadWord(p + 4 + 4 * (InputSample::kAnalogCount + i)));
    }
    frames = std::move(read);
    return true;
}

std::vector<std::uint8_t> WriteDemFrames(const std::vector<DemFrame>& frames)
{
    std::vector<std::uint8_t> out(frames.size() * kDemFrameSize);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        std::uint8_t* p = out.data() + f * kDemFrameSize;
        WriteWord(p, Bits<std::uint32_t>(frames[f].time));
        for (int i = 0; i < InputSample::kAnalogCount; ++i)
            WriteWord(p + 4 + 4 * i, Bits<std::uint32_t>(frames[f].sample.analog[i]));
        for (int i = 0; i < InputSample::kFlagCount; ++i)
            WriteWord(p + 4 + 4 * (InputSample::kAnalogCount + i), Bits<std::uint32_t>(frames[f].sample.flags[i]));
    }
    return out;
}
