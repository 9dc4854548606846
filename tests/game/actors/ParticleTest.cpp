/*
 * Checks how particle effects are handed out, drawn, timed and given back, and how charge orbs use
 * them. Callers hold ids instead of pointers: an id is looked up at each use, and one whose effect
 * has ended must reach nothing, even after the pooled instance serves somebody else. Orbs take
 * their effects from a pool of 64, fly to a collector, add their charge to its meter and return
 * the effects. The last test writes the object list out as XML.
 */
#include "ActorRecords.h"
#include "GameFixture.h"

#include "Managers/ChargeOrbManager.h"
#include "Managers/ExplosionManager.h"
#include "Managers/ParticleManager.h"
#include "Characters/Player/PlayerCharacter.h"
#include "UI/Hud/ExplosionMeter.h"
#include "hxcore/filesystem/Streams/MemStream.h"
#include "hxrender/Particles/ParticleFX.h"
#include "tools/particles/PoolEffect.h"

#include <string>

namespace hxTest {
namespace {

class ParticleTest : public GameFixture {
protected:
    void SetUp() override
    {
        StartLevelWorld();
        mpParticles = ParticleManager::Find();
        ASSERT_NE(mpParticles, nullptr);
    }

    // Takes one effect from the orb pool; once the pool is empty this returns the null id.
    uint32_t Orb() { return mpParticles->CreatePooledParticle(ParticleManager::kOrbPool, 0, nullptr, {1, 1, 1}); }

    ParticleManager* mpParticles = nullptr;
};

TEST_F(ParticleTest, AnIdIsNeverHandedOutTwice)
{
    // Both ids stand for the same effect file, so ids tell apart uses and not files. Stopping the
    // first must not make its id available again.
    const uint32_t first = mpParticles->CreateParticle({"hit_01.ptl"});
    const uint32_t second = mpParticles->CreateParticle({"hit_01.ptl"});
    EXPECT_NE(first, second);
    EXPECT_TRUE(mpParticles->StopParticle(first, 1));
    const uint32_t third = mpParticles->CreateParticle({"hit_01.ptl"});
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);

