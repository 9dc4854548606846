// The follow camera: zoom and look-ahead by explosion level, the chase with its slow-down, the
// right-stick look, camera triggers, a bounds box, long frames and the detonation shake.
#include "Characters/Player/PlayerCamera.h"
#include "HudFixture.h"
#include "Input/vxInputActionMapper.h"
#include "UI/Hud/ExplosionMeter.h"
#include "hxcore/Random.h"
#include "hxrender/Camera/OrbitCamera.h"

#include <cmath>
#include <memory>

namespace hxTest {
namespace {

using Target = PlayerCamera::Target;

// Steps a PlayerCamera by hand with made-up targets, so no game frame runs and only the camera's
// own time passes. The camera reads the explosion level from a meter, the stick from the input
// mapper and the hero's position and speed from the target, and writes the result to the game's
// camera. One step is a sixtieth of a second, so a change per step times 60 is a speed. Long runs
// of 600 steps give eased values ten seconds to settle.
Target At(float x, float y, float h = 0.0f, float v = 0.0f)
{
    Target target;
    target.position = Vector3(x, y, 0.0f);
    target.horizontalSpeed = h;
    target.verticalSpeed = v;
    return target;
}

class PlayerCameraTest : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        meter = std::make_unique<ExplosionMeter>();
        camera = std::make_unique<PlayerCamera>(meter.get(), At(0.0f, 0.0f));
    }
    void TearDown() override
    {
        // The camera was given a plain pointer to the meter, so it goes first, and both go before
        // the game stops.
        camera.reset();
        meter.reset();
        HudFixture::TearDown();
    }
    void Step(const Target& target, int frames = 1, float dt = kFrameTime)
    {
        for (int i = 0; i < frames; ++i)
            camera->Update(dt, target);
    }

    std::unique_ptr<ExplosionMeter> meter;
    std::unique_ptr<PlayerCamera> camera;
};

TEST_F(PlayerCameraTest, ZoomAndLookAheadFollowTheExplosionLevel)
{
    struct Case {
        float charge;
        float zoom, lookAhead;
    };
    // Zoom grows with the charge, from 32 through 34.5 and 37 to 40, and only the case of 300 also
    // looks further ahead, 3 instead of 2.5.
    for (const Case c : {Case{-50.0f, 32.0f, 2.5f}, Case{50.0f, 32.0f, 2.5f}, Case{150.0f, 34.5f, 2.5f},
                         Case{250.0f, 37.0f, 2.5f}, Case{300.0f, 40.0f, 3.0f}}) {
        meter->SetCharge(c.charge);
        // Starts each case afresh, so that one step is enough to compare exact values without
        // easing over from the case before.
        camera->Reset(At(0.0f, 0.0f));
        Step(At(0.0f, 0.0f, 5.0f));
        EXPECT_FLOAT_EQ(camera->GetZoom(), c.zoom) << "charge " << c.charge;
        EXPECT_FLOAT_EQ(camera->GetLookOffsetX(), c.lookAhead) << "charge " << c.charge;
        EXPECT_FLOAT_EQ(app->GetGameCamera()->GetDistance(), c.zoom);
        EXPECT_FLOAT_EQ(app->GetGameCamera()->GetTarget().x, camera->GetFocus().x);
    }
}

TEST_F(PlayerCameraTest, FocusSlowsDownInTheLastStretchBeforeItsTarget)
{
    // Standing, facing right: the focus heads for 2.5 ahead at 1.5 a second, and slows down in the
    // last 2.5 / 4 + 1 units.
    const Target standing = At(0.0f, 0.0f);
    float before = camera->GetFocus().x;
    Step(standing);
    EXPECT_NEAR((camera->GetFocus().x - before) * 60.0f, 1.5f, 1e-3f);
    // Runs until the focus reaches 2.5 - 1.625 = 0.875, where the slow stretch begins. At 1.5 a
    // second each step covers 0.025.
    while (2.5f - camera->GetFocus().x > 1.625f)
        Step(standing);
    before = camera->GetFocus().x;
    Step(standing);
    // The speed follows the distance left before the step: with 1.6 to go it would be 1.5 * 1.6 /
    // 1.625, about 1.48.
    EXPECT_NEAR((camera->GetFocus().x - before) * 60.0f, 1.5f * (2.5f - before) / 1.625f, 1e-3f);

    // Vertically the stretch is the range / 4 + 1 and the speed 3.5, or twice a faster fall.
    const Target above = At(0.0f, 10.0f);
    before = camera->GetFocus().y;
    Step(above);
    EXPECT_NEAR((camera->GetFocus().y - before) * 60.0f, 3.5f, 1e-3f);
    before = camera->GetFocus().y;
    // Twice the fall of 8 is 16, above the usual 3.5. Only the size of the speed counts, as the
    // focus is moving up here.
    Step(At(0.0f, 10.0f, 0.0f, -8.0f));
    EXPECT_NEAR((camera->GetFocus().y - before) * 60.0f, 16.0f, 1e-3f);
}

