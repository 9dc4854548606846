// Conversations on the test level: the game pauses in conversation focus while each line is typed
// out in real time, Jump speeds the typing and goes on once a line is whole, and the panel decides
// where lines break.
#include "ConversationFixture.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Managers/LevelManagers.h"
#include "UI/Hud/ExplosionMeter.h"
#include "UI/VexaroonFlashPlayer.h"
#include "hxflashui/Player/FUIActionScriptInterface.h"

#include <algorithm>
#include <string>

namespace hxTest {
namespace {

// The order matters: Lines numbers the records by position, so "Hello." is spoken first.
const ConversationFixture::Texts kTwoLines = {{"cLINE_1", "Hello."}, {"cLINE_2", "Goodbye."}};

class ConversationManagerTest : public ConversationFixture {
protected:
    // A failed ASSERT leaves only this helper, not the test that called it.
    void StartWith(const Texts& texts)
    {
        StartStoryLevel(Lines(texts), texts);
        ASSERT_NE(GetPlayerCharacter(), nullptr);
    }
    bool Start() { return Conversations().StartConversation("talk", "1"); }
};

TEST_F(ConversationManagerTest, TheGamePausesInConversationFocusUntilJumpGoesPastTheLastLine)
{
    StartWith(kTwoLines);
    PlayerCharacter& hero = *GetPlayerCharacter();
    ASSERT_EQ(app->GetInputFocus(), VexaroonApp::kFocusGameplay);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Conversations().IsConversationRunning());
    EXPECT_TRUE(app->IsGamePaused());
    EXPECT_EQ(app->GetInputFocus(), ConversationManager::kConversationFocus);
    EXPECT_NE(PlainSoundChannel(ConversationManager::kOpenSound).first, -1);
    EXPECT_TRUE(Kit().WasCalled(std::string("Invoke ") + kPanel + " _root.BringOnLeftPanel \"nitrous\""));

    // The hero stands while the line is typed, however the stick is pushed.
    const float x = hero.GetPosition().x;
    // "Hello." needs 27 frames: 15 for the quarter-second wait and 2 for each of its 6 characters.
    // Forty frames therefore leave it whole, which the Jump below needs in order to go on to the
    // next line.
    Play({{40, 0, 1.0f}});
    EXPECT_EQ(Shown(), "Hello.");
    // Exact equality is meant: the pushed stick must not move the hero even by a rounding step.
    EXPECT_EQ(hero.GetPosition().x, x);
    hxUiKit::Value name;
    Kit().CallOut(kPanel, "GetNameString", {}, &name);
    EXPECT_EQ(name.text, "Nitrous");

