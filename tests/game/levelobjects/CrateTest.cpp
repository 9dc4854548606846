// Crates breaking, burning, landing and carrying pick-ups, and slots taking them in.
#include "ActorMoves.h"
#include "TriggerFixture.h"

#include "Level/Room.h"
#include "Objects/Light/Light.h"
#include "Objects/MapObjects/Crate.h"
#include "Objects/Triggers/Slot.h"
#include "Settings/TuningConstants.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/filesystem/Streams/MemStream.h"
#include "hxgame/Objects/ObjectList.h"
#include "hxphysics/IPhysicsObject.h"

#include <iterator>
#include <string>
#include <vector>

namespace hxTest {
namespace {

using Lines = std::vector<std::string>;

// Builds small levels of crates and slots, acts on them by damage, blasts, velocity or
// teleporting, then runs frames and checks what is left, what sounded and what was logged.
// StartCrates loads the level with a tone for the crate and slot sounds, which the sound checks
// need. FrameSounds turns playing channels into a list of starts by stopping all sounds after its
// frame. SlotTest builds on this class and adds a slot with a probe that hears it fire. Tests that
// start several levels call TearDown between them.
class CrateTest : public TriggerFixture {
protected:
    // Hard and soft landings for plain and metal crates; FrameSounds reports starts in this order
    // when several fall in one frame.
    static constexpr std::uint32_t kLandingSounds[] = {Crate::kLandHardSound, Crate::kLandSoftSound,
                                                       Crate::kMetalLandHardSound, Crate::kMetalLandSoftSound};
    // A break may use one of three consecutive sound ids, so the tests count how many started and
    // do not expect a certain one.
    static constexpr std::uint32_t kBreakSounds[] = {Crate::kBreakSound, Crate::kBreakSound + 1,
                                                     Crate::kBreakSound + 2};

    // The level of TriggerFixture with tones for every crate and slot sound.
    void StartCrates(const std::string& objects)
    {
        // The list is static and outlives a level, so messages from an earlier case would
        // otherwise be counted in this one.
        TriggerProbe::sHeard.clear();
        StartTestLevel(Level("type Coin Actor PhysicsMode=1\ntype RedCrate Crate\n" + objects),
                       {Crate::kLandHardSound, Crate::kLandSoftSound, Crate::kMetalLandHardSound,
                        Crate::kMetalLandSoftSound, Crate::kBreakSound, Crate::kBreakSound + 1, Crate::kBreakSound + 2,
                        Crate::kMetalBreakSound},
                       {Slot::kPlacementSound});
        // A failed ASSERT leaves this helper alone; the calling test goes on.
        ASSERT_NE(GetPlayerCharacter(), nullptr);
    }

    // One frame, then the positional sounds of the list that started in it; every sound is stopped
    // after, so each start is seen once.
    template <std::size_t N>
    std::vector<std::uint32_t> FrameSounds(const std::uint32_t (&sounds)[N])
    {
        Frame();
        std::vector<std::uint32_t> started;
        for (std::uint32_t sound : sounds)
            if (PositionalSoundChannel(sound).first >= 0)
                started.push_back(sound);
        // Without the stop, a sound longer than one frame would still have a channel in the next
        // call and be counted again.
        hxAudio::AudioManager::GetInstance().StopAllSoundEffects();
        return started;
    }

    // Deals 100 damage, so whether the crate breaks depends on its type, the kind and the falloff.
    // TakeDamage takes pointers, hence the local copies.
    static void Hit(Crate& crate, std::int32_t kind, float falloff = 1.0f)
    {
        float damage = 100.0f;
        crate.TakeDamage(&damage, &kind, &falloff);
    }

    static void Teleport(Actor& actor, float x, float y)
    {
        actor.SetPosition(Vector3(x, y, 0.0f));
        // The physics body has its own transform; the new position has to be pushed to it as well
        // for the next step to start from there.
        actor.PushTransformToBody();
    }

