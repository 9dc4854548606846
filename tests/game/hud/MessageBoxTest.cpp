// The level's message box on the test level: its queue of labels, the panel it shows them in, its
// sounds, and the hero hiding it with the HUD and closing it on a death.
#include "Characters/Player/PlayerCharacter.h"
#include "HudFixture.h"
#include "Level/LevelServices.h"
#include "Managers/LevelManagers.h"
#include "UI/Hud/CollectablesCounter.h"
#include "UI/Hud/ExplosionMeter.h"
#include "UI/ScaleformMessageBox.h"
#include "hxaudio/AudioManager.h"
#include "hxflashui/Movie/FUIMovie.h"
#include "platform/sound/System.h"
#include "tools/stringtable/StringTableWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace hxTest {
namespace {

// Drives the level's message box through its queue, its panel and the movie's callback, with the
// fake kit standing in for the movie. A label is queued by DisplayMessageBox, taken up by a later
// frame's update and shown in a panel until the movie reports its end, another label replaces it,
// or the box is closed. Each test starts the level itself and then loads these texts, which the
// labels need to show anything. There is one more label than the queue holds, so that overflow can
// be tested.
const std::pair<const char*, const char*> kTexts[] = {
    {"cMSG_A", "Alpha"}, {"cMSG_B", "Bravo"}, {"cMSG_C", "Charlie"}, {"cMSG_D", "Delta"}, {"cMSG_E", "Echo"},
};

class MessageBoxTest : public HudFixture {
protected:
    // Left empty to keep the base class from starting the game, since each test starts a level of
    // its own choice.
    void SetUp() override {}

    // The test level with the box's two sounds, and texts for the labels.
    void StartLevel()
    {
        StartTestLevel(kTestLevel, {}, {ScaleformMessageBox::kOpenSound, ScaleformMessageBox::kCloseSound});
        ASSERT_NE(ScaleformMessageBox::Find(), nullptr);
        LoadTexts();
    }
    void LoadTexts()
    {
        hxTools::StringTableWriter table;
        for (const auto& [label, text] : kTexts)
            table.AddUTF8(label, text);
        LoadStrings(table.Build());
    }

