// The letterbox zone: bars up, HUD away and control suspended on entry, the fade-out after its
// duration and everything back once the movie reports it has finished.
#include "StoryFixture.h"

#include "Objects/Triggers/LetterboxTrigger.h"
#include "UI/Hud/ExplosionMeter.h"

namespace hxTest {
namespace {

// Moves the hero in and out of a letterbox zone at x 5 and counts the calls the trigger makes on
// this movie. The movie's own part is played by Finish, which sends the callback that ends the
// letterbox. ExpectUp checks the shared state as one: the letterbox flag, the input focus and the
// explosion meter's visibility must change together.
constexpr char kMovie[] = "letterbox.ffx";

class LetterboxTriggerTest : public StoryFixture {
protected:
    void StartWith(const std::string& properties)
    {
        StartLevel("object LetterboxTrigger bars Position=5,0.75,0 " + properties);
    }
    LetterboxTrigger& Bars() { return Get<LetterboxTrigger>("bars"); }
    std::size_t FadeOuts() { return Calls(std::string("GotoAndPlay ") + kMovie + " _root fade_out"); }
    void Finish() { ASSERT_TRUE(Kit().CallOut(kMovie, "LetterboxFinished")); }
    // HUD, control and letterbox flag as they are while the letterbox is up, or after it.
    void ExpectUp(bool up)
    {
        EXPECT_EQ(app->IsLetterboxActive(), up ? 1 : 0);
        EXPECT_EQ(app->GetInputFocus(), up ? PlayerCharacter::kSuspendedFocus : VexaroonApp::kFocusGameplay);
        EXPECT_EQ(Hero().GetExplosionMeter()->IsVisible(), !up);
    }
};

TEST_F(LetterboxTriggerTest, AZeroDurationFadesOutInTheEntryUpdate)
{
    // With nothing to count down, creating the movie and asking for its fade-out both fall into
    // the one frame of entry.
    StartWith("Duration=0");
    PutHero(5.0f);
    Frame();
    EXPECT_EQ(Calls(std::string("Create ") + kMovie), 1u);
    EXPECT_EQ(FadeOuts(), 1u);
}

TEST_F(LetterboxTriggerTest, TheHeroWaitsCappedUntilTheMovieHasFinished)
{
    StartWith("Duration=0.5");
    // Set well above the cap, so that the check below can only pass if entering slowed the hero.
    Hero().SetHorizontalSpeed(30.0f);
    PutHero(5.0f);
    Frame();
    ExpectUp(true);
    EXPECT_LE(std::fabs(Hero().GetHorizontalSpeed()), PlayerCharacter::kLetterboxSpeed);
    // Half a second is 30 frames: after 28 the fade-out must not have come, after 34 it must have.
    Frame(27);
    EXPECT_EQ(FadeOuts(), 0u);
    Frame(6);
    EXPECT_EQ(FadeOuts(), 1u);
    // Leaving does not shorten it: the movie's call ends it.
    PutHero(0.0f);
    Frame(30);
    ExpectUp(true);
    Finish();
    Frame();
    ExpectUp(false);
    EXPECT_FALSE(Bars().IsActive());
    EXPECT_EQ(Calls(std::string("Destroy ") + kMovie), 1u);
}

TEST_F(LetterboxTriggerTest, ALongFrameNeitherCountsDownNorKeepsAFinishedTriggerOn)
{
    StartWith("Duration=2");
    PutHero(5.0f);
    Frame();
    // Two updates of 1.2 s make 2.4 s, which would have used up the 2 s duration if long frames
    // counted.
    Bars().Update(1.2f);
    Bars().Update(1.2f);
    EXPECT_EQ(FadeOuts(), 0u);
    EXPECT_TRUE(Bars().IsActive());
    Finish();
    Bars().Update(1.2f);
    EXPECT_FALSE(Bars().IsActive());
    ExpectUp(false);
}

TEST_F(LetterboxTriggerTest, InACompletedLevelOnlyATriggerSetToAlwaysPlaysIt)
{
    for (const char* always : {"0", "1"}) {
        StartWith(std::string("Duration=1 AlwaysTrigger=") + always);
        CompleteCurrentLevel();
        PutHero(5.0f);
        Frame();
        EXPECT_EQ(app->IsLetterboxActive(), always[0] == '1' ? 1 : 0) << "AlwaysTrigger " << always;
        // Ends the first pass so that the second starts its level afresh. The test framework calls
        // TearDown again after the body, so it must bear being called twice.
        TearDown();
    }
}

TEST_F(LetterboxTriggerTest, SwitchedOffWithItsRoomItGivesEverythingBack)
{
    StartWith("Duration=5");
    PutHero(5.0f);
    Frame();
    ExpectUp(true);
    // No callback and no further frame follow: switching off the parent has to restore everything
    // by itself.
    Bars().GetParent()->SetActive(0);
    ExpectUp(false);
    EXPECT_EQ(Calls(std::string("Destroy ") + kMovie), 1u);
}

TEST_F(LetterboxTriggerTest, EnteringAgainWhileItPlaysMakesNoSecondMovie)
{
    StartWith("Duration=5");
    for (float x : {5.0f, 0.0f, 5.0f}) {
        PutHero(x);
        Frame();
    }
    EXPECT_EQ(Calls(std::string("Create ") + kMovie), 1u);
    Bars().SetActive(0);
    EXPECT_EQ(Calls(std::string("Destroy ") + kMovie), 1u);
}

TEST_F(LetterboxTriggerTest, WithoutItsMovieTheCountdownEndsIt)
{
    StartLevel("");
    // Must come before the trigger is made and entered, so that its first attempt to show the
    // movie already fails.
    Kit().SetMissing(kMovie);
    Make<LetterboxTrigger>("LetterboxTrigger", "bars");
    PutHero(0.0f);
    Frame();
    ExpectUp(true);
    Frame();
    ExpectUp(false);
    EXPECT_FALSE(Bars().IsActive());
}

TEST_F(LetterboxTriggerTest, AHeroGoneWhileItPlaysLeavesNothingToRestore)
{
    StartWith("Duration=0");
    PutHero(5.0f);
    Frame();
    Objects().DestroyObjectByName(PlayerCharacter::kObjectName);
    // ExpectUp reads the hero's meter, so from here on only the trigger and the application's flag
    // can be checked.
    Finish();
    Frame(2);
    EXPECT_FALSE(Bars().IsActive());
    EXPECT_EQ(app->IsLetterboxActive(), 0);
}

} // namespace
} // namespace hxTest