    int CountLogged(const std::string& fragment) const
    {
        int count = 0;
        for (const std::string& line : app->mLines)
            count += line.find(fragment) != std::string::npos ? 1 : 0;
        return count;
    }
};

TEST_F(CrateTest, EachTypeBreaksOnlyByItsOwnKindsOfDamage)
{
    struct Case {
        std::int32_t type;
        std::int32_t kind;
        float falloff;
        bool breaks;
    };
    // The first two rows fix the limit for kind 0 on a normal crate: falloff 0.4 leaves it whole,
    // 0.5 breaks it. Kind 2 breaks it even at 0.1. The rows that expect no break for the unstable
    // and indestructible types use full falloff, so it is the kind that is refused and not the
    // strength.
    const Case cases[] = {
        {Crate::kNormal, 0, 0.4f, false},         {Crate::kNormal, 0, 0.5f, true},
        {Crate::kNormal, 2, 0.1f, true},          {Crate::kExplosive, 2, 0.1f, true},
        {Crate::kUnstable, 2, 1.0f, false},       {Crate::kUnstable, 0, 1.0f, false},
        {Crate::kUnstable, 1, 0.1f, true},        {Crate::kUnstable, 5, 0.1f, true},
        {Crate::kIndestructible, 1, 1.0f, false}, {Crate::kIndestructible, 4, 1.0f, false},
    };
    std::string objects;
    // The ten crates share one level, at x -18, -14 and so on up to 18.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        objects += "object Crate c" + std::to_string(i) + " Position=" + std::to_string(-18.0f + 4.0f * i) +
                   ",0.5,0 PhysicsMode=0 CrateType=" + std::to_string(cases[i].type) + "\n";
    StartCrates(objects);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto& crate = Get<Crate>(("c" + std::to_string(i)).c_str());
        Hit(crate, cases[i].kind, cases[i].falloff);
        // Read straight after the hit with no frame run, while the crate object still exists; an
        // explosive crate is already dead here although its fuse is yet to burn.
        EXPECT_EQ(crate.IsDead() != 0, cases[i].breaks)
            << "type " << cases[i].type << " kind " << cases[i].kind << " falloff " << cases[i].falloff;
    }
}

TEST_F(CrateTest, AnExplosiveCrateBurnsItsFuseAndARepeatHitSetsItOffInTheNextUpdate)
{
    // Four units apart: no crate's blast reaches the next.
    StartCrates(R"(object Crate quick Position=6,0.5,0 PhysicsMode=0 CrateType=1
object Crate slow Position=11,0.5,0 PhysicsMode=0 CrateType=1 ExplosionTimer=0.5 AltLightType=Light
object Crate rehit Position=16,0.5,0 PhysicsMode=0 CrateType=1 ExplosionTimer=0.5 AltLightType=Actor)");
    for (const char* name : {"quick", "slow", "rehit"})
        Hit(Get<Crate>(name), 2);
    // A light type that makes a Light is attached at the hit. The other crate names Actor as its
    // light type and ends up with no light, but its fuse burns all the same.
    EXPECT_TRUE(Get<Crate>("slow").GetAttachedLight().IsA(Light::sClassId));
    EXPECT_FALSE(Get<Crate>("rehit").GetAttachedLight().IsValid());

    // An explosion timer of 0 still burns 5/60 s.
    Frame(4);
    EXPECT_NE(Find<Crate>("quick"), nullptr);
    Frame(2);
    EXPECT_EQ(Find<Crate>("quick"), nullptr);

    // The second hit comes six frames into a 30-frame fuse, so the crate going in the very next
    // frame is due to the hit and not to the timer.
    Hit(Get<Crate>("rehit"), 2);
    Frame();
    EXPECT_EQ(Find<Crate>("rehit"), nullptr);
    // The light type that makes no light was tried and reported once, over both hits.
    EXPECT_EQ(CountLogged("makes a Actor, not the class it needs"), 1);

    // Seven frames have run since the first hits. 22 more make 29, one short of the 0.5 s fuse,
    // and the two after that pass it.
    Frame(22);
    EXPECT_NE(Find<Crate>("slow"), nullptr);
    Frame(2);
    EXPECT_EQ(Find<Crate>("slow"), nullptr);
}

TEST_F(CrateTest, AnUnstableCrateGoesOffOnlyByAHardKnockOnceArmedAndNotByABlastsPush)
{
    // Its first landing, hard, comes before it is armed.
    StartCrates("object Crate u Position=10,6,0 CrateType=2 PhysicsMode=1");
    auto& crate = Get<Crate>("u");
    Frame(60);
    ASSERT_NE(Find<Crate>("u"), nullptr) << "set off before it was armed";
    // At rest the centre of the crate is near y 0.5, so this confirms that it has landed and that
    // the hard landing is behind it.
    ASSERT_LT(crate.GetPosition().y, 0.6f);

    // Falling at full speed, a blast from below throws it up: that jump is no knock.
    Teleport(crate, 10.0f, 8.0f);
    Frame(20);
    // The fall has to be faster than kKnockSpeed before the blast, or the sudden change of speed
    // would not be large enough to count as a knock and the test would show nothing.
    ASSERT_LT(Velocity(crate).y, -Crate::kKnockSpeed);
    // The blast is centred 1.2 below the crate, so its push is straight up against the fall.
    Blast(10.0f, crate.GetPosition().y - 1.2f);
    Frame(2);
    ASSERT_NE(Find<Crate>("u"), nullptr) << "set off by the push";
    EXPECT_EQ(crate.IsDead(), 0);
    // Moving upwards proves that the blast reached the crate and turned it round; otherwise
    // surviving would mean little.
    ASSERT_GT(Velocity(crate).y, 0.0f);

    // Its hard landing is.
    for (int i = 0; i < 120 && Find<Crate>("u") != nullptr; ++i)
        Frame();
    // The crate reference is dead from here on, which is why the loop asks Find by name and does
    // not read the crate.
    EXPECT_EQ(Find<Crate>("u"), nullptr);
}

TEST_F(CrateTest, AFallingCrateKeepsItsDirectionAtTheFallSpeedLimit)
{
    StartCrates("object Crate c Position=10,30,0 PhysicsMode=1");
    auto& crate = Get<Crate>("c");
    crate.SetVelocity(Vector3(-8.0f, 0.0f, 0.0f));
    // Read after the physics step: at most one step of gravity past the limit.
    const float fastest = gcObjectMaxFallSpeed + gcGravity * kFrameTime - 0.01f;
    // Speeds are negative downwards, so staying at or above the bound means falling no faster than
    // the limit.
    for (int i = 0; i < 60; ++i) {
        Frame();
        ASSERT_GE(Velocity(crate).y, fastest) << "frame " << i;
    }
    // The sideways speed started at -8. It has shrunk to less than half but kept its sign, as it
    // does when the whole velocity is scaled down to the limit; cutting the y part alone would
    // have left it near -8.
    EXPECT_LT(Velocity(crate).x, 0.0f);
    EXPECT_GT(Velocity(crate).x, -4.0f);
}

TEST_F(CrateTest, ALandingSoundsOnceByTypeAndSpeed)
{
    struct Case {
        const char* objects;
        std::vector<std::uint32_t> sounds;
        float push = 0.0f;
    };
    // Dropped from y 4 a crate lands hard, from y 1 softly, and CrateType 3 uses the metal pair.
    // CrateType 2 lands without any of these sounds, and a crate that starts on the floor at y 0.5
    // has no landing to report.
    const Case cases[] = {
        {"object Crate c Position=10,4,0 PhysicsMode=1", {Crate::kLandHardSound}},
        {"object Crate c Position=10,1,0 PhysicsMode=1", {Crate::kLandSoftSound}},
        {"object Crate c Position=10,4,0 PhysicsMode=1 CrateType=3", {Crate::kMetalLandHardSound}},
        {"object Crate c Position=10,1,0 PhysicsMode=1 CrateType=3", {Crate::kMetalLandSoftSound}},
        {"object Crate c Position=10,4,0 PhysicsMode=1 CrateType=2", {}},
        {"object Crate c Position=10,0.5,0 PhysicsMode=1", {}},
        // Sliding along the floor is no landing.
        {"object Crate c Position=10,0.5,0 PhysicsMode=1", {}, -8.0f},
        // The crate below rests from the start; the one landing on it sounds once.
        {"object Crate below Position=10,0.5,0 PhysicsMode=1\nobject Crate c Position=10,5,0 PhysicsMode=1",
         {Crate::kLandHardSound}},
    };
    for (const Case& c : cases) {
        StartCrates(c.objects);
        if (c.push != 0.0f) {
            // Settled first: its first contact would count as a landing.
            Frame(5);
            Get<Crate>("c").SetVelocity(Vector3(c.push, 0.0f, 0.0f));
        }
        std::vector<std::uint32_t> heard;
        // The sounds of all 90 frames are gathered in order, so a repeated landing sound makes the
        // list longer than expected and fails the comparison.
        for (int i = 0; i < 90; ++i)
            for (std::uint32_t sound : FrameSounds(kLandingSounds))
                heard.push_back(sound);
        EXPECT_EQ(heard, c.sounds) << c.objects;
        // Shows that the crate came down and still exists. On top of another crate it rests near y
        // 1.5, hence the limit of 2.
        EXPECT_LT(Get<Crate>("c").GetPosition().y, 2.0f) << c.objects;
        TearDown();
    }
}

TEST_F(CrateTest, PickUpsAreMadeWithTheirIdsAndReleasedWhenTheCrateBreaks)
{
    // A name near the length limit still gives each pick-up its own id.
    const std::string longName(60, 'k');
    // The minimum of 3 is above the maximum of 1 for the first crate, and the minimum wins. The
    // second asks for more than a crate can carry.
    StartCrates("object Crate few Position=10,0.5,0 PhysicsMode=0 SpawnsPickupType=Coin MinPickupSpawn=3 "
                "MaxPickupSpawn=1\n"
                "object Crate many Position=14,0.5,0 PhysicsMode=0 SpawnsPickupType=Coin MinPickupSpawn=20 "
                "MaxPickupSpawn=20\n"
                "object Crate " +
                longName + " Position=-10,0.5,0 PhysicsMode=0 SpawnsPickupType=Coin MinPickupSpawn=3 MaxPickupSpawn=3");
    // A pick-up is found by the checksum of its crate's name, "-pickup-_" and its number, as in
    // "few-pickup-_0". A name cut short would lose the number and give several pick-ups one id.
    const auto pickup = [&](const std::string& crate, int i) {
        return Objects().FindObject(CRC32String((crate + "-pickup-_" + std::to_string(i)).c_str()));
    };
    // Counts upwards from 0 until an id is missing, so a gap in the numbering ends the count.
    const auto held = [&](const std::string& crate) {
        int count = 0;
        while (pickup(crate, count).IsValid())
            ++count;
        return count;
    };
    EXPECT_EQ(held("few"), 3);
    EXPECT_EQ(held(longName), 3);
    EXPECT_EQ(held("many"), 16);
    EXPECT_EQ(CountLogged("ERROR!  many: 20 pick-ups asked for, 16 carried"), 1);
    for (int i = 0; i < 3; ++i) {
        hxGame::ObjectRef<hxGame::Object> coin = pickup("few", i);
        EXPECT_TRUE(coin->IsA(Actor::sClassId));
        EXPECT_EQ(coin->GetMetaTypeId(), CRC32String("Coin"));
        EXPECT_FALSE(coin->IsActive());
    }

    // Broken: the pick-ups join the crate's room, active, and the crate sounds one break.
    const hxGame::ObjectRef<Room> room = Get<Crate>("few").GetParent();
    // The room was fetched before this hit because the crate may be gone after the next frame,
    // while the pick-ups still have to be checked against its room.
    Hit(Get<Crate>("few"), 1);
    std::vector<std::uint32_t> heard = FrameSounds(kBreakSounds);
    EXPECT_EQ(heard.size(), 1u);
    for (int i = 0; i < 3; ++i) {
        hxGame::ObjectRef<hxGame::Object> coin = pickup("few", i);
        ASSERT_TRUE(coin.IsValid());
        EXPECT_TRUE(coin->IsActive());
        EXPECT_EQ(static_cast<Actor*>(coin.Get())->GetParent().GetId(), room.GetId());
        EXPECT_TRUE(room.GetPointer() != nullptr &&
                    static_cast<Room*>(room.GetPointer())->GetObjectList()->Contains(coin.GetId()));
    }

    // Killed without breaking: its pick-ups go with it.
    Teleport(Get<Crate>(longName.c_str()), -10.0f, -11.0f);
    // Far below the floor the crate is removed within one frame without breaking, so nothing
    // releases what it holds.
    Frame();
    EXPECT_EQ(Find<Crate>(longName.c_str()), nullptr);
    EXPECT_EQ(held(longName), 0);
}

TEST_F(CrateTest, APickUpTypeThatMakesNoActorIsReportedOnceAndCarriesNothing)
{
    StartCrates(
        R"(object Crate lamp Position=10,0.5,0 PhysicsMode=0 SpawnsPickupType=Light MinPickupSpawn=3 MaxPickupSpawn=3
object Crate none Position=14,0.5,0 PhysicsMode=0 SpawnsPickupType=NoSuchType MinPickupSpawn=3 MaxPickupSpawn=3)");
    // Three pick-ups were asked for but one line is logged per crate: the first failure ends the
    // attempt. Light is a real type that is no Actor, and NoSuchType is no type at all.
    EXPECT_EQ(CountLogged("lamp: SpawnsPickupType"), 1);
    EXPECT_EQ(CountLogged("none: SpawnsPickupType"), 1);
    // A crate left without pick-ups must still break as usual.
    Hit(Get<Crate>("lamp"), 1);
    Frame();
    EXPECT_EQ(Find<Crate>("lamp"), nullptr);
    // The light made in place of a pick-up was destroyed at once.
    for (const char* name : {"lamp", "none"})
        EXPECT_FALSE(Objects().FindObject(CRC32String((std::string(name) + "-pickup-_0").c_str())).IsValid()) << name;
}

// Slots: a RedCrate slot at x 10, its probe, and the objects a test adds.
class SlotTest : public CrateTest {
protected:
    // The probe is tied to the slot by name, and its messages are what FramesToFire reads as the
    // slot firing. The totals in sounds and messages are not reset here.
    void StartSlot(const std::string& slotProperties, const std::string& objects)
    {
        StartCrates("object Slot s Position=10,0.5,0 PhysicsMode=0 AcceptsCrateType=RedCrate " + slotProperties +
                    "\nobject TriggerProbe p Trigger=s Listen=3\n" + objects);
    }

