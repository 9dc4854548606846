#pragma once

#include "Input/InputSample.h"

#include <string>
#include <vector>

class vxInputActionMapper;

// Samples the recorded input values every frame as the game reads them through its mapper (the
// keyboard's directions and aim keys included) and keeps, as text lines, the frames in which any of
// them changed. The text is written once, by Save.
class vxHarnessInputRecorder {
public:
    explicit vxHarnessInputRecorder(const vxInputActionMapper& mapper);
    virtual ~vxHarnessInputRecorder() = default;
    vxHarnessInputRecorder(const vxHarnessInputRecorder&) = delete;
    vxHarnessInputRecorder& operator=(const vxHarnessInputRecorder&) = delete;

    // Called once a frame after the devices are polled, with the frame's time.
    void Update(float dt);
    // Writes "rslt:harnessInput_<level>.xml" (the results folder); false, logged, when it cannot.
    bool Save(const char* levelName) const;

    const std::vector<std::string>& GetLines() const { return mLines; }
    // The whole text Save writes.
    std::string GetText() const;

private:
    void ReadSample(InputSample& sample) const;

    const vxInputActionMapper& mMapper;
    std::vector<std::string> mLines;
    float mElapsed = 0.0f;
    InputSample mCurrent;
    InputSample mPrevious;
};
