#pragma once

#include "Input/InputSample.h"
#include "Input/vxInputActionMapper.h"

#include <vector>

// A mapper that answers from a recorded input file instead of the devices; the focus is ignored.
class vxHarnessInputMapper : public vxInputActionMapper {
public:
    // Loads a ".dem" file and restarts playback at 0. A missing or refused file (logged) keeps the
    // frames there were; an empty one clears them.
    bool LoadRecording(const char* path);
    // Replaces the frames directly (tools and tests) and restarts playback at 0.
    void SetFrames(std::vector<DemFrame> frames);
    // Advances the playback time and moves to the last frame whose time it has passed; until the
    // first frame's time has passed, every input reads zero.
    void Update(float dt);

    bool IsPressed(std::uint32_t action, std::uint32_t focus) const override;
    bool IsHeld(std::uint32_t action, std::uint32_t focus) const override;
    bool IsReleased(std::uint32_t action, std::uint32_t focus) const override;
    float GetValue(std::uint32_t action, std::uint32_t focus) const override;

    float GetPlaybackTime() const { return mPlaybackTime; }
    std::uint32_t GetFrameIndex() const { return mIndex; }
    std::size_t GetFrameCount() const { return mFrames.size(); }

private:
    bool Flag(std::uint32_t action, int offset) const;
    void SelectCurrent();

    float mPlaybackTime = 0.0f;
    std::vector<DemFrame> mFrames;
    std::uint32_t mIndex = 0;
    InputSample mCurrent;
};
