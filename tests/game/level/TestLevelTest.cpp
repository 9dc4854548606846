// The shared fixture's test level and scripted pad on the real level state.
#include "GameFixture.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelServices.h"
#include "Level/LevelSounds.h"
#include "Level/LevelState.h"
#include "Objects/Actor/Actor.h"
#include "Objects/MapObjects/PlayerSpawnPoint.h"
#include "hxaudio/AudioManager.h"
#include "hxaudio/PC/PCAudioManager.h"
#include "hxphysics/IPhysicsWorld.h"
#include "platform/sound/System.h"

namespace hxTest {
namespace {

class TestLevelTest : public GameFixture {};

TEST_F(TestLevelTest, TheLevelLoadsItsShapesSpawnPointAndExplodables)
{
    StartTestLevel();
    ASSERT_STREQ(CurrentState(), "LevelState");
    auto& level = *static_cast<LevelState*>(app->GetCurrentState());
    ASSERT_TRUE(level.IsLoaded());
    ASSERT_EQ(level.GetRoomCount(), 1u);
    EXPECT_TRUE(level.GetRoom(0)->IsActive());
    EXPECT_NE(Find<PlayerSpawnPoint>("test_spawn"), nullptr);
    EXPECT_NE(GetPlayerCharacter(), nullptr);
    // Sound mixes only as the test's frames pass.
    ASSERT_NE(hxAudio::PCAudioManager::GetSoundSystem(), nullptr);
    EXPECT_NE(hxAudio::PCAudioManager::GetSoundSystem()->GetManualOutput(), nullptr);
    // Four static boxes, the two barrels and the player.
    EXPECT_GE(app->GetPhysicsWorld()->GetBodyCount(), 7);

    // A barrel's short fuse: it blows 0.1 s after its death and its blast sets off the other.
    Actor* first = Find<Actor>("test_barrel_1");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Find<Actor>("test_barrel_2"), nullptr);
    float damage = 100.0f;
    std::int32_t kind = 2;
    float falloff = 1.0f;
    first->TakeDamage(&damage, &kind, &falloff);
    Frame(30);
    EXPECT_EQ(Find<Actor>("test_barrel_1"), nullptr);
    EXPECT_EQ(Find<Actor>("test_barrel_2"), nullptr);
    EXPECT_STREQ(CurrentState(), "LevelState");
}

TEST_F(TestLevelTest, ThePadScriptReachesTheGameMappersActions)
{
    StartTestLevel();
    struct Case {
        PadStep step;
        std::uint32_t action;
        bool pressed;
        float moveX;
    };
    const Case cases[] = {
        {{1, kPadA}, kActionJump, true, 0.0f},
        {{1, kPadB, 1.0f}, kActionExplode, true, 1.0f},
        {{1, kPadY, -1.0f}, kActionDash, true, -1.0f},
        {{1, 0, 0.0f}, kActionJump, false, 0.0f},
    };
    for (const Case& c : cases) {
        Pad().Set(c.step.buttons, c.step.leftX, c.step.leftY);
        Frame(c.step.frames);
        EXPECT_EQ(Input().IsPressed(c.action, 1), c.pressed) << c.action;
        EXPECT_NEAR(Input().GetMoveX(1), c.moveX, 1e-3f) << c.action;
    }
    // A held button is pressed once only.
    Play({{2, kPadA}});
    EXPECT_FALSE(Input().IsPressed(kActionJump, 1));
    EXPECT_TRUE(Input().IsHeld(kActionJump, 1));
    // The script releases the pad: the next frame reads nothing held.
    Frame();
    EXPECT_FALSE(Input().IsHeld(kActionJump, 1));
}

TEST_F(TestLevelTest, ASoundIsFoundOnAChannelPastTheNumberOfChannelsPlaying)
{
    constexpr std::uint32_t kLoop = 42;
    constexpr std::uint32_t kShot = 41;
    StartTestLevel(kTestLevel, {kLoop, kShot});
    hxAudio::AudioManager& audio = hxAudio::AudioManager::GetInstance();
    const LevelSounds& sounds = *GetLevelServices().mpLevelSounds;
    ASSERT_EQ(audio.PlaySoundEffect(sounds.GetSound3D(kLoop), 0, true, 1.0f, 0.5f), 0);
    ASSERT_EQ(audio.PlaySoundEffect(sounds.GetSound3D(kShot), 3, false, 1.0f, 0.5f), 3);
    // Once the loop's stop is taken, one channel is listed: channel 3.
    audio.StopSoundEffect(0);
    Frame();
    ASSERT_TRUE(audio.IsSoundEffectPlaying(3));
    EXPECT_EQ(PositionalSoundChannel(kShot).first, 3);
    EXPECT_EQ(PositionalSoundChannel(kLoop).first, -1);
}

} // namespace
} // namespace hxTest