TEST_F(PlayerCameraTest, TriggerOffsetsWinOverAFocusTriggerAndOnlyItsOwnerReleasesIt)
{
    const Target standing = At(0.0f, 0.0f);
    // Owner 7 asks for a zoom of 20 and a view 1 above the focus. The offsets set next ask for 25
    // and win while they last.
    camera->SetTriggerFocus(1.0f, 0.0f, 20.0f, 7, 1.0f, 1.0f);
    camera->SetTriggerOffsets(2.0f, 0.0f, 25.0f, 1.0f, 1.0f);
    EXPECT_TRUE(camera->HasOffsets());
    Step(standing);
    EXPECT_FLOAT_EQ(camera->GetZoom(), 25.0f);
    // 8 is not the owner, so this release must leave the focus trigger in place.
    camera->ReleaseTrigger(8);
    camera->ClearOffsets();
    EXPECT_FALSE(camera->HasOffsets());
    Step(standing, 600);
    EXPECT_NEAR(camera->GetZoom(), 20.0f, 1e-3f) << "the focus trigger is still held";
    EXPECT_NEAR(app->GetGameCamera()->GetTarget().y - camera->GetFocus().y, 1.0f, 1e-3f);
    camera->ReleaseTrigger(7);
    Step(standing, 600);
    EXPECT_NEAR(camera->GetZoom(), 32.0f, 1e-3f);
    EXPECT_NEAR(app->GetGameCamera()->GetTarget().y - camera->GetFocus().y, 0.0f, 1e-3f);
}

TEST_F(PlayerCameraTest, ABoundsBoxFitsItsWidthAndTheStickDoesNothing)
{
    camera->SetBounds(Vector3(-10.0f, -10.0f, -1.0f), Vector3(10.0f, 10.0f, 1.0f), true);
    Mapper().SetValue(kActionLookX, 1.0f);
    const Target nearEdge = At(9.0f, 0.0f);
    Step(nearEdge);
    // The box is 20 wide and 10 is half of that. With the view as wide as the box, the focus can
    // only sit at its middle, x = 0, although the hero stands at 9.
    const float expectedZoom = app->GetGameCamera()->GetFrustum()->GetDistanceForWidth(10.0f);
    EXPECT_FLOAT_EQ(camera->GetZoom(), expectedZoom);
    Step(nearEdge, 300);
    EXPECT_NEAR(camera->GetFocus().x, 0.0f, 1e-3f) << "the view's edge stays on the box's";

    // The stick is still held from above, and it takes effect once the bounds are gone.
    camera->DisableBounds();
    Step(nearEdge, 600);
    EXPECT_NEAR(camera->GetZoom(), 32.0f, 1e-3f);
    EXPECT_NEAR(camera->GetLookOffsetX(), 2.5f, 1e-3f) << "the stick holds the look-ahead at its limit";
}

