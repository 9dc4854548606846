#pragma once

class GameSettings;
class InputManager;

// Drives the two motors of pad 0: full-strength pulses on motor 0 and timed, optionally ramped levels
// on motor 1, turned into motor strengths once per frame. Requests are dropped while vibration is off.
class RumbleController {
public:
    RumbleController(const GameSettings& settings, InputManager& input) : mSettings(settings), mInput(input) {}
    RumbleController(const RumbleController&) = delete;
    RumbleController& operator=(const RumbleController&) = delete;

    void SetPulse(float seconds);
    // Motor 0 runs this frame.
    void HoldPulse();
    // Wins over a running rumble only when stronger, or when that one has run out.
    void Rumble(float seconds, float level);
    void RumbleRamp(float seconds, float startLevel, float endLevel);
    // The lowest motor-1 strength for this frame.
    void SetMinimumLevel(float level);
    void StopMotors();
    // stopAll (while paused) stops both motors and keeps what remains of the requests.
    void Update(float dt, bool stopAll);

private:
    bool Enabled() const;
    // A request for motor 1 replaces the running one. Update stops counting down at 0 as well as
    // below it, so a rumble that ran out exactly on a frame has run out too.
    bool Replaces(float level) const { return mRumbleTime <= 0.0f || mRumbleLevel < level; }

    const GameSettings& mSettings;
    InputManager& mInput;
    float mPulseTime = 0.0f;
    int mPulseHold = 0;
    float mRumbleTime = 0.0f;
    float mRumbleLevel = 0.0f;
    float mRumbleRamp = 0.0f;
    float mMinimumLevel = 0.0f;
};
