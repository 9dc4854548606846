/*
 * Defines the shared movement, timing and distance constants by passing design numbers through
 * four small converters. Speeds are scaled by 60 once, accelerations twice, because they are per
 * frame squared; both are then divided by 32, while times are only divided by 60 and distances
 * only by 32. Choosing the converter that matches the unit is therefore what keeps a new constant
 * right. Vertical values are signed, with negative pointing down as in gcUnitDown.
 */
#pragma once

#include "hxcore/maths/Vector3.h"

// Movement and timing values designed for 60 frames per second and 32 pixels to a world unit,
// converted at compile time into world units and seconds. Each conversion is done in extended
// precision on the design value taken as f32, and rounded once to the nearest f32.

constexpr float ConvertTuningValue(float pixelsPerFrame)
{
    // A speed of 4 pixels per frame is 4 * 60 / 32 = 7.5 units per second.
    return static_cast<float>(static_cast<long double>(pixelsPerFrame) * 60 / 32);
}

constexpr float AccelFromPixelsPerFrame(float pixelsPerFrameSquared)
{
    // The second factor of 60 turns a change per frame into a change per second: 0.2 becomes 0.2 *
    // 3600 / 32 = 22.5 units per second squared. Using ConvertTuningValue here would give a value
    // 60 times too small.
    return static_cast<float>(static_cast<long double>(pixelsPerFrameSquared) * 60 * 60 / 32);
}

constexpr float SecondsFromFrames(float frames) { return static_cast<float>(static_cast<long double>(frames) / 60); }

constexpr float UnitsFromPixels(float pixels) { return static_cast<float>(static_cast<long double>(pixels) / 32); }

namespace hxTuningDetail {
// Usable in constant expressions, which std::fabs is not before C++23.
constexpr float Abs(float v) { return v < 0 ? -v : v; }
} // namespace hxTuningDetail