    // Unpooled effects load on their own; one that does not load is never handed out as live.
    WriteDataFile("particlefx/spark.ptl", PtlWriter::WritePoolEffect({"spark.ptl"}));
    EXPECT_NE(mpParticles->GetParticleFX(mpParticles->CreateParticle({"spark.ptl"})), nullptr);
    // A failed load must give the null id and also leave the number of live particles as it was.
    const uint32_t live = mpParticles->GetNumParticles();
    EXPECT_EQ(mpParticles->CreateParticle({"missing.ptl"}), ParticleManager::NullParticleId());
    EXPECT_EQ(mpParticles->GetNumParticles(), live);
    EXPECT_FALSE(mpParticles->TriggerParticle(ParticleManager::NullParticleId(), {0, 0, 0}, 0));
    EXPECT_FALSE(mpParticles->StopParticle(0, 1));
}

// A holder keeps the id of a one-shot effect the manager has freed when it finished; the next
// particle of that pool gets its instance. The old id must reach nothing.
TEST_F(ParticleTest, AnEndedParticlesIdDoesNotReachTheParticleGivenItsInstance)
{
    const uint32_t ended = mpParticles->CreatePooledParticle(ParticleManager::kDustPool, 1, nullptr, {1, 1, 1});
    ParticleFX* instance = mpParticles->GetParticleFX(ended);
    ASSERT_NE(instance, nullptr);
    mpParticles->TriggerParticle(ended, {0, 0, 0}, 1);
    // The limit of 600 frames lets an effect that does not end fail the check below instead of
    // hanging the test.
    for (int frame = 0; frame < 600 && mpParticles->GetParticleFX(ended) != nullptr; ++frame)
        GameFrame();
    ASSERT_EQ(mpParticles->GetParticleFX(ended), nullptr) << "freed when it finished";

    const uint32_t next = mpParticles->CreatePooledParticle(ParticleManager::kDustPool, 0, nullptr, {1, 1, 1});
    // The rest of the test depends on this: if the new particle had another instance, a stale id
    // could do it no harm and the checks would prove nothing.
    ASSERT_EQ(mpParticles->GetParticleFX(next), instance) << "the freed instance is handed out again";
    mpParticles->TriggerParticle(next, {3, 0, 0}, 0);
    // If the old id still reached the shared instance, this would move the new particle to x = 50;
    // the last check finds it at 3.
    EXPECT_FALSE(mpParticles->SetParticlePosition(ended, {50, 0, 0}));
    EXPECT_FALSE(mpParticles->StopEmitting(ended));
    EXPECT_FALSE(mpParticles->StopParticle(ended, 0));
    EXPECT_FALSE(mpParticles->StopParticle(ended, 1));
    GameFrame(10);
    EXPECT_EQ(mpParticles->GetParticleFX(next), instance);
    EXPECT_FALSE(instance->IsStopped());
    EXPECT_EQ(instance->GetWorldTransform().GetTranslation().x, 3.0f);
}

TEST_F(ParticleTest, APoolHandsOutItsInstancesThenTheNullId)
{
    std::vector<uint32_t> orbs;
    // Sixty-four is the whole pool, so the next request gets the null id and a line in the log.
    for (int i = 0; i < 64; ++i)
        orbs.push_back(Orb());
    EXPECT_NE(orbs.back(), ParticleManager::NullParticleId());
    EXPECT_EQ(Orb(), ParticleManager::NullParticleId());
    EXPECT_TRUE(Logged("No more particles in pool power_orb_a.ptl! Returning NullParticleId."));
    ParticleFX* freed = mpParticles->GetParticleFX(orbs[10]);
    mpParticles->StopParticle(orbs[10], 1);
    // The instance just stopped is the one free place in the pool, so the new id must lead to it.
    const uint32_t again = Orb();
    ASSERT_NE(again, ParticleManager::NullParticleId());
    EXPECT_EQ(mpParticles->GetParticleFX(again), freed);
}

TEST_F(ParticleTest, APoolThatDoesNotLoadIsReportedOnceAndMakesNothing)
{
    // The last pool is made on first use; its file is gone by then.
    WriteDataFile("particlefx/duveze_debris_flames.ptl", {});
    const uint32_t live = mpParticles->GetNumParticles();
    EXPECT_EQ(mpParticles->CreatePooledParticle(32, 0, nullptr, {1, 1, 1}), ParticleManager::NullParticleId());
    EXPECT_EQ(mpParticles->CreatePooledParticle(32, 0, nullptr, {1, 1, 1}), ParticleManager::NullParticleId());
    EXPECT_EQ(mpParticles->GetNumParticles(), live);
    // Two requests failed above, but the log may hold a single report: the failed load is
    // remembered.
    int reports = 0;
    for (const std::string& line : app->mLines)
        reports += line.find("duveze_debris_flames.ptl could not be loaded") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1);
}

TEST_F(ParticleTest, StoppingLetsAParticleFinishOrRemovesItAtOnce)
{
    const uint32_t finishing = mpParticles->CreateParticle({"hit_01.ptl"});
    const uint32_t removed = mpParticles->CreateParticle({"hit_02.ptl"});
    mpParticles->TriggerParticle(finishing, {0, 0, 0}, 0);
    mpParticles->TriggerParticle(removed, {0, 0, 0}, 0);
    GameFrame(10);
    // The second argument chooses: 0 ends emission and lets live particles play out, 1 removes the
    // effect at once. Three seconds of frames are enough for the first kind to end.
    mpParticles->StopParticle(finishing, 0);
    mpParticles->StopParticle(removed, 1);
    EXPECT_EQ(mpParticles->GetParticleFX(removed), nullptr);
    EXPECT_NE(mpParticles->GetParticleFX(finishing), nullptr) << "still finishing";
    GameFrame(180);
    EXPECT_EQ(mpParticles->GetParticleFX(finishing), nullptr);
}

