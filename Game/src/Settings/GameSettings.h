#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class vxHarnessInputRecorder;
class vxHarnessInputMapper;

// The run-wide choices every subsystem reads through the application: the current world and level,
// the switches of a development run, autosave, vibration, vertical sync and the audio volumes.
class GameSettings {
public:
    static constexpr int kLevelNameSize = 64; // level names hold at most 63 characters
    static constexpr std::int32_t kNoWorld = 3;
    static constexpr std::int32_t kLevelNone = 12;
    static constexpr std::int32_t kLevelsPerWorld = 4;

    // What choosing a level asks of the application: whether a level index is completed, where the
    // pending cutscene goes, and how a replay without its recording fails the run. Unset hooks answer
    // "not completed", drop the cutscene and leave the run alone.
    struct Hooks {
        std::function<bool(std::int32_t levelIndex)> isLevelCompleted;
        std::function<void(std::int32_t cutscene)> setPendingCutscene;
        std::function<void()> failRun;
    };

    GameSettings();
    virtual ~GameSettings();
    GameSettings(const GameSettings&) = delete;
    GameSettings& operator=(const GameSettings&) = delete;

    void SetHooks(Hooks hooks) { mHooks = std::move(hooks); }

    // A world outside 0..2 is logged and stored as no world and no level.
    void SetCurrentLevel(std::int32_t world, std::uint32_t levelIndex);
    void SetLevelFromName(const char* name);
    std::int32_t GetCurrentWorld() const { return mCurrentWorld; }
    std::int32_t GetCurrentLevelIndex() const { return mCurrentLevelIndex; }
    const char* GetCurrentLevelName() const { return mCurrentLevel; }

    // Both refuse (logged, nothing changed, false) a name of more than 63 characters; null empties.
    bool SetLevelFileName(const char* name);
    const char* GetLevelFileName() const { return mLevelFileName; }
    // In a replay run, also loads "host:<name>.dem" into the harness mapper; a recording missing or
    // refused is logged and fails the run.
    bool SetCurrentLevelName(const char* name);

    std::int32_t IsTestRun() const { return mTestRun; }
    void SetTestRun(std::int32_t on) { mTestRun = on; }
    std::int32_t IsDebugLevelList() const { return mDebugLevelList; }
    void SetDebugLevelList(std::int32_t on) { mDebugLevelList = on; }
    std::int32_t IsHarness() const { return mHarness; }
    void SetHarness(std::int32_t on) { mHarness = on; }
    std::int32_t IsRecordInput() const { return mRecordInput; }
    void SetRecordInput(std::int32_t on) { mRecordInput = on; }
    float GetTestRunElapsed() const { return mTestRunElapsed; }
    void SetTestRunElapsed(float seconds) { mTestRunElapsed = seconds; }
    float GetTestRunDuration() const { return mTestRunDuration; }
    void SetTestRunDuration(float seconds) { mTestRunDuration = seconds; }
    std::int32_t IsQuit() const { return mQuit; }
    void SetQuit(std::int32_t on) { mQuit = on; }
    std::int32_t IsAutoSave() const { return mAutoSave; }
    void SetAutoSave(std::int32_t on) { mAutoSave = on; }
    std::int32_t IsRumbleEnabled() const { return mVibration; }
    void SetVibration(std::int32_t on) { mVibration = on; }
    std::int32_t GetVSync() const { return mVSync; }
    void SetVSync(std::int32_t on) { mVSync = on; }
    std::int32_t GetAbilityOverride() const { return mAbilityOverride; }

    // The settings own the recorder of a recording run.
    void SetInputRecorder(std::unique_ptr<vxHarnessInputRecorder> recorder);
    vxHarnessInputRecorder* GetInputRecorder() const { return mpInputRecorder.get(); }
    // The replay mapper of a replay run; not owned.
    void SetHarnessInputMapper(vxHarnessInputMapper* mapper) { mpHarnessMapper = mapper; }

    // Percentages 0..100 of the audio manager's volumes.
    std::int32_t GetMusicVolume() const;
    std::int32_t GetSfxVolume() const;
    void SetMusicVolume(std::uint32_t percent);
    void SetSfxVolume(std::uint32_t percent);

    // Selects the first available language of that name; nothing when there is none.
    void SetLanguage(const char* name);

private:
    void UpdatePendingCutscene(std::int32_t levelIndex);

    std::int32_t mTestRun = 0;
    std::int32_t mDebugLevelList = 0;
    std::int32_t mHarness = 0;
    float mTestRunElapsed = 0.0f;
    float mTestRunDuration = 2.0f;
    std::int32_t mQuit = 0;
    std::int32_t mRecordInput = 0;
    std::int32_t mAutoSave = 1;
    std::unique_ptr<vxHarnessInputRecorder> mpInputRecorder;
    char mLevelFileName[kLevelNameSize] = {};
    char mCurrentLevel[kLevelNameSize] = {};
    std::int32_t mVibration = 1;
    std::int32_t mCurrentWorld = kNoWorld;
    std::int32_t mCurrentLevelIndex = kLevelNone;
    std::int32_t mAbilityOverride = 0;
    std::int32_t mVSync = 1;
    vxHarnessInputMapper* mpHarnessMapper = nullptr;
    Hooks mHooks;
};