// -0.45 * 3600 / 32 = -50.625, downwards.
inline constexpr float gcGravity = AccelFromPixelsPerFrame(-0.45f);
// Given directly, without a converter, so it must not be read as pixels.
inline constexpr float gcPlayerProbeInset = 0.75f;
inline const Vector3 gcUnitLeft(-1.0f, 0.0f, 0.0f);
inline const Vector3 gcUnitRight(1.0f, 0.0f, 0.0f);
inline const Vector3 gcUnitUp(0.0f, 1.0f, 0.0f);
inline const Vector3 gcUnitDown(0.0f, -1.0f, 0.0f);
inline constexpr float gcPlayerAccelA = AccelFromPixelsPerFrame(0.2f);
inline constexpr float gcPlayerFallSpeedInit = ConvertTuningValue(-9.0f);
inline constexpr float gcPlayerMaxRunSpeed = ConvertTuningValue(4.53f);
inline constexpr float gcPlayerAccelB = AccelFromPixelsPerFrame(0.2f);
// About 0.1, the length of six frames at 60 per second. The factor is already in seconds, so
// SecondsFromFrames must not be applied to it.
inline constexpr float gcPlayerShortTime = static_cast<float>(static_cast<long double>(0.033333335f) * 3);
inline constexpr float gcMaxSpeed = ConvertTuningValue(20.0f);
inline constexpr float gcMaxBodySpeedX = ConvertTuningValue(2.6f);
inline constexpr float gcWalkSpeed = ConvertTuningValue(4.0f);
inline constexpr float gcWalkSpeedSlow = ConvertTuningValue(2.5f);
inline constexpr float gcEvasiveDashSpeed = ConvertTuningValue(9.0f);
// 19 / 60, about 0.317 seconds.
inline constexpr float gcEvasiveDashTime = SecondsFromFrames(19.0f);
inline constexpr float gcPlayerLongTime = SecondsFromFrames(100.0f);
inline constexpr float gcPlayerCapAccelY = AccelFromPixelsPerFrame(-0.3f);
// Negative because falling runs down the y axis: -9 * 60 / 32 = -16.875. A comparison against it
// must allow for the sign, as a faster fall is a smaller number.
inline constexpr float gcMaxFallSpeed = ConvertTuningValue(-9.0f);
inline constexpr float gcPlayerSpeedInit = ConvertTuningValue(100.0f);
inline constexpr float gcJumpSpeed = ConvertTuningValue(5.6f);
inline constexpr float gcDoubleJumpSpeed = ConvertTuningValue(5.25f);
inline constexpr float gcJumpAccel = AccelFromPixelsPerFrame(0.22f);
inline constexpr float gcJumpHoldTime = SecondsFromFrames(20.0f);
inline constexpr float gcAirSpeed = ConvertTuningValue(4.0f);
inline constexpr float gcExplosionJumpTime = SecondsFromFrames(70.0f);
// The same limit as a magnitude, 16.875. It is derived from gcMaxFallSpeed, so it follows any
// change to that value and must be defined after it.
inline constexpr float gcPlayerSpeedCapY = hxTuningDetail::Abs(gcMaxFallSpeed);
inline constexpr float gcWallSlideSpeed = ConvertTuningValue(-4.0f);
inline constexpr float gcWallSlideExitTime = SecondsFromFrames(10.0f);
inline constexpr float gcWallJumpSpeed = ConvertTuningValue(4.0f);
inline constexpr float gcSlideTimeA = SecondsFromFrames(20.0f);
inline constexpr float gcSlideTimeB = SecondsFromFrames(80.0f);
inline constexpr float gcMeterChargeTime = SecondsFromFrames(360.0f);
// 64 / 32 = 2 world units.
inline constexpr float gcPlayerReach = UnitsFromPixels(64.0f);
inline constexpr float gcImpactTime = SecondsFromFrames(5.0f);
inline constexpr float gcExplosionTimerTime = SecondsFromFrames(40.0f);
inline constexpr float gcPlayerTimeC = SecondsFromFrames(5.0f);
// 1200 / 60 = 20 seconds.
inline constexpr float gcPlayerRespawnTime = SecondsFromFrames(1200.0f);
inline constexpr float gcChargeOrbSpeed = ConvertTuningValue(7.0f);
inline constexpr float gcPlayerProbeA = UnitsFromPixels(17.0f);
inline constexpr float gcPlayerProbeB = UnitsFromPixels(25.0f);
inline constexpr float gcPlayerProbeC = UnitsFromPixels(18.0f);
inline constexpr float gcPlayerProbeD = UnitsFromPixels(43.0f);
inline constexpr float gcFloorFadeTimeA = SecondsFromFrames(30.0f);
inline constexpr float gcFloorFadeTimeB = SecondsFromFrames(10.0f);
inline constexpr float gcRhinoPatrolSpeed = ConvertTuningValue(0.8f);
inline constexpr float gcRhinoDistance = UnitsFromPixels(170.0f);
inline constexpr float gcConversationTimeA = SecondsFromFrames(2.0f);
// Half a frame, about 0.0083 seconds, so a timer stepped at 60 frames per second passes it in a
// single step.
inline constexpr float gcConversationTimeB = SecondsFromFrames(0.5f);
// The three times come to 10, 15 and 20 seconds.
inline constexpr float gcTimeBeforeExplode1 = SecondsFromFrames(600.0f);
inline constexpr float gcTimeBeforeExplode2 = SecondsFromFrames(900.0f);
inline constexpr float gcTimeBeforeExplode3 = SecondsFromFrames(1200.0f);
// The fraction is kept by the float parameter: 70.02 / 60 = 1.167 seconds.
inline constexpr float gcBoostPeriod1 = SecondsFromFrames(70.02f);
inline constexpr float gcBoostPeriod2 = SecondsFromFrames(78.0f);
inline constexpr float gcBoostPeriod3 = SecondsFromFrames(90.0f);
inline constexpr float gcObjectMaxFallSpeed = ConvertTuningValue(-9.0f);
// By explosion level 0 to 4; read by the HUD explosion meter.
inline constexpr float gcGroundSpeedByLevel[5] = {ConvertTuningValue(4.0f), ConvertTuningValue(4.0f),
                                                  ConvertTuningValue(4.33f), ConvertTuningValue(4.66f),
                                                  ConvertTuningValue(5.0f)};
// Levels 0 and 1 share 7 * 60 / 32 = 13.125 units per second; level 4 reaches 14.1375. The index
// must stay within 0 to 4.
inline constexpr float gcJumpSpeedByLevel[5] = {ConvertTuningValue(7.0f), ConvertTuningValue(7.0f),
                                                ConvertTuningValue(7.18f), ConvertTuningValue(7.36f),
                                                ConvertTuningValue(7.54f)};