TEST_F(ParticleTest, ParticlesOutOfViewAreNotDrawnUnlessCullingIsOff)
{
    const uint32_t id = mpParticles->CreateParticle({"hit_01.ptl"});
    mpParticles->TriggerParticle(id, {0, 0, 0}, 0);
    // Gives the effect time to emit, so there is something to draw.
    GameFrame(20);
    const std::uint32_t seen = GameFrame();
    // GameFrame's result shows how much was drawn; it must be above zero here, or the later zero
    // would not show culling.
    ASSERT_GT(seen, 0u);
    mpParticles->SetParticlePosition(id, {500, 0, 0});
    EXPECT_EQ(GameFrame(), 0u);
    mpParticles->DisableParticleCulling(id);
    EXPECT_EQ(GameFrame(), seen);
}

TEST_F(ParticleTest, RealTimeEffectsAnimateWhileTheGameIsPaused)
{
    PtlWriter::PoolEffect realTime{"menu.ptl"};
    // Sets this effect apart from the game's own, which stand still during a pause.
    realTime.updateGroup = ParticleManager::kRealTimeGroup;
    WriteDataFile("particlefx/menu.ptl", PtlWriter::WritePoolEffect(realTime));
    const uint32_t menu = mpParticles->CreateParticle({"menu.ptl"});
    const uint32_t game = mpParticles->CreateParticle({"hit_01.ptl"});
    mpParticles->TriggerParticle(menu, {0, 0, 0}, 0);
    mpParticles->TriggerParticle(game, {0, 0, 0}, 0);
    // The application's own frames, which give the managers game time and real time apart. Its
    // states make a world of their own as they go, so this test's world goes first.
    app->DestroyPhysicsWorld();
    app->SetPaused(1);
    for (int i = 0; i < 10; ++i)
        app->Update(kFrameTime);
    // Neither effect had a frame before the pause, so particles found now were made by the paused
    // updates.
    EXPECT_GT(mpParticles->GetParticleFX(menu)->GetParticleCount(), 0u);
    EXPECT_EQ(mpParticles->GetParticleFX(game)->GetParticleCount(), 0u);
}

TEST_F(ParticleTest, LongFramesAdvanceEffectsByAThirtiethOfASecondAtMost)
{
    WriteDataFile("particlefx/flash.ptl", PtlWriter::WritePoolEffect({"flash.ptl", 0.2f}));
    // The frames a short one-shot effect plays before it is removed, at one frame time.
    const auto framesToFinish = [&](float dt) {
        const uint32_t id = mpParticles->CreateParticle({"flash.ptl", 1});
        mpParticles->TriggerParticle(id, {0, 0, 0}, 1);
        int frames = 0;
        // Stops at 1000 frames, should the effect fail to end.
        while (mpParticles->GetParticleFX(id) != nullptr && frames < 1000) {
            GameFrame(1, dt);
            ++frames;
        }
        return frames;
    };
    const int thirtieth = framesToFinish(1.0f / 30.0f);
    EXPECT_GT(thirtieth, 3);
    // A half-second frame counts as a thirtieth, so the effect takes as many frames as before. At
    // a sixtieth it needs about twice as many; asking for more than one and a half times leaves
    // room for rounding.
    EXPECT_EQ(framesToFinish(0.5f), thirtieth);
    EXPECT_GT(framesToFinish(1.0f / 60.0f), thirtieth + thirtieth / 2) << "shorter frames are not clamped";
}

