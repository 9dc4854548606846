// The demo data's bubble and letterbox movies through the real kit: the bubbles show over a figure
// and a help point, and the letterbox fades out and reports its end by itself.
#include "StoryFixture.h"

#include "Objects/MapObjects/NPCharacter.h"
#include "Objects/Triggers/HelpTextTrigger.h"
#include "Objects/Triggers/LetterboxTrigger.h"
#include "UI/Hud/ExplosionMeter.h"

#include <fstream>
#include <iterator>

namespace hxTest {
namespace {

class StoryMoviesTest : public StoryFixture {
protected:
    void SetUp() override
    {
        UseRealUiKit();
        StartLevel(R"(type test_figure NPCharacter RadiusRange=3
type test_help HelpTextTrigger RadiusRange=3)");
        // The objects below load them as they are made.
        for (const char* movie : {NPCharacter::kBubbleMovie, HelpTextTrigger::kBubbleMovie, LetterboxTrigger::kMovie}) {
            std::ifstream built(std::string(HX_DEMO_DATA "/flashfx/") + movie, std::ios::binary);
            mTestLevelDir->Write(std::string("flashfx/") + movie,
                                 std::vector<std::uint8_t>(std::istreambuf_iterator<char>(built), {}));
        }
        PutHero(0.0f);
    }
};

TEST_F(StoryMoviesTest, TheBubblesShowOverAFigureAndAHelpPoint)
{
    const NPCharacter& figure = Make<NPCharacter>("test_figure", "figure");
    const HelpTextTrigger& help = Make<HelpTextTrigger>("test_help", "help");
    Frame(3);
    EXPECT_TRUE(figure.IsBubbleShown());
    EXPECT_TRUE(help.IsBubbleShown());
    EXPECT_FALSE(Logged("Error: movie"));
}

TEST_F(StoryMoviesTest, TheLetterboxFadesOutAndEndsByItself)
{
    const LetterboxTrigger& bars = Make<LetterboxTrigger>("LetterboxTrigger", "bars");
    Frame();
    ASSERT_EQ(app->IsLetterboxActive(), 1);
    EXPECT_FALSE(Hero().GetExplosionMeter()->IsVisible());
    // Half a second of sliding away.
    Frame(45);
    EXPECT_FALSE(bars.IsActive());
    EXPECT_EQ(app->IsLetterboxActive(), 0);
    EXPECT_EQ(app->GetInputFocus(), VexaroonApp::kFocusGameplay);
    EXPECT_TRUE(Hero().GetExplosionMeter()->IsVisible());
    EXPECT_FALSE(Logged("Error: movie"));
}

} // namespace
} // namespace hxTest
