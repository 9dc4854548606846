/*
 * Checks the game's tuning constants against the design values they come from. A table pairs
 * constants with a design value and a conversion, Reference recomputes each result in long double,
 * and a loop compares the two bit for bit. The second test pins a few results as plain numbers, so
 * an error shared by the constants and Reference would still show up there. Changing a constant's
 * design value or conversion means changing its table row as well.
 */
#include "Settings/TuningConstants.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

// Speeds are given per frame and become per second (times 60), accelerations are per frame squared
// (times 3600), and times count frames (divided by 60). Lengths, including the length inside a
// speed or acceleration, are divided by 32. None leaves the value as it is.
enum class Conversion { None, Speed, Accel, Seconds, Units };

// The reference result: the design value as f32, the formula in long double, rounded once.
float Reference(float design, Conversion conversion)
{
    // The value has already been rounded to f32 here, and that error is carried through: 70.02f is
    // really about 70.019997.
    const long double x = design;
    switch (conversion) {
    case Conversion::Speed: return static_cast<float>(x * 60 / 32);
    // An f32 has 24 significant bits and 3600 needs 12, so the product is exact in long double,
    // and dividing by 32 only moves the exponent. That leaves the cast as the one rounding step:
    // -0.45f becomes -50.625.
    case Conversion::Accel: return static_cast<float>(x * 3600 / 32);
    case Conversion::Seconds: return static_cast<float>(x / 60);
    case Conversion::Units: return static_cast<float>(x / 32);
    case Conversion::None: break;
    }
    // Reached only for None. Leaving out a default label lets the compiler warn when a new
    // enumerator has no case; such a value would otherwise come back unconverted.
    return design;
}

} // namespace

