/*
 * Checks which actors the culler pauses while it is switched on, and that a room's calls to its
 * actors come while they are inactive. The fixture loads a player with three actors placed inside,
 * across and far outside the view; pausing is looked at after a frame has run, while switching off
 * or removing an actor has to unpause it at once.
 */
#include "ActorRecords.h"
#include "GameFixture.h"

#include "Characters/Player/PlayerCharacter.h"

namespace hxTest {

// An actor that counts the room's calls.
class RoomWatcher : public Actor {
    HX_CLASS(RoomWatcher)

public:
    // Counting just the calls that find the actor inactive lets a single 1 prove both that the
    // call came and that it came at the right moment.
    void OnRoomActivated() override { mActivatedWhileInactive += IsActive() ? 0 : 1; }
    void Discard() override { mDiscardedWhileInactive += IsActive() ? 0 : 1; }

    int mActivatedWhileInactive = 0;
    int mDiscardedWhileInactive = 0;
};

HX_REGISTER_CLASS(RoomWatcher, Actor, nullptr)

namespace {

class CullerTest : public GameFixture {
protected:
    void SetUp() override
    {
        StartLevelWorld();
        RoomRecords records;
        records
            .Add(PlayerCharacter::sClassId, PlayerCharacter::kObjectName,
                 Placed(PlayerCharacter::kObjectName, 0.0f, 0.0f).S32("PhysicsMode", 0))
            .Add(Actor::sClassId, "near", Placed("near", 2.0f, 0.0f).S32("PhysicsMode", 0))
            .Add(Actor::sClassId, "far", Placed("far", 400.0f, 0.0f).S32("PhysicsMode", 0))
            // Wider than the view at its edge: partly inside the cull frustum.
            .Add(Actor::sClassId, "edge",
                 Placed("edge", 12.0f, 0.0f).S32("PhysicsMode", 0).Vector("CollisionWDH", 8.0f, 1.0f, 1.0f));
        LoadRoom(records.file);
        ActivateRoom();
    }
};

TEST_F(CullerTest, OnlyActorsWhollyOutsideTheWidenedViewArePaused)
{
    GameFrame();
    EXPECT_FALSE(Find<Actor>("far")->IsPaused()) << "the culling switch is off in play";

    mpCuller->SetEnabled(1);
    GameFrame();
    EXPECT_TRUE(Find<Actor>("far")->IsPaused());
    EXPECT_FALSE(Find<Actor>("near")->IsPaused());
    EXPECT_FALSE(Find<Actor>("edge")->IsPaused());

    // No frame runs between this and the check, so the call itself has to resume the paused actor.
    mpCuller->SetEnabled(0);
    EXPECT_FALSE(Find<Actor>("far")->IsPaused());

    // Pauses the far actor again, so that removing it has something to undo.
    mpCuller->SetEnabled(1);
    GameFrame();
    mpCuller->RemoveObject(Find<Actor>("far"));
    EXPECT_FALSE(Find<Actor>("far")->IsPaused());
    EXPECT_FALSE(mpCuller->Contains(Find<Actor>("far")->GetId()));
}

TEST_F(CullerTest, RoomsTellTheirActorsBeforeActivatingAndAfterDeactivating)
{
    RoomRecords records;
    records.Add(RoomWatcher::sClassId, "watcher", Placed("watcher", 0.0f, 0.0f).S32("PhysicsMode", 0));
    // The fixture's room has to go before another is loaded; the purge completes its destruction.
    mRoom->SetActive(0);
    Objects().DestroyObject(mRoom);
    Objects().PurgeDeadObjects();
    LoadRoom(records.file);
    auto* watcher = Find<RoomWatcher>("watcher");
    ActivateRoom();
    EXPECT_EQ(watcher->mActivatedWhileInactive, 1);
    mRoom->SetActive(0);
    EXPECT_EQ(watcher->mDiscardedWhileInactive, 1);
}

} // namespace
} // namespace hxTest