class ChargeOrbTest : public ParticleTest {
protected:
    void SetUp() override
    {
        // Must come first: it starts the level's world and finds the particle manager that the
        // orbs draw on.
        ParticleTest::SetUp();
        RoomRecords records;
        for (const char* name : {PlayerCharacter::kObjectName, "left", "right"})
            records.Add(PlayerCharacter::sClassId, name, Placed(name, 0.0f, 0.0f).S32("PhysicsMode", 0));
        LoadRoom(records.file);
        ActivateRoom();
        // The hero rises onto its standing pose when made; the orbs' targets stand at the origin.
        for (const char* name : {PlayerCharacter::kObjectName, "left", "right"})
            Find<PlayerCharacter>(name)->SetPosition(Vector3(0.0f, 0.0f, 0.0f));
        mpOrbs = Find<ChargeOrbManager>(ChargeOrbManager::kObjectName);
        ASSERT_NE(mpOrbs, nullptr);
        mpPlayer = GetPlayerCharacter();
        // Starts with a single collector. The call replaces earlier collectors and also drops orbs
        // in flight, which the tests use as a reset.
        mpOrbs->SetCollector(mpPlayer);
    }

    // Orbs released at a spot stop waiting after their delay.
    void Release(const Vector3& at, int32_t count)
    {
        // A spread of 0 puts the orbs exactly at the given spot, so distances can be worked out.
        mpOrbs->SpawnOrbs(at, 0.0f, count);
        // The update that ends the wait does not move an orb: one released at 0.25 is a single
        // frame's flight nearer after the next update.
        mpOrbs->Update(ChargeOrbManager::kStartDelay);
    }

    ChargeOrbManager* mpOrbs = nullptr;
    PlayerCharacter* mpPlayer = nullptr;
};

TEST_F(ChargeOrbTest, OrbsCarryTheirShareOfChargeToTheNearestCollector)
{
    // Each orb carries 1 / 1.2, about 0.833, and three make 2.5. The spread of 4 is a width, so
    // orbs lie within 2 of the spot.
    mpOrbs->SpawnOrbs({0, 0, 0}, 4.0f, 3);
    EXPECT_NEAR(mpOrbs->GetTotalCharge(), 2.5f, 1e-5f);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(mpOrbs->GetOrb(i).charge, 1.0f / 1.2f, 1e-6f);
        EXPECT_LE(Length(mpOrbs->GetOrb(i).position), 2.0f + 1e-5f);
        EXPECT_NE(mpParticles->GetParticleFX(mpOrbs->GetOrb(i).particle), nullptr);
    }
    // Called for its side effect: it drops the orbs, and their effects return to the pool.
    mpOrbs->SetCollector(mpPlayer);
    EXPECT_EQ(mpOrbs->GetTotalCharge(), 0.0f);
    EXPECT_EQ(mpParticles->GetNumParticles(), 0u) << "dropped orbs give their effects back";
}

TEST_F(ChargeOrbTest, OrbsWithinAFramesFlightAreCollectedWithAPickUpSound)
{
    LoadLevelSounds({ChargeOrbManager::kPickUpSound});
    Release({0.2f, 0, 0}, 1);
    EXPECT_EQ(PositionalSoundChannel(ChargeOrbManager::kPickUpSound).first, -1);
    // This orb starts slightly beyond one frame's flight, so it is still flying after the next
    // update and is collected in the one after.
    Release({0.25f, 0, 0}, 1);
    mpOrbs->Update(kFrameTime);
    EXPECT_EQ(mpOrbs->GetOrb(0).active, 0);
    const auto [channel, volume] = PositionalSoundChannel(ChargeOrbManager::kPickUpSound);
    EXPECT_GE(channel, 0);
    EXPECT_FLOAT_EQ(volume, 0.8f);
    EXPECT_NEAR(mpPlayer->GetExplosionMeter()->GetChargeValue(), 1.0f / 1.2f, 1e-5f);
    ASSERT_EQ(mpOrbs->GetOrb(1).active, 1);
    EXPECT_NEAR(mpOrbs->GetOrb(1).position.x, 0.25f - ChargeOrbManager::kSpeed * kFrameTime, 1e-5f);
    mpOrbs->Update(kFrameTime);
    EXPECT_EQ(mpOrbs->GetOrb(1).active, 0);
    // Two orbs have arrived, so the meter holds two shares.
    EXPECT_NEAR(mpPlayer->GetExplosionMeter()->GetChargeValue(), 2.0f / 1.2f, 1e-5f);
}