    ScaleformMessageBox& Box() { return *ScaleformMessageBox::Find(); }
    PlayerCharacter& Hero() { return *GetPlayerCharacter(); }
    // The text of the message shown, "" when no panel is.
    std::string Shown()
    {
        // Looks only at whether a panel exists, so a hidden panel still returns its text. The
        // tests on hiding rely on that.
        if (Box().GetPanel() == nullptr)
            return "";
        char text[256] = {};
        Box().GetMessageText().ToUTF8(text, sizeof(text));
        return text;
    }
    // How many channels play the closing sound.
    int ClosingSounds() const
    {
        const hxAudio::AudioResource* sound =
            GetLevelServices().mpLevelSounds->GetSound(ScaleformMessageBox::kCloseSound);
        hxAudio::AudioManager& audio = hxAudio::AudioManager::GetInstance();
        int count = 0;
        // Counts channels instead of stopping at the first match, so a box that closed twice would
        // show up as 2. A channel counts only if it holds this sound and is playing it.
        for (int channel = 0; channel < hxSound::System::kMaxChannels; ++channel)
            count += audio.GetSoundEffectOnChannel(channel) == sound && audio.IsSoundEffectPlaying(channel) ? 1 : 0;
        return count;
    }
    // Plays the movie's part by making the call it makes at its end. The result does not prove
    // that a box reacted: the last test gets true after the box is gone.
    bool Finish() { return Kit().CallOut(HUDMessagePanel::kMovie, "MessageBoxFinished"); }
};

TEST_F(MessageBoxTest, ARepeatIsQueuedOnceAndAgainOnceTheBoxIsIdle)
{
    StartLevel();
    Box().DisplayMessageBox("cMSG_A");
    // The label equals the last one queued, so it is dropped and the length stays 1.
    Box().DisplayMessageBox("cMSG_A");
    EXPECT_EQ(Box().GetQueueLength(), 1u);
    Frame();
    EXPECT_EQ(Shown(), "Alpha");
    hxUiKit::Value asked;
    ASSERT_TRUE(Kit().CallOut(HUDMessagePanel::kMovie, "GetMessageBoxString", {}, &asked));
    EXPECT_EQ(hxUiKit::Describe(asked), "\"Alpha\"") << "the movie asks for the text";

    Box().DisplayMessageBox("cMSG_A");
    EXPECT_EQ(Box().GetQueueLength(), 0u) << "still the last label queued while it shows";
    ASSERT_TRUE(Finish());
    // The panel is checked only after a frame, which gives the box an update to act on the movie's
    // call.
    Frame();
    EXPECT_EQ(Box().GetPanel(), nullptr);
    EXPECT_EQ(ClosingSounds(), 1);
    Box().DisplayMessageBox("cMSG_A");
    EXPECT_EQ(Box().GetQueueLength(), 1u) << "idle, the same label queues again";
    Frame();
    EXPECT_EQ(Shown(), "Alpha");
}

TEST_F(MessageBoxTest, OfFiveLabelsInAFrameFourShowEachReplacingTheLastAfterASecond)
{
    StartLevel();
    for (const auto& [label, text] : kTexts)
        Box().DisplayMessageBox(label);
    // The fifth label finds the queue full and is dropped; the four already waiting stay.
    EXPECT_EQ(Box().GetQueueLength(), ScaleformMessageBox::kQueueSize);
    std::vector<std::string> texts;
    std::vector<int> frames;
    // Records a text only when it changes, along with its frame. The movie never reports its end
    // here, so the box itself moves on, at about frames 1, 61, 121 and 181. The remaining frames
    // leave time for a fifth text, which must not come, and Delta stays up because nothing waits
    // behind it.
    for (int frame = 1; frame <= 300; ++frame) {
        Frame();
        if (texts.empty() || Shown() != texts.back()) {
            texts.push_back(Shown());
            frames.push_back(frame);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta"}));
    EXPECT_EQ(frames.front(), 1) << "the first shows in the next update";
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_NEAR(frames[i] - frames[i - 1], 60, 1) << texts[i];
}

TEST_F(MessageBoxTest, ClosingWithThreeWaitingSoundsOnceDropsThemAndTheNextShowsAtOnce)
{
    StartLevel();
    Box().DisplayMessageBox("cMSG_A");
    Frame();
    ASSERT_EQ(Shown(), "Alpha");
    for (const char* label : {"cMSG_B", "cMSG_C", "cMSG_D"})
        Box().DisplayMessageBox(label);
    // Close works at once: the sound, the panel and the queue are checked before another frame
    // runs.
    Box().Close();
    EXPECT_EQ(ClosingSounds(), 1);
    EXPECT_EQ(Box().GetPanel(), nullptr);
    EXPECT_EQ(Box().GetQueueLength(), 0u);
    Frame(2);
    EXPECT_EQ(ClosingSounds(), 1) << "the update closes nothing more";
    EXPECT_EQ(Shown(), "");

    Box().DisplayMessageBox("cMSG_E");
    Frame();
    EXPECT_EQ(Shown(), "Echo") << "closed within its first second, the box is idle all the same";
}

TEST_F(MessageBoxTest, HidingTheHudHidesThePanelAndLabelsWaitUntilItShowsAgain)
{
    StartLevel();
    Box().DisplayMessageBox("cMSG_A");
    Frame();
    ASSERT_EQ(Shown(), "Alpha");
    hxFlashUI::FUIMovie* movie = Box().GetPanel()->GetMovie();
    ASSERT_NE(movie, nullptr);

    Hero().SetHudVisible(false);
    EXPECT_EQ(movie->GetVisible(), 0);
    Box().DisplayMessageBox("cMSG_B");
    // Two seconds, twice the time after which a waiting label would replace the one shown if the
    // HUD were visible.
    Frame(120);
    EXPECT_EQ(Shown(), "Alpha") << "hidden, a waiting label does not replace it";
    // The movie can end while hidden. That removes the panel but leaves Bravo in the queue until
    // the HUD is back.
    ASSERT_TRUE(Finish());
    Frame(60);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(Box().GetQueueLength(), 1u);

    Hero().SetHudVisible(true);
    Frame();
    ASSERT_EQ(Shown(), "Bravo");
    EXPECT_EQ(Box().GetPanel()->GetMovie()->GetVisible(), 1);

    // Closed while hidden, what waits goes too: nothing flashes up once the box shows again.
    Hero().SetHudVisible(false);
    Box().DisplayMessageBox("cMSG_C");
    // Ends Bravo first, so that Close finds no panel and has only the waiting label to drop.
    ASSERT_TRUE(Finish());
    Frame();
    ASSERT_EQ(Box().GetQueueLength(), 1u);
    Box().Close();
    Hero().SetHudVisible(true);
    Frame();
    EXPECT_EQ(Shown(), "");
}

TEST_F(MessageBoxTest, ADeadHeroGetsNoMessageAndItsGameOverClosesTheBox)
{
    StartLevel();
    Box().DisplayMessageBox("cMSG_A");
    // Bravo is still waiting when the hero dies, so the empty queue at the end shows that the game
    // over dropped it.
    Box().DisplayMessageBox("cMSG_B");
    Frame();
    ASSERT_EQ(Shown(), "Alpha");
    // Brings the charge so low that the damage of 10 on the next line kills the hero.
    Hero().GetExplosionMeter()->SetCharge(-90.0f);
    Hero().TakeDamage(10.0f, PlayerCharacter::kDamageOther, Hero().GetPosition());
    Frame();
    ASSERT_TRUE(Hero().IsDead());

    Box().DisplayMessageBox("cMSG_C");
    EXPECT_TRUE(Logged("Warning: Trying to display message box when player is Dead"));
    EXPECT_FALSE(Logged("ScaleformMessageBox::DisplayMessageBox: cMSG_C"));
    // The game-over movie pauses the game some frames after the death; the limit ends the wait if
    // it never does.
    for (int i = 0; i < 300 && !app->IsGamePaused(); ++i)
        Frame();
    ASSERT_TRUE(app->IsGamePaused()) << "the game-over movie is up";
    EXPECT_EQ(Box().GetPanel(), nullptr);
    EXPECT_EQ(Box().GetQueueLength(), 0u);
}

TEST_F(MessageBoxTest, WithoutAHeroNoOneIsDeadAndMessagesShow)
{
    StartLevelWorld();
    LevelManagers::DestroyPlayer();
    // The destroyed hero has to be purged before the lookup below can be relied on to return null.
    Objects().PurgeDeadObjects();
    ASSERT_EQ(GetPlayerCharacter(), nullptr);
    LoadTexts();
    ASSERT_NE(ScaleformMessageBox::Find(), nullptr);
    Box().DisplayMessageBox("cMSG_A");
    GameFrame();
    EXPECT_EQ(Shown(), "Alpha");
}

TEST_F(MessageBoxTest, APanelWhoseMovieDidNotLoadCountsAsFinished)
{
    StartLevel();
    // Set after the level has started, so it applies to the panel the box is about to create. No
    // call from a movie can end such a panel, yet within two frames it is gone, with one closing
    // sound.
    Kit().SetMissing(HUDMessagePanel::kMovie);
    Box().DisplayMessageBox("cMSG_A");
    Frame();
    Frame();
    EXPECT_EQ(Box().GetPanel(), nullptr);
    EXPECT_EQ(ClosingSounds(), 1);
    Box().DisplayMessageBox("cMSG_A");
    EXPECT_EQ(Box().GetQueueLength(), 1u) << "the box is idle again";
}

TEST_F(MessageBoxTest, ALabelWithoutATextShowsNothingAndHoldsNothingUp)
{
    StartLevel();
    // This label is not in kTexts. It is used up with a warning and no panel, so the next label
    // shows in the very next frame.
    Box().DisplayMessageBox("cMSG_NONE");
    Frame();
    EXPECT_TRUE(Logged("Warning: Invalid Label for string!"));
    EXPECT_EQ(Box().GetPanel(), nullptr);
    Box().DisplayMessageBox("cMSG_A");
    Frame();
    EXPECT_EQ(Shown(), "Alpha");
}

TEST_F(MessageBoxTest, TheLevelsManagersGoingTakeTheBoxWithItsPanelAndItsEar)
{
    StartLevel();
    Box().DisplayMessageBox("cMSG_A");
    Frame();
    ASSERT_EQ(Shown(), "Alpha");
    // Clears the record so that the Destroy found below comes from the managers going away.
    Kit().ClearCalls();
    LevelManagers::Destroy();
    Objects().PurgeDeadObjects();
    EXPECT_EQ(ScaleformMessageBox::Find(), nullptr);
    EXPECT_TRUE(Kit().WasCalled(std::string("Destroy ") + HUDMessagePanel::kMovie));
    // The panel's movie is destroyed by now, so the call is made from the explosion meter's movie
    // instead. It must do no harm with the box gone.
    EXPECT_TRUE(Kit().CallOut(ExplosionMeter::kMovie, "MessageBoxFinished")) << "heard by no one";
}

} // namespace
} // namespace hxTest
