// Which death a lethal hit picks, and what leaving a death puts back.
#include "HeroStatesFixture.h"

#include "Characters/Player/States/DeathStates.h"
#include "UI/Hud/ExplosionMeter.h"
#include "UI/VexaroonFlashPlayer.h"
#include "hxaudio/AudioManager.h"
#include "platform/uikit/fake/FakeKit.h"

namespace hxTest {
namespace {

// Follows a death from the hit to the return to play. TakeDamage is called between frames and the
// next frame enters the death state; later the game over movie pauses the game, and its End_Movie
// call brings the hero back to Idle. The tests stand in for the movie by sending its calls through
// the fake kit.
class DeathStatesTest : public HeroStatesTest {};

TEST_F(DeathStatesTest, ALethalHitPicksTheDeathByKindAndPlace)
{
    struct Case {
        bool airborne;
        std::int32_t kind;
        const char* death;
    };
    // Acid goes before place: in the air it gives DeathAcid, not DeathAir.
    const Case cases[] = {
        {false, PlayerCharacter::kDamageOther, "Death"},
        {true, PlayerCharacter::kDamageOther, "DeathAir"},
        {true, PlayerCharacter::kDamageAcid, "DeathAcid"},
        {false, PlayerCharacter::kDamageTimed, "DeathTimed"},
    };
    for (const Case& c : cases) {
        StartOnFloor();
        if (c.airborne)
            Play({{3, kPadA}});
        // In danger, the next ordinary hit drains the last of the charge.
        Hero().GetExplosionMeter()->SetCharge(-90.0f);
        // A jump pressed in the same frame loses to the death.
        Pad().Set(kPadA);
        Hero().TakeDamage(10.0f, c.kind, Hero().GetPosition() - Vector3(1.0f, 0.0f, 0.0f));
        Frame();
        EXPECT_EQ(State(), c.death) << c.kind << c.airborne;
        EXPECT_TRUE(Hero().IsDead());
    }
}

TEST_F(DeathStatesTest, AnAirDeathFallsOnAndTheMovieComesOnlyAfterTheLanding)
{
    StartOnFloor();
    Play({{20, kPadA}});
    Hero().GetExplosionMeter()->SetCharge(-90.0f);
    Hero().TakeDamage(10.0f, PlayerCharacter::kDamageOther, Hero().GetPosition());
    Frame();
    ASSERT_EQ(State(), "DeathAir");
    while (!Hero().IsOnGround()) {
        EXPECT_FALSE(app->IsGamePaused());
        Frame();
    }
    // The movie may start some frames after the landing, so the wait allows up to a second and
    // ends as soon as the game pauses.
    for (int i = 0; i < 60 && !app->IsGamePaused(); ++i)
        Frame();
    EXPECT_TRUE(app->IsGamePaused());
    EXPECT_EQ(State(), "DeathAir");
}

TEST_F(DeathStatesTest, LeavingADeathGivesTheSoundBackEvenWithoutTheFailureMusic)
{
    StartOnFloor();
    hxAudio::AudioManager& audio = hxAudio::AudioManager::GetInstance();
    // Read before the hit, as the value that leaving the death has to restore.
    const float volume = audio.GetSoundEffectVolume();
    // A single point of acid kills here without the charge being lowered first.
    Hero().TakeDamage(1.0f, PlayerCharacter::kDamageAcid, Hero().GetPosition());
    Frame();
    ASSERT_EQ(State(), "DeathAcid");
    auto& kit = static_cast<hxUiKit::FakeKit&>(app->GetFlashPlayer()->GetKit());
    for (int i = 0; i < 120 && !app->IsGamePaused(); ++i)
        Frame();
    ASSERT_TRUE(app->IsGamePaused());
    // Counted while the game over movie is playing, so one fewer at the end means that it was
    // closed.
    const std::size_t playing = kit.GetPlayingCount();
    // Calls the death does not know change nothing, nor does music the level lacks.
    for (const char* call : {"Blackout_Start", "FadeEnd_Start", "Unknown_Call", "Start_music"})
        ASSERT_TRUE(kit.CallOut(CCDeathBase::kGameOverMovie, call));
    Frame();
    EXPECT_EQ(State(), "DeathAcid");
    EXPECT_TRUE(app->IsGamePaused());

    ASSERT_TRUE(kit.CallOut(CCDeathBase::kGameOverMovie, "End_Movie"));
    // The game is still paused when End_Movie arrives; reaching Idle within five frames shows that
    // the call itself ends the death.
    ASSERT_TRUE(RunUntil("Idle", 5));
    EXPECT_FLOAT_EQ(audio.GetSoundEffectVolume(), volume);
    EXPECT_EQ(kit.GetPlayingCount(), playing - 1);
}

} // namespace
} // namespace hxTest