TEST_F(ChargeOrbTest, TiesGoToTheFirstCollectorAndGoneCollectorsAreDropped)
{
    auto* left = Find<PlayerCharacter>("left");
    auto* right = Find<PlayerCharacter>("right");
    mpOrbs->SetCollector(left);
    mpOrbs->AddCollector(right);
    // Adding a collector twice must not list it twice.
    mpOrbs->AddCollector(left);
    EXPECT_EQ(mpOrbs->GetCollectorList().size(), 2u);
    Release({0.1f, 0, 0}, 1);
    // Both collectors stand at the origin, equally far from the orb, so their order in the list
    // decides.
    mpOrbs->Update(kFrameTime);
    EXPECT_GT(left->GetExplosionMeter()->GetChargeValue(), 0.0f);
    EXPECT_EQ(right->GetExplosionMeter()->GetChargeValue(), 0.0f);

    // The list still names the killed collector; the next update has to drop it and send the orb
    // to the one that remains.
    left->Kill();
    Release({0.1f, 0, 0}, 1);
    mpOrbs->Update(kFrameTime);
    EXPECT_EQ(mpOrbs->GetCollectorList().size(), 1u);
    EXPECT_GT(right->GetExplosionMeter()->GetChargeValue(), 0.0f);

    mpOrbs->RemoveCollector(right);
    Release({1.0f, 0, 0}, 1);
    mpOrbs->Update(kFrameTime);
    EXPECT_EQ(mpOrbs->GetOrb(0).position.x, 1.0f) << "without a collector an orb waits where it is";
}

TEST_F(ChargeOrbTest, OnlyFreeSlotsReleaseOrbsAndDroppingThemFreesTheEffectPool)
{
    mpOrbs->SpawnOrbs({0, 0, 0}, 1.0f, 64);
    EXPECT_EQ(Orb(), ParticleManager::NullParticleId());
    mpOrbs->SetCollector(mpPlayer);
    mpOrbs->SpawnOrbs({0, 0, 0}, 1.0f, 200);
    // Of the 200 orbs asked for, 128 find a free slot, so the total is 128 shares.
    EXPECT_NEAR(mpOrbs->GetTotalCharge(), 128.0f / 1.2f, 1e-3f);
    // At most 64 of the 128 orbs can have an effect. Finding one in the sixty-fourth slot shows
    // that the instances of the dropped orbs went back to the pool.
    EXPECT_NE(mpParticles->GetParticleFX(mpOrbs->GetOrb(63).particle), nullptr);
}

TEST_F(ParticleTest, TheObjectListExportEscapesNamesAndSkipsManagers)
{
    RoomRecords records;
    records.Add(Actor::sClassId, "crate \"A\" & <B>", Placed("crate \"A\" & <B>", 1.0f, 2.0f).F32("Health", 5.0f));
    LoadRoom(records.file);
    // The level's own player would otherwise appear as a second object in the export.
    Objects().DestroyObjectByName(PlayerCharacter::kObjectName);
    Objects().PurgeDeadObjects();
    // Filled with zeros, so the text written into it ends at a zero byte and can be read back as a
    // string.
    std::vector<uint8_t> buffer(4096, 0);
    hxCore::MemStream stream;
    stream.Open(buffer.data(), static_cast<uint32_t>(buffer.size()), 0);
    ExportObjectListXml(stream);
    const std::string text(reinterpret_cast<const char*>(buffer.data()));
    EXPECT_EQ(text, "<ObjectList>\n"
                    "\t<Object Name=\"crate &quot;A&quot; &amp; &lt;B&gt;\">\n"
                    "\t\t<Variable Name=\"Position\" Type=\"Vector3\" X=\"1.000000\" Y=\"2.000000\" Z=\"0.000000\" />\n"
                    "\t\t<Variable Name=\"Health\" Type=\"Float\" Value=\"5.000000\" />\n"
                    "\t</Object>\n"
                    "</ObjectList>");
    EXPECT_TRUE(Logged("Export complete (1 objects)"));
}

} // namespace
} // namespace hxTest