    Play({{1, kJump}});
    EXPECT_EQ(Shown(), "") << "the next line starts hidden";
    EXPECT_LT(FramesUntilShown("Goodbye."), 400);
    // FramesUntilShown has released the pad, so this is a fresh press on a whole last line, and it
    // ends the conversation.
    Play({{1, kJump}});
    EXPECT_FALSE(Conversations().IsConversationRunning());
    EXPECT_FALSE(app->IsGamePaused());
    EXPECT_NE(PlainSoundChannel(ConversationManager::kCloseSound).first, -1);
    EXPECT_EQ(Kit().CountCalls(std::string("Destroy ") + kPanel), 1u);
    Frame();
    EXPECT_EQ(app->GetInputFocus(), VexaroonApp::kFocusGameplay) << "gameplay has the input from the next frame";
    // The same push of the stick as before now moves the hero, which shows that the earlier
    // standstill came from the conversation.
    Play({{20, 0, 1.0f}});
    EXPECT_GT(hero.GetPosition().x, x);
}

TEST_F(ConversationManagerTest, AStartIsRefusedWhileOneRunsWhileThePlayerIsDeadAndWithoutAPlayer)
{
    StartWith(kTwoLines);
    ASSERT_TRUE(Start());
    // After 15 frames of waiting, 5 more type about two characters. The line is left half typed,
    // so a second start that began it anew would change the shown text.
    Frame(20);
    const std::string shown = Shown();
    // Clears the calls of the first start, so that the count of Invoke below belongs to the
    // refused one alone.
    Kit().ClearCalls();
    EXPECT_FALSE(Start());
    EXPECT_EQ(Kit().CountCalls("Invoke"), 0u);
    EXPECT_EQ(Shown(), shown);
    // The running conversation has to end first, or the next refusals would only repeat the case
    // above.
    Conversations().EndConversation();
    Frame();

    PlayerCharacter& hero = *GetPlayerCharacter();
    // The charge is set low first so that a damage of 1 is enough to kill. The ASSERT on IsDead
    // guards this setup.
    hero.GetExplosionMeter()->SetCharge(-70.0f);
    hero.TakeDamage(1.0f, PlayerCharacter::kDamageOther, hero.GetPosition());
    ASSERT_TRUE(hero.IsDead());
    EXPECT_FALSE(Start());
    EXPECT_FALSE(app->IsGamePaused());

    // The purge takes the destroyed hero out of the object manager, so this case has no player at
    // all, where the one before had a dead one.
    LevelManagers::DestroyPlayer();
    Objects().PurgeDeadObjects();
    ASSERT_EQ(GetPlayerCharacter(), nullptr);
    EXPECT_FALSE(Start());
    EXPECT_FALSE(app->IsGamePaused());
}

TEST_F(ConversationManagerTest, AConversationWhosePlayerWentStillEnds)
{
    StartWith(kTwoLines);
    ASSERT_TRUE(Start());
    // The hero goes after the conversation has started. Typing, Jump and the final unpausing must
    // all work without a player.
    LevelManagers::DestroyPlayer();
    Objects().PurgeDeadObjects();
    for (const auto& [key, text] : kTwoLines) {
        EXPECT_LT(FramesUntilShown(text), 400);
        Play({{1, kJump}});
    }
    EXPECT_FALSE(Conversations().IsConversationRunning());
    EXPECT_FALSE(app->IsGamePaused());
}

TEST_F(ConversationManagerTest, ALineIsTypedInRealTimeAQuarterAsLongWithJumpHeldAndNeverSkipped)
{
    // Sixty characters, a round number for the frame counts in the table below.
    const std::string line = std::string(59, 'a') + ".";
    StartWith({{"cLONG", line}});
    struct Case {
        const char* what;
        std::uint16_t buttons;
        int frames;
    };
    // A quarter of a second's wait, then 2/60 s a character, or 0.5/60 s with Jump held.
    const Case cases[] = {{"typed", 0, 135}, {"with Jump held", kJump, 45}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Start()) << c.what;
        EXPECT_EQ(FramesUntilShown(line, c.buttons), c.frames) << c.what;
        EXPECT_EQ(app->GetGameFrameTime(), 0.0f) << "game time stands";
        // Without this the next start would be refused, since one conversation is still running.
        Conversations().EndConversation();
        Frame();
    }

    ASSERT_TRUE(Start());
    // Thirty frames are 15 of waiting and 15 of typing, so about 7 of the 60 characters are out
    // when Jump is pressed.
    Frame(30);
    const std::string typed = Shown();
    Play({{1, kJump}});
    EXPECT_TRUE(Conversations().IsConversationRunning());
    EXPECT_LT(Shown().size(), line.size()) << "a press while typing does not skip the line";
    // What was typed before the press must be a true beginning of the line.
    EXPECT_EQ(line.compare(0, typed.size(), typed), 0);
}

TEST_F(ConversationManagerTest, ThePanelBreaksALineBeforeAWordThatDoesNotFitButNeverTestsALoneWord)
{
    const Texts texts = {{"cWORD", "Supercalifragilistic"}, {"cWORDS", "alpha beta gamma delta"}};
    StartWith(texts);
    // Plays a panel on which every word fits except "gamma". The arguments are the text laid out
    // so far and the next word. The count is checked before the second argument is read, as other
    // calls come through here too.
    Kit().SetAnswerer([](hxUiKit::FakeView&, const char* path, const hxUiKit::Value* arguments, std::uint32_t count,
                         hxUiKit::Value* result) {
        if (std::string(path) == "_root.WillTextFit" && count == 2)
            *result = hxUiKit::Value::Bool(arguments[1].text != "gamma");
        return true;
    });
    const std::string test = std::string("Invoke ") + kPanel + " _root.WillTextFit ";
    ASSERT_TRUE(Start());
    // A line of one word has nothing before it to break from, so the panel is not asked.
    EXPECT_EQ(Kit().CountCalls(test), 0u);
    EXPECT_LT(FramesUntilShown("Supercalifragilistic"), 400);

    Play({{1, kJump}});
    // Four words make three questions, as the first word is not tested. All three have been asked
    // one frame after the press, so the breaks are settled before the line is typed and no word
    // jumps to a new row halfway.
    EXPECT_EQ(Kit().CountCalls(test), 3u);
    EXPECT_TRUE(Kit().WasCalled(test + "\"alpha \" \"beta\""));
    EXPECT_TRUE(Kit().WasCalled(test + "\"alpha beta \" \"gamma\""));
    // The break takes the place of the space after "beta", and the rows already laid out are
    // passed along with the new one.
    EXPECT_TRUE(Kit().WasCalled(test + "\"alpha beta\ngamma \" \"delta\""));
    EXPECT_LT(FramesUntilShown("alpha beta\ngamma delta"), 400);
}

