// Camera bounds: the box a room puts on the camera, and the bounds that come back when it goes.
#include "TriggerFixture.h"

#include "Objects/MapObjects/CameraBounds.h"

namespace hxTest {
namespace {

class CameraBoundsTest : public TriggerFixture {
protected:
    // The camera's bounds as min x, min y, min z, max x, max y, max z.
    std::vector<float> Bounds()
    {
        Vector3 min, max;
        Hero().GetCamera()->GetBounds(min, max);
        return {min.x, min.y, min.z, max.x, max.y, max.z};
    }
    Room& TestRoom() { return Get<Room>("test_room"); }
    const std::vector<float> kUnbounded{-1000.0f, -1000.0f, -1000.0f, 1000.0f, 1000.0f, 1000.0f};
};

TEST_F(CameraBoundsTest, TheLastBoxAppliedHoldsTheCameraAndTheFirstBoundsComeBackWithTheRoom)
{
    struct Case {
        const char* boxes;
        std::vector<float> inForce;
    };
    const Case cases[] = {
        {"object CameraBounds box Position=5,5,0 BoundsWDH=20,10,1", {-5.0f, 0.0f, -0.5f, 15.0f, 10.0f, 0.5f}},
        // Deactivated in list order, the first box must not bring back the second's bounds.
        {"object CameraBounds wide Position=0,0,0 BoundsWDH=40,40,2\n"
         "object CameraBounds narrow Position=0,0,0 BoundsWDH=10,10,2",
         {-5.0f, -5.0f, -1.0f, 5.0f, 5.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        StartLevel(c.boxes);
        EXPECT_EQ(Bounds(), c.inForce) << c.boxes;
        TestRoom().SetActive(0);
        EXPECT_EQ(Bounds(), kUnbounded) << c.boxes;
        EXPECT_FALSE(Objects().ListExists(CameraBounds::kAppliedList));
        TearDown();
    }
}

TEST_F(CameraBoundsTest, WithoutAHeroABoxIsNeverApplied)
{
    StartLevel("object CameraBounds box Position=5,5,0 BoundsWDH=20,10,1");
    CameraBounds& box = Get<CameraBounds>("box");
    ASSERT_TRUE(box.IsApplied());
    Objects().DestroyObjectByName(PlayerCharacter::kObjectName);
    Frame();
    TestRoom().SetActive(0);
    EXPECT_FALSE(box.IsApplied());
    TestRoom().SetActive(1);
    EXPECT_FALSE(box.IsApplied());
}

} // namespace
} // namespace hxTest
