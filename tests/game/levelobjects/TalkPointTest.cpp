// Figures and help points: the bubble while the hero is near and on screen, the help button starting
// the conversation, the shared bubble movie, and Dr. Nitrous leaving the story.
#include "StoryFixture.h"

#include "Objects/MapObjects/NPCharacter.h"
#include "Objects/Triggers/HelpTextTrigger.h"

namespace hxTest {
namespace {

// A figure and a help point, each described by an object type of the level.
struct Kind {
    const char* type;
    const char* movie;
    // How far across from the hero it stands exactly at its radius: a figure stands a unit deeper.
    float atRadius;
};
constexpr Kind kKinds[] = {{"test_figure", NPCharacter::kBubbleMovie, 0.75f},
                           {"test_help", HelpTextTrigger::kBubbleMovie, 1.25f}};

constexpr char kTypes[] = R"(type test_figure NPCharacter RadiusRange=1.25 RoomName=rodar_01_story HelpId=nitrous
type test_help HelpTextTrigger RadiusRange=1.25 RoomName=rodar_01_story HelpId=help1
type test_far_figure NPCharacter RadiusRange=100
type test_far_help HelpTextTrigger RadiusRange=100
type NPC_DrNitrous NPCharacter RadiusRange=3
type NPC_DrNitrous_Squall NPC_DrNitrous
type NPC_Other NPCharacter RadiusRange=3
)";

class TalkPointTest : public StoryFixture {
protected:
    void SetUp() override { StartLevel(kTypes); }
    // Beside the hero, at its height and in its own depth.
    Actor& Place(const char* type, const char* name, float dx)
    {
        Actor& made = Make<Actor>(type, name);
        PutHero(0.0f);
        made.SetPosition(Vector3(dx, Hero().GetPosition().y, made.GetPosition().z));
        made.PushTransformToBody();
        return made;
    }
    bool BubbleShown(const char* name)
    {
        if (const auto* figure = Find<NPCharacter>(name))
            return figure->IsBubbleShown();
        return Get<HelpTextTrigger>(name).IsBubbleShown();
    }
    bool InRange(const char* name)
    {
        if (const auto* figure = Find<NPCharacter>(name))
            return figure->IsPlayerInRange();
        return Get<HelpTextTrigger>(name).IsPlayerInRange();
    }
};

TEST_F(TalkPointTest, OnlyAHeroNearerThanTheRadiusSeesTheBubbleAndStartsTheConversation)
{
    for (const Kind& kind : kKinds)
        for (const bool near : {false, true}) {
            const float dx = near ? 0.5f : kind.atRadius;
            Place(kind.type, "spot", dx);
            Frame();
            EXPECT_EQ(InRange("spot"), near) << kind.type << " at " << dx;
            EXPECT_EQ(BubbleShown("spot"), near) << kind.type << " at " << dx;
            const std::size_t before = Starts();
            // Held for a while: one press.
            Play({{10, kPadX}});
            EXPECT_EQ(Starts() - before, near ? 1u : 0u) << kind.type << " at " << dx;
            Get<ConversationManager>(ConversationManager::kObjectName).EndConversation();
            Objects().DestroyObjectByName("spot");
            Frame();
        }
}

TEST_F(TalkPointTest, ABubbleOffTheScreensSideIsHidden)
{
    for (const char* type : {"test_far_figure", "test_far_help"})
        for (float x : {-40.0f, 0.0f, 40.0f}) {
            Place(type, "spot", x);
            // The first frame's projection is the camera's before it has found the hero.
            Frame(2);
            EXPECT_TRUE(InRange("spot"));
            EXPECT_EQ(BubbleShown("spot"), x == 0.0f) << type << " at " << x;
            Objects().DestroyObjectByName("spot");
        }
}

TEST_F(TalkPointTest, TheBubbleMovieIsLoadedByTheFirstAndReleasedByTheLastOfItsUsers)
{
    for (const Kind& kind : kKinds) {
        const std::string load = std::string("Load ") + kind.movie;
        const std::string release = std::string("Release ") + kind.movie;
        for (const char* name : {"a", "b", "c"})
            Place(kind.type, name, 0.0f);
        EXPECT_EQ(Calls(load), 1u) << kind.type;
        EXPECT_EQ(Calls(std::string("Create ") + kind.movie), 3u) << kind.type;
        for (const char* name : {"a", "b"})
            Get<Actor>(name).SetActive(0);
        EXPECT_EQ(Calls(release), 0u) << kind.type;
        Get<Actor>("c").SetActive(0);
        EXPECT_EQ(Calls(release), 1u) << kind.type;
        for (const char* name : {"a", "b", "c"})
            Objects().DestroyObjectByName(name);
    }
}

TEST_F(TalkPointTest, ABubbleMovieThatDidNotLoadShowsNothingAndIsStillGivenBack)
{
    for (const Kind& kind : kKinds) {
        Kit().SetMissing(kind.movie);
        Actor& spot = Place(kind.type, "spot", 0.5f);
        Frame();
        EXPECT_TRUE(InRange("spot"));
        EXPECT_FALSE(BubbleShown("spot"));
        // Released by its last user, the definition is loaded again by the next.
        spot.SetActive(0);
        spot.SetActive(1);
        EXPECT_EQ(Calls(std::string("Missing ") + kind.movie), 2u) << kind.type;
        Objects().DestroyObjectByName("spot");
    }
}

TEST_F(TalkPointTest, WithoutTheHeroOrTheConversationManagerNothingStarts)
{
    for (const Kind& kind : kKinds) {
        Place(kind.type, "spot", 0.5f);
        Objects().DestroyObjectByName(ConversationManager::kObjectName);
        Frame();
        Play({{2, kPadX}});
        EXPECT_TRUE(InRange("spot"));
        EXPECT_EQ(Starts(), 0u);
        Objects().DestroyObjectByName(PlayerCharacter::kObjectName);
        Frame(2);
        EXPECT_FALSE(InRange("spot")) << kind.type;
        EXPECT_FALSE(BubbleShown("spot")) << kind.type;
        TearDown();
        SetUp();
    }
}

TEST_F(TalkPointTest, DrNitrousLeavesACompletedLevel)
{
    CompleteCurrentLevel();
    struct Case {
        const char* type;
        bool stays;
    };
    for (const Case& c : {Case{"NPC_DrNitrous", false}, Case{"NPC_DrNitrous_Squall", false}, Case{"NPC_Other", true}}) {
        Place(c.type, "figure", 0.5f);
        Frame(2);
        const NPCharacter& figure = Get<NPCharacter>("figure");
        EXPECT_EQ(figure.IsActive() != 0, c.stays) << c.type;
        EXPECT_EQ(figure.IsBubbleShown(), c.stays) << c.type;
        Objects().DestroyObjectByName("figure");
    }
}

} // namespace
} // namespace hxTest