    // Frames until the slot fires, at most a limit; -1 when it did not. Each frame's placement
    // sounds and messages are counted.
    int FramesToFire(int limit)
    {
        int fired = -1;
        // Runs on to the limit even after the slot has fired, so a second sound or message is
        // counted too.
        for (int i = 1; i <= limit; ++i) {
            Frame();
            const bool sounded = PlainSoundChannel(Slot::kPlacementSound).first >= 0;
            hxAudio::AudioManager::GetInstance().StopAllSoundEffects();
            const Lines heard = TakeHeard();
            sounds += sounded ? 1 : 0;
            messages += static_cast<int>(heard.size());
            if (!heard.empty() && fired < 0)
                fired = i;
        }
        return fired;
    }

    // Both totals add up over all calls of FramesToFire in a test; one that starts several levels
    // has to clear them itself.
    int sounds = 0;
    int messages = 0;
};

TEST_F(SlotTest, OnlyAMatchingCrateNearerThanTheRangeIsTaken)
{
    struct Case {
        const char* crate;
        bool taken;
    };
    // The range is 1 and excludes its end: at x 11 the crate is exactly 1 away and is refused, at
    // 10.99 it is taken. The plain Crate is well inside but has the wrong type.
    const Case cases[] = {
        {"object RedCrate c Position=11,0.5,0 PhysicsMode=0", false},
        {"object RedCrate c Position=10.99,0.5,0 PhysicsMode=0", true},
        {"object Crate c Position=10.5,0.5,0 PhysicsMode=0", false},
    };
    for (const Case& c : cases) {
        StartSlot("", c.crate);
        EXPECT_EQ(FramesToFire(5) > 0, c.taken) << c.crate;
        EXPECT_EQ(Get<Slot>("s").GetState(), c.taken ? BaseTrigger::kActivated : BaseTrigger::kDeactivated);
        TearDown();
    }
}

TEST_F(SlotTest, ASeatedCrateSoundsAndFiresOnceAfterItsApproach)
{
    struct Case {
        std::int32_t direction;
        int earliest;
        int latest;
    };
    // Straight in, on the update after the catch; from above, a tenth of the way left per update.
    const Case cases[] = {{Slot::kDirect, 1, 3}, {Slot::kFromAbove, 20, 40}, {7, 1, 3}};
    // Losing a tenth per update leaves about 12% of the way after 20 updates and 1.5% after 40,
    // which is the window for kFromAbove. A direction of 7 is expected to behave like kDirect.
    for (const Case& c : cases) {
        sounds = messages = 0;
        StartSlot("ApproachDirection=" + std::to_string(c.direction),
                  "object RedCrate c Position=10.9,0.5,0 PhysicsMode=1");
        const int fired = FramesToFire(60);
        EXPECT_GE(fired, c.earliest) << "direction " << c.direction;
        EXPECT_LE(fired, c.latest) << "direction " << c.direction;
        EXPECT_EQ(sounds, 1) << "direction " << c.direction;
        EXPECT_EQ(messages, 1) << "direction " << c.direction;
        auto& crate = Get<Crate>("c");
        // The approach ends with the crate on the slot's position, not just close to it.
        EXPECT_LT(Length(crate.GetPosition() - Get<Slot>("s").GetPosition()), 1e-4f);
        // The crate began with a moving body; once seated its body is static, so it stays where
        // the slot put it.
        EXPECT_EQ(crate.GetPhysicsObject()->GetKind(), hxPhysics::kKindStatic);

        hxCore::MemStream stream;
        stream.Create(nullptr, 512, 1, 16, 0);
        Get<Slot>("s").WriteState(stream);
        // The text is built from the buffer and the number of bytes written, so it does not rely
        // on a closing zero.
        const std::string state(reinterpret_cast<const char*>(stream.GetBuffer()), static_cast<size_t>(stream.Tell()));
        EXPECT_NE(state.find("<Variable Name=\"Activated\" Type=\"Bool\" Value=\"1\" />"), std::string::npos);
        TearDown();
    }
}

TEST_F(SlotTest, ACrateDestroyedBeforeSeatingFreesTheSlotAndOneDestroyedAfterLeavesItActivated)
{
    StartSlot("ApproachDirection=1", R"(object RedCrate a Position=10.9,0.5,0 PhysicsMode=1
object RedCrate b Position=14,0.5,0 PhysicsMode=1
object RedCrate c Position=-14,0.5,0 PhysicsMode=1)");
    Frame(3);
    // The slot has had three frames to catch a but has not seated it. Killing it now must release
    // the slot, which b then proves by being taken.
    Get<Crate>("a").Kill();
    EXPECT_EQ(FramesToFire(3), -1);
    Teleport(Get<Crate>("b"), 10.9f, 0.5f);
    EXPECT_GT(FramesToFire(60), 0);
    EXPECT_LT(Length(Get<Crate>("b").GetPosition() - Get<Slot>("s").GetPosition()), 1e-4f);

    Get<Crate>("b").Kill();
    Frame(2);
    // At 10.5 this crate has the right type and is in range, so it is the slot's activated state
    // that turns it away.
    Teleport(Get<Crate>("c"), 10.5f, 0.5f);
    EXPECT_EQ(FramesToFire(10), -1);
    EXPECT_EQ(Get<Slot>("s").GetState(), BaseTrigger::kActivated);
    EXPECT_EQ(Get<Crate>("c").GetPhysicsObject()->GetKind(), hxPhysics::kKindDynamic);
    // One message over all three crates: b's seating. Neither the crate lost on its way nor the
    // later loss of the seated one fires the slot.
    EXPECT_EQ(messages, 1);
}

} // namespace
} // namespace hxTest