TEST(TuningConstants, EveryConstantIsTheRoundedExtendedPrecisionResult)
{
    struct Case {
        const char* name;
        float value, design;
        Conversion conversion;
    };
    using C = Conversion;
    // Examples: gcWalkSpeed is 4 * 60 / 32 = 7.5 and gcPlayerReach is 64 / 32 = 2. The ByLevel
    // arrays are covered at indices 2 to 4.
    const Case cases[] = {
        {"gcGravity", gcGravity, -0.45f, C::Accel},
        {"gcPlayerProbeInset", gcPlayerProbeInset, 0.75f, C::None},
        {"gcPlayerAccelA", gcPlayerAccelA, 0.2f, C::Accel},
        {"gcPlayerFallSpeedInit", gcPlayerFallSpeedInit, -9.0f, C::Speed},
        {"gcPlayerMaxRunSpeed", gcPlayerMaxRunSpeed, 4.53f, C::Speed},
        {"gcPlayerAccelB", gcPlayerAccelB, 0.2f, C::Accel},
        {"gcMaxSpeed", gcMaxSpeed, 20.0f, C::Speed},
        {"gcMaxBodySpeedX", gcMaxBodySpeedX, 2.6f, C::Speed},
        {"gcWalkSpeed", gcWalkSpeed, 4.0f, C::Speed},
        {"gcWalkSpeedSlow", gcWalkSpeedSlow, 2.5f, C::Speed},
        {"gcEvasiveDashSpeed", gcEvasiveDashSpeed, 9.0f, C::Speed},
        {"gcEvasiveDashTime", gcEvasiveDashTime, 19.0f, C::Seconds},
        {"gcPlayerLongTime", gcPlayerLongTime, 100.0f, C::Seconds},
        {"gcPlayerCapAccelY", gcPlayerCapAccelY, -0.3f, C::Accel},
        {"gcMaxFallSpeed", gcMaxFallSpeed, -9.0f, C::Speed},
        {"gcPlayerSpeedInit", gcPlayerSpeedInit, 100.0f, C::Speed},
        {"gcJumpSpeed", gcJumpSpeed, 5.6f, C::Speed},
        {"gcDoubleJumpSpeed", gcDoubleJumpSpeed, 5.25f, C::Speed},
        {"gcJumpAccel", gcJumpAccel, 0.22f, C::Accel},
        {"gcJumpHoldTime", gcJumpHoldTime, 20.0f, C::Seconds},
        {"gcAirSpeed", gcAirSpeed, 4.0f, C::Speed},
        {"gcExplosionJumpTime", gcExplosionJumpTime, 70.0f, C::Seconds},
        {"gcPlayerSpeedCapY", gcPlayerSpeedCapY, 9.0f, C::Speed},
        {"gcWallSlideSpeed", gcWallSlideSpeed, -4.0f, C::Speed},
        {"gcWallSlideExitTime", gcWallSlideExitTime, 10.0f, C::Seconds},
        {"gcWallJumpSpeed", gcWallJumpSpeed, 4.0f, C::Speed},
        {"gcSlideTimeA", gcSlideTimeA, 20.0f, C::Seconds},
        {"gcSlideTimeB", gcSlideTimeB, 80.0f, C::Seconds},
        {"gcMeterChargeTime", gcMeterChargeTime, 360.0f, C::Seconds},
        {"gcPlayerReach", gcPlayerReach, 64.0f, C::Units},
        {"gcImpactTime", gcImpactTime, 5.0f, C::Seconds},
        {"gcExplosionTimerTime", gcExplosionTimerTime, 40.0f, C::Seconds},
        {"gcPlayerTimeC", gcPlayerTimeC, 5.0f, C::Seconds},
        {"gcPlayerRespawnTime", gcPlayerRespawnTime, 1200.0f, C::Seconds},
        {"gcChargeOrbSpeed", gcChargeOrbSpeed, 7.0f, C::Speed},
        {"gcPlayerProbeA", gcPlayerProbeA, 17.0f, C::Units},
        {"gcPlayerProbeB", gcPlayerProbeB, 25.0f, C::Units},
        {"gcPlayerProbeC", gcPlayerProbeC, 18.0f, C::Units},
        {"gcPlayerProbeD", gcPlayerProbeD, 43.0f, C::Units},
        {"gcFloorFadeTimeA", gcFloorFadeTimeA, 30.0f, C::Seconds},
        {"gcFloorFadeTimeB", gcFloorFadeTimeB, 10.0f, C::Seconds},
        {"gcRhinoPatrolSpeed", gcRhinoPatrolSpeed, 0.8f, C::Speed},
        {"gcRhinoDistance", gcRhinoDistance, 170.0f, C::Units},
        {"gcConversationTimeA", gcConversationTimeA, 2.0f, C::Seconds},
        {"gcConversationTimeB", gcConversationTimeB, 0.5f, C::Seconds},
        {"gcTimeBeforeExplode1", gcTimeBeforeExplode1, 600.0f, C::Seconds},
        {"gcTimeBeforeExplode2", gcTimeBeforeExplode2, 900.0f, C::Seconds},
        {"gcTimeBeforeExplode3", gcTimeBeforeExplode3, 1200.0f, C::Seconds},
        {"gcBoostPeriod1", gcBoostPeriod1, 70.02f, C::Seconds},
        {"gcBoostPeriod2", gcBoostPeriod2, 78.0f, C::Seconds},
        {"gcBoostPeriod3", gcBoostPeriod3, 90.0f, C::Seconds},
        {"gcObjectMaxFallSpeed", gcObjectMaxFallSpeed, -9.0f, C::Speed},
        {"gcGroundSpeedByLevel[2]", gcGroundSpeedByLevel[2], 4.33f, C::Speed},
        {"gcGroundSpeedByLevel[3]", gcGroundSpeedByLevel[3], 4.66f, C::Speed},
        {"gcGroundSpeedByLevel[4]", gcGroundSpeedByLevel[4], 5.0f, C::Speed},
        {"gcJumpSpeedByLevel[2]", gcJumpSpeedByLevel[2], 7.18f, C::Speed},
        {"gcJumpSpeedByLevel[3]", gcJumpSpeedByLevel[3], 7.36f, C::Speed},
        {"gcJumpSpeedByLevel[4]", gcJumpSpeedByLevel[4], 7.54f, C::Speed},
    };
    // Comparing bits allows no tolerance: a result one f32 step away fails, and so does a zero of
    // the wrong sign.
    for (const Case& c : cases)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(c.value),
                  std::bit_cast<std::uint32_t>(Reference(c.design, c.conversion)))
            << c.name << " is " << c.value;
}

TEST(TuningConstants, ConversionsMatchTheirKnownValues)
{
    // The speed conversion undoes 32 / 60, and the rounding of that quotient must not leave the
    // result beside 1.
    EXPECT_EQ(ConvertTuningValue(32.0f / 60.0f), 1.0f);
    EXPECT_EQ(gcGravity, -50.625f);
    // 70.02 frames is not 1.167 s once the design value is an f32.
    EXPECT_EQ(gcBoostPeriod1, 1.1669999f);
    // 1.1669999f and 1.167f are neighbouring f32 values, so this catches a constant computed from
    // an unrounded 70.02.
    EXPECT_NE(gcBoostPeriod1, 1.167f);
    // Design values 9 and -9 give 16.875 and -16.875, so the two limits mirror each other.
    EXPECT_EQ(gcPlayerSpeedCapY, -gcMaxFallSpeed);
    EXPECT_EQ(gcJumpSpeedByLevel[4], 14.1375f);
}