TEST_F(ConversationManagerTest, AccentedTextIsShownAWholeLetterAtATime)
{
    const std::string line = "Ça va? Élan, café, naïve über 日本 ok";
    StartWith({{"cACCENTS", line}});
    ASSERT_TRUE(Start());
    std::size_t previous = 0;
    int frames = 0;
    for (std::string shown = Shown(); shown != line && frames < 400; shown = Shown()) {
        ASSERT_EQ(line.compare(0, shown.size(), shown), 0) << shown;
        // In UTF-8 a byte of the form 10xxxxxx continues a letter. "Ç" is C3 87: a cut after C3
        // would leave 87 as the next byte, and 87 & C0 is 80. The prefix check above comes first,
        // since it makes shown shorter than line and the index valid.
        ASSERT_NE(static_cast<unsigned char>(line[shown.size()]) & 0xC0, 0x80) << "cut inside a letter: " << shown;
        ASSERT_GE(shown.size(), previous);
        previous = shown.size();
        Frame();
        ++frames;
    }
    EXPECT_LT(frames, 400);
}

TEST_F(ConversationManagerTest, AnUnknownConversationShowsItsErrorLine)
{
    StartWith(kTwoLines);
    // The start succeeds even so: the error line is played as a conversation of its own.
    ASSERT_TRUE(Conversations().StartConversation("nobody", "1"));
    EXPECT_TRUE(Logged("ERROR: Can't find conversation!!"));
    EXPECT_LT(FramesUntilShown("Conversation not found!"), 400);
    hxUiKit::Value name;
    Kit().CallOut(kPanel, "GetNameString", {}, &name);
    EXPECT_EQ(name.text, "Error: ");
}

TEST_F(ConversationManagerTest, WithoutItsPanelMovieNoConversationStarts)
{
    // The real kit is chosen without UseBuiltPanels, so there is no panel movie for it to load.
    UseRealUiKit();
    StartWith(kTwoLines);
    EXPECT_FALSE(Start());
    EXPECT_TRUE(Logged("ERROR!  No conversation panel movie: the conversation talk 1 does not start"));
    // A refused start must leave nothing behind: a pause or a change of focus would hold the game
    // with no conversation there to end it.
    EXPECT_FALSE(Conversations().IsConversationRunning());
    EXPECT_FALSE(app->IsGamePaused());
    EXPECT_EQ(app->GetInputFocus(), VexaroonApp::kFocusGameplay);
    EXPECT_EQ(PlainSoundChannel(ConversationManager::kOpenSound).first, -1);
}

TEST_F(ConversationManagerTest, TheBuiltPanelShowsTheSpeakerAndBreaksTheLineToItsWidth)
{
    const std::string line = "The power boxes have gone dark all over the district, and the gates with them. "
                             "Take the charge on the far side.";
    UseBuiltPanels();
    StartWith({{"cLONG", line}});
    ASSERT_TRUE(Start());
    hxFlashUI::FUIPlayer& player = *app->GetFlashPlayer();
    ASSERT_FALSE(player.GetMovies().empty());
    // The conversation's panel is the movie started last, so it is at the back of the list.
    hxFlashUI::FUIMovie* panel = player.GetMovies().back();
    auto text = [&](const char* path) {
        const char* value = nullptr;
        player.GetActionScriptInterface()->GetVariableString(panel, &value, path);
        return std::string(value != nullptr ? value : "");
    };
    // The line has 111 characters, so it is whole after 15 + 222 = 237 frames. A break replaces a
    // space and adds no character.
    Frame(400);
    EXPECT_EQ(text("left.name._text"), "Nitrous");
    EXPECT_EQ(text("left.portrait._text"), "nitrous");
    std::string shown = text("left.line._text");
    EXPECT_NE(shown.find('\n'), std::string::npos) << "broken to the panel's width";
    // Turning the breaks back into spaces must restore the line exactly, so no word may be lost,
    // doubled or split.
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    EXPECT_EQ(shown, line);
}

} // namespace
} // namespace hxTest
