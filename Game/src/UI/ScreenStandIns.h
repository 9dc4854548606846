#pragma once

#include "hxcore/geometry/AABB.h"

#include <cstdint>
#include <vector>

class Camera;

// The full-screen fade quad, in its least form: it keeps the mode and draws nothing.
class Fader {
public:
    void Initialise() { mMode = 0; }
    void SetMode(std::int32_t mode) { mMode = mode; }
    std::int32_t GetMode() const { return mMode; }
    void Render() {}

private:
    std::int32_t mMode = 0;
};

// Arrows toward off-screen targets, in its least form: it keeps the targets and draws nothing.
class GuidanceArrowManager {
public:
    void AddTarget(std::uint32_t objectId) { mTargets.push_back(objectId); }
    void ClearTargets() { mTargets.clear(); }
    void UnloadArrows() { mTargets.clear(); }
    void Update(Camera*, AABB) {}
    const std::vector<std::uint32_t>& GetTargets() const { return mTargets; }

private:
    std::vector<std::uint32_t> mTargets;
};

// The front-end menu machine, in its least form: it opens on the entry reason's menu and reports a
// level chosen once the level select has chosen one.
class FrontEndMenus {
public:
    explicit FrontEndMenus(std::int32_t entryReason) : mEntryReason(entryReason) {}
    void Update(float) {}
    // What the level select does after GameSettings has taken the level.
    void ChooseLevel() { mLevelChosen = true; }
    bool IsLevelChosen() const { return mLevelChosen; }
    std::int32_t GetEntryReason() const { return mEntryReason; }

private:
    std::int32_t mEntryReason;
    bool mLevelChosen = false;
};
