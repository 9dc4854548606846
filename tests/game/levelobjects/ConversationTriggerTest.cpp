// The conversation zone: one conversation, a delay after the first entry, never in a completed
// level unless asked for directly.
#include "StoryFixture.h"

#include "Managers/LevelManagers.h"
#include "Objects/Triggers/ConversationTrigger.h"

#include <vector>

namespace hxTest {
namespace {

// Drives one conversation zone at x 5 through entry, countdown and start, and counts the
// conversations begun with Starts. Moving the hero to 5 enters the zone and moving him to 0 leaves
// it. Time passes either through Frame, at 60 frames a second, or through direct calls to Update
// with chosen frame lengths.
class ConversationTriggerTest : public StoryFixture {
protected:
    void StartWith(const std::string& properties)
    {
        StartLevel("object ConversationTrigger talk Position=5,0.75,0 RoomName=rodar_01_story HelpId=intro " +
                   properties);
    }
    ConversationTrigger& Talk() { return Get<ConversationTrigger>("talk"); }
};

struct CountdownCase {
    std::vector<float> frames; // the first is the entry update
    std::size_t startsIn;      // the frame that starts the conversation
};

TEST_F(ConversationTriggerTest, TheDelayCountsDownInShortFramesFromTheEntryUpdate)
{
    // With a delay of 2, four frames of 0.5 s reach it at index 3, so the entry update itself
    // counts. In the second case the 1.5 s frame is left out: 0.5 + 0.5 + 0.5 + 0.5 is reached at
    // index 4.
    for (const CountdownCase& c :
         {CountdownCase{{0.5f, 0.5f, 0.5f, 0.5f}, 3}, CountdownCase{{0.5f, 1.5f, 0.5f, 0.5f, 0.5f}, 4}}) {
        StartWith("ConversationDelay=2");
        PutHero(5.0f);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            Talk().Update(c.frames[i]);
            EXPECT_EQ(Starts(), i < c.startsIn ? 0u : 1u) << "frame " << i << " of case " << c.startsIn;
        }
        TearDown();
    }
}

TEST_F(ConversationTriggerTest, EnteringAgainStartsItOnceAtTheFirstRequestsTime)
{
    StartWith("ConversationDelay=1");
    PutHero(5.0f);
    Frame();
    PutHero(0.0f);
    Frame(20);
    PutHero(5.0f);
    Frame(20);
    EXPECT_EQ(Starts(), 0u);
    // 41 frames have run since the first entry and this makes 66, past the 60 of the delay.
    // Counted from the second entry it would be 45 and still too early.
    Frame(25);
    EXPECT_EQ(Starts(), 1u);
    // Its conversation over, the trigger is spent.
    Get<ConversationManager>(ConversationManager::kObjectName).EndConversation();
    // 70 frames at each stop outlast the 1 s delay, so a countdown begun again would show up as a
    // second start.
    for (float x : {0.0f, 5.0f, 0.0f, 5.0f}) {
        PutHero(x);
        Frame(70);
    }
    EXPECT_EQ(Starts(), 1u);
}

TEST_F(ConversationTriggerTest, InACompletedLevelOnlyARequestStartsIt)
{
    StartWith("ConversationDelay=0.5");
    CompleteCurrentLevel();
    PutHero(5.0f);
    Frame(60);
    EXPECT_FALSE(Talk().IsPending());
    EXPECT_EQ(Starts(), 0u);
    // A direct request still waits out the delay: 0.5 s is 30 frames, so nothing has started after
    // 25 and the conversation has after 35.
    Talk().RequestStart();
    Frame(25);
    EXPECT_EQ(Starts(), 0u);
    Frame(10);
    EXPECT_EQ(Starts(), 1u);
}

TEST_F(ConversationTriggerTest, WithoutAConversationManagerTheTriggerIsSpent)
{
    StartWith("ConversationDelay=0");
    Objects().DestroyObjectByName(ConversationManager::kObjectName);
    PutHero(5.0f);
    Frame();
    EXPECT_FALSE(Talk().IsPending());
    // The managers are back before the hero enters again, so a missing manager cannot be what
    // keeps the count at 0; the earlier entry used the trigger up.
    LevelManagers::Create();
    for (float x : {0.0f, 5.0f}) {
        PutHero(x);
        Frame(10);
    }
    EXPECT_EQ(Starts(), 0u);
}

} // namespace
} // namespace hxTest
