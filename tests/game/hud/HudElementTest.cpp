// The HUD element base: scale and placement by the HUD size, the size cycle, the collectables
// counter and the message panel.
#include "Characters/Player/PlayerCharacter.h"
#include "HudFixture.h"
#include "UI/Hud/CollectablesCounter.h"
#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"
#include "hxflashui/Movie/FUIMovie.h"

#include <memory>

namespace hxTest {
namespace {

// Builds HUD elements directly on the headless game and checks them two ways: by the state of
// their movie and by the calls the fake kit recorded as text. The HUD size is a global index, read
// when an element is created and stepped by CycleHUDScale, so the fixture puts it back after each
// test. The recorded calls pile up, so a test clears them before the step it wants to judge.
constexpr const char* kCounter = "hud_collectables.ffx";

class HudElementTest : public HudFixture {
public:
    int OnScaleChange(std::uint32_t, std::uintptr_t, std::uintptr_t)
    {
        ++scaleMessages;
        return 0;
    }

protected:
    void TearDown() override
    {
        // The index is a global that outlives the fixture; without this a test that ends on
        // another size would pass it on to the next one.
        gHUDScaleIndex = 2;
        HudFixture::TearDown();
    }

    int scaleMessages = 0;
};

TEST_F(HudElementTest, TheHudSizeScalesTheMovieAboutTheScreenCentre)
{
    struct Case {
        int index;
        float scale, x, y;
    };
    // The offset keeps the point (640, 360) in place: x is -(scale - 1) * 640 and y is -(scale -
    // 1) * 360. For 1.03 that gives -19.2 and -10.8.
    for (const Case c : {Case{0, 1.0f, 0.0f, 0.0f}, Case{1, 1.03f, -19.2f, -10.8f}, Case{2, 1.06f, -38.4f, -21.6f},
                         Case{3, 1.12f, -76.8f, -43.2f}}) {
        gHUDScaleIndex = c.index;
        CollectablesCounter counter;
        hxFlashUI::FUIDisplayObject* root = counter.GetMovie()->GetRoot();
        EXPECT_NEAR(root->GetScale().x, c.scale, 1e-4f) << "index " << c.index;
        EXPECT_NEAR(root->GetScale().y, c.scale, 1e-4f) << "index " << c.index;
        EXPECT_NEAR(root->GetPosition().x, c.x, 1e-3f) << "index " << c.index;
        EXPECT_NEAR(root->GetPosition().y, c.y, 1e-3f) << "index " << c.index;
        EXPECT_EQ(counter.GetMovie()->GetViewport(), app->GetFlashViewportHigh());
    }
}

TEST_F(HudElementTest, CyclingNeedsAHeroAndComesBackAfterFourSteps)
{
    MessageHub::GetInstance().Subscribe(CRC32String("PlayerHUDElementScaleChange"), this,
                                        &HudElementTest::OnScaleChange);
    gHUDScaleIndex = 1;
    CycleHUDScale();
    EXPECT_EQ(gHUDScaleIndex, 1) << "no hero, no change";
    EXPECT_EQ(scaleMessages, 0);

    Objects().CreateObjectByName(PlayerCharacter::sClassName, PlayerCharacter::kObjectName, 0);
    EXPECT_NE(GetPlayerCharacter(), nullptr);
    // Starting from 1, the index counts up to 3 and wraps to 0, with one message sent for each
    // step.
    for (const int expected : {2, 3, 0, 1}) {
        CycleHUDScale();
        EXPECT_EQ(gHUDScaleIndex, expected);
    }
    EXPECT_EQ(scaleMessages, 4);
    // The subscription holds a pointer to the fixture, so it has to end before the fixture does.
    // The checks above are EXPECTs, which carry on after a failure and so still reach this call.
    MessageHub::GetInstance().Unsubscribe(CRC32String("PlayerHUDElementScaleChange"), this,
                                          &HudElementTest::OnScaleChange);
}

TEST_F(HudElementTest, CounterSendsCoinsAsTextAndReloadSendsTheLastOnes)
{
    CollectablesCounter counter;
    counter.SetCoins(0);
    EXPECT_TRUE(Invoked(kCounter, "SetNumPickups \"0\""));
    counter.SetCoins(7);
    // Found sparkules count once per id: 11, 12 and 11 again make 2. They go into the level's
    // progress, not the counter, so the reload has to fetch the number from there.
    app->GetLevelProgress()->AddSparkuleFound(11);
    app->GetLevelProgress()->AddSparkuleFound(12);
    app->GetLevelProgress()->AddSparkuleFound(11);
    // SetCoins(7) has already sent "7", so the old record must go before the reload can be seen to
    // send it again.
    Kit().ClearCalls();
    counter.Reload();
    EXPECT_TRUE(Kit().WasCalled(std::string("Destroy ") + kCounter));
    EXPECT_TRUE(Invoked(kCounter, "SetNumPickups \"7\""));
    EXPECT_TRUE(Invoked(kCounter, "SetNumSparkules 2"));
}

TEST_F(HudElementTest, PanelShowsOnCreationAndHidesWhenDeleted)
{
    auto panel = std::make_unique<HUDMessagePanel>();
    hxFlashUI::FUIMovie* movie = panel->GetMovie();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetVisible(), 1);
    panel->SetVisible(false);
    EXPECT_EQ(movie->GetVisible(), 0);
    EXPECT_FALSE(panel->IsVisible());
    panel->Reload();
    EXPECT_TRUE(panel->IsVisible()) << "a reload shows the movie's default";
    Kit().ClearCalls();
    panel.reset();
    EXPECT_TRUE(Kit().WasCalled("Destroy pc_hud_messages.ffx"));
}

TEST_F(HudElementTest, UnloadingWithoutAMovieDoesNothing)
{
    // The movie must be marked missing before the counter is built, since the constructor already
    // tries to load it. The coins are still stored, and nothing is invoked.
    Kit().SetMissing(kCounter);
    CollectablesCounter counter;
    EXPECT_EQ(counter.GetMovie(), nullptr);
    counter.SetCoins(3);
    counter.Unload();
    counter.Reload();
    EXPECT_EQ(counter.GetCoins(), 3);
    EXPECT_EQ(Kit().CountCalls("Invoke "), 0u);
}

} // namespace
} // namespace hxTest
