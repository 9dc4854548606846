// Camera zones: which zone holds the camera, single-use offsets, and zones taking hold as the hero
// is placed at the spawn point or respawns.
#include "TriggerFixture.h"

#include "Objects/Triggers/CameraTrigger.h"

namespace hxTest {
namespace {

// Puts the hero at chosen x positions among camera zones and reads back from his camera which zone
// owns it and whether offsets are in force. PutHero moves him and the Frame after it lets the
// zones react, so the walking tests check after both. The spawn test instead reads the owner
// straight after placement.
class CameraTriggerTest : public TriggerFixture {
protected:
    std::uint32_t Owner() { return Hero().GetCamera()->GetTriggerOwner(); }
    std::uint32_t IdOf(const char* name) { return Get<CameraTrigger>(name).GetId(); }
};

TEST_F(CameraTriggerTest, TheZoneEnteredLastHoldsTheCameraUntilTheHeroLeavesIt)
{
    StartLevel(R"(object CameraTrigger a Position=5,0.75,0 BoundsWDH=4,2,2 ZoomLevel=20
object CameraTrigger b Position=8,0.75,0 BoundsWDH=4,2,2 ZoomLevel=25)");
    struct Case {
        float x;
        const char* owner; // null: no zone
    };
    // Zone a spans x 3 to 7 and b spans 6 to 10. At 6.5 the hero is in both and b, entered later,
    // wins; at 9 he has left a and b keeps the camera.
    for (const Case& c : {Case{4.0f, "a"}, Case{6.5f, "b"}, Case{9.0f, "b"}, Case{12.0f, nullptr}}) {
        PutHero(c.x);
        Frame();
        EXPECT_EQ(Owner(), c.owner != nullptr ? IdOf(c.owner) : 0u) << "hero at " << c.x;
    }
}

TEST_F(CameraTriggerTest, AZoneUsedOnceAppliesItsOffsetsOnTheFirstVisitOnly)
{
    StartLevel("object CameraTrigger once Position=5,0.75,0 ZoomLevel=20 TriggerOnce=1");
    struct Case {
        float x;
        bool offsets;
    };
    for (const Case& c : {Case{5.0f, true}, Case{0.0f, false}, Case{5.0f, false}}) {
        PutHero(c.x);
        Frame();
        EXPECT_EQ(Hero().GetCamera()->HasOffsets(), c.offsets) << "hero at " << c.x;
        // The owner stays 0 even while the offsets are in force, so HasOffsets is what tells the
        // visits apart.
        EXPECT_EQ(Owner(), 0u);
    }
}

TEST_F(CameraTriggerTest, SpawningAndRespawningInAZoneApplyItAtOnce)
{
    StartLevel(R"(object CameraTrigger slow Position=0,1,0 BoundsWDH=4,4,2 ZoomLevel=20 ActivationDelay=5
object CameraTrigger elsewhere Position=10,1,0 BoundsWDH=4,4,2 ZoomLevel=20)");
    EXPECT_EQ(Owner(), IdOf("slow")) << "placed at the spawn point";
    // Without this release the owner from the spawn would still be set, and the check after
    // Respawn would prove nothing.
    Hero().GetCamera()->ReleaseTrigger(IdOf("slow"));
    Hero().Respawn();
    EXPECT_EQ(Owner(), IdOf("slow")) << "placed at the checkpoint";
    Frame();
    EXPECT_EQ(Owner(), IdOf("slow"));
}

} // namespace
} // namespace hxTest
