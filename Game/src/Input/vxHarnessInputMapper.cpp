#include "Input/vxHarnessInputMapper.h"

#include "hxcore/Application.h"
#include "hxcore/filesystem/FileManager.h"

#include <string>

bool vxHarnessInputMapper::LoadRecording(const char* path)
{
    FileManager& files = FileManager::GetInstance();
    if (!files.FileExists(path)) {
        hxCore::Print("No input recording %s\n", path);
        return false;
    }
    void* buffer = nullptr;
    std::uint32_t size = 0;
    if (!files.LoadFile(path, &buffer, 0, 16, 0, 0, &size)) {
        hxCore::Print("ERROR!  Could not read the input recording %s\n", path);
        return false;
    }
    std::vector<DemFrame> frames;
    std::string error;
    const bool read = ReadDemFrames(buffer, size, frames, error);
    files.UnloadFile(&buffer);
    if (!read) {
        hxCore::Print("ERROR!  Input recording %s refused: %s\n", path, error.c_str());
        return false;
    }
    SetFrames(std::move(frames));
    return true;
}

void vxHarnessInputMapper::SetFrames(std::vector<DemFrame> frames)
{
    mFrames = std::move(frames);
    mPlaybackTime = 0.0f;
    mIndex = 0;
    SelectCurrent();
}

void vxHarnessInputMapper::Update(float dt)
{
    mPlaybackTime += dt;
    // Catch up with every frame whose time has passed, so a finer recording keeps real time. A
    // frame carries the time its recorded frame began, so the update of that frame takes it.
    while (mIndex + 1 < mFrames.size() && mFrames[mIndex + 1].time < mPlaybackTime)
        ++mIndex;
    SelectCurrent();
}

void vxHarnessInputMapper::SelectCurrent()
{
    if (mIndex >= mFrames.size())
        return;
    // No input until the first frame's time has passed, rather than the first frame's from the
    // start: the recorder writes a frame only when the input changes, so before the first one
    // nothing was down, and its presses answered early would repeat every frame until the next.
    if (mIndex == 0 && !(mFrames[0].time < mPlaybackTime))
        mCurrent = InputSample{};
    else
        mCurrent = mFrames[mIndex].sample;
}

bool vxHarnessInputMapper::Flag(std::uint32_t action, int offset) const
{
    const int flag = InputSample::FlagOf(action, offset);
    return flag >= 0 && mCurrent.GetFlag(flag);
}

bool vxHarnessInputMapper::IsPressed(std::uint32_t action, std::uint32_t) const { return Flag(action, 0); }
bool vxHarnessInputMapper::IsHeld(std::uint32_t action, std::uint32_t) const { return Flag(action, 1); }
bool vxHarnessInputMapper::IsReleased(std::uint32_t action, std::uint32_t) const { return Flag(action, 2); }

float vxHarnessInputMapper::GetValue(std::uint32_t action, std::uint32_t) const
{
    const int index = InputSample::AnalogIndexOf(action);
    return index >= 0 ? mCurrent.analog[index] : 0.0f;
}