TEST_F(PlayerCameraTest, AVerticalLookHoldsFiveSecondsAndDropsOnAFall)
{
    const Target standing = At(0.0f, 0.0f);
    // A negative stick value looks up: the offset ends at +3.5.
    Mapper().SetValue(kActionLookY, -1.0f);
    Step(standing, 60);
    EXPECT_TRUE(camera->IsVerticalLookActive());
    EXPECT_FLOAT_EQ(camera->GetLookOffsetY(), 3.5f);
    Mapper().SetValue(kActionLookY, 0.0f);
    // 294 steps make 4.9 s since the stick was let go; the 12 after them make 5.1 s and so pass
    // the 5 s limit.
    Step(standing, 4 * 60 + 54);
    EXPECT_FLOAT_EQ(camera->GetLookOffsetY(), 3.5f) << "held at 4.9 s";
    Step(standing, 12);
    EXPECT_FLOAT_EQ(camera->GetLookOffsetY(), 0.0f) << "dropped after 5 s";
    EXPECT_FALSE(camera->IsVerticalLookActive());

    struct Case {
        float fall;
        bool held;
    };
    // The limit lies between a drop of 3.0 and one of 3.2. It is judged by position, as the
    // target's speed is 0 in both cases.
    for (const Case c : {Case{3.0f, true}, Case{3.2f, false}}) {
        camera->Reset(standing);
        Mapper().SetValue(kActionLookY, -1.0f);
        Step(standing, 60);
        Mapper().SetValue(kActionLookY, 0.0f);
        Step(At(0.0f, -c.fall));
        EXPECT_EQ(camera->IsVerticalLookActive(), c.held) << "fall " << c.fall;
    }
}

TEST_F(PlayerCameraTest, InTheDebugStateTheCameraLooksAheadAndChasesFast)
{
    Mapper().SetValue(kActionLookX, -1.0f);
    Mapper().SetValue(kActionLookY, -1.0f);
    Step(At(0.0f, 0.0f), 30);
    // Makes sure the stick has moved both offsets away from the values the debug state must
    // restore; otherwise the checks below would prove nothing.
    ASSERT_LT(camera->GetLookOffsetX(), 2.5f);
    ASSERT_GT(camera->GetLookOffsetY(), 0.0f);
    Target debug = At(0.0f, 0.0f);
    debug.debugState = true;
    const float before = camera->GetFocus().x;
    // One step is enough: the offsets jump back with the stick still held, and the focus moves 10
    // / 60, about 0.167.
    Step(debug);
    EXPECT_FLOAT_EQ(camera->GetLookOffsetX(), 2.5f);
    EXPECT_FLOAT_EQ(camera->GetLookOffsetY(), 0.0f);
    EXPECT_NEAR((camera->GetFocus().x - before) * 60.0f, 10.0f, 1e-3f) << "both limits are 10";
}

TEST_F(PlayerCameraTest, AFrameOverHalfASecondCountsAsHalfASecond)
{
    PlayerCamera other(meter.get(), At(0.0f, 0.0f));
    const Target running = At(1.0f, 2.0f, 6.0f, 1.0f);
    // The same seed before each StartShake gives both cameras the same random numbers; without it
    // their shake offsets could not be compared.
    Random::Seed(5);
    camera->StartShake();
    Random::Seed(5);
    other.StartShake();
    Step(running);
    other.Update(kFrameTime, running);
    camera->SetTriggerOffsets(0.0f, 0.0f, 50.0f, 0.0f, 1.0f);
    other.SetTriggerOffsets(0.0f, 0.0f, 50.0f, 0.0f, 1.0f);
    // Both cameras have the same history up to here, so equal results mean that the 2 s step was
    // cut to 0.5 s.
    camera->Update(2.0f, running);
    other.Update(0.5f, running);
    EXPECT_FLOAT_EQ(camera->GetZoom(), other.GetZoom());
    EXPECT_FLOAT_EQ(camera->GetFocus().x, other.GetFocus().x);
    EXPECT_FLOAT_EQ(camera->GetFocus().y, other.GetFocus().y);
    EXPECT_FLOAT_EQ(camera->GetShakeOffset().x, other.GetShakeOffset().x);
}

TEST_F(PlayerCameraTest, AShakeFadesInHalfASecondAndItsOffsetDecays)
{
    const Target standing = At(0.0f, 0.0f);
    camera->StartShake();
    float largest = 0.0f;
    // 30 steps cover the half second of the shake. The largest offset on either axis must be
    // noticeable yet stay within the amplitude.
    for (int frame = 0; frame < 30; ++frame) {
        Step(standing);
        largest = std::max({largest, std::fabs(camera->GetShakeOffset().x), std::fabs(camera->GetShakeOffset().y)});
    }
    EXPECT_GT(largest, 0.005f);
    EXPECT_LE(largest, PlayerCamera::kShakeAmplitude);
    Step(standing, 600);
    EXPECT_LT(std::fabs(camera->GetShakeOffset().x), 1e-4f);
    EXPECT_LT(std::fabs(camera->GetShakeOffset().y), 1e-4f);
}

} // namespace
} // namespace hxTest
