// The demo data's loading screen, played through the real kit as the game plays it.
#include "FlashFixture.h"

#include "hxflashui/Player/FUIActionScriptInterface.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace hxTest {
namespace {

// Sixty frames at 30 fps: frame 60 begins 59 steps, 118 game frames, after the first.
TEST(LoadingMovieTest, ShowsItsTextsAndReportsTheEndOnItsLastFrame)
{
    RecordingApp app;
    ScratchDir dir;
    std::ifstream built(HX_DEMO_DATA "/flashfx/loading_01.ffx", std::ios::binary);
    // If the built movie cannot be opened, the iterators yield no bytes and an empty container is
    // written. The IsLoaded check below then reports it.
    dir.Write("flashfx/loading_01.ffx", std::vector<std::uint8_t>(std::istreambuf_iterator<char>(built), {}));
    FileManager::GetInstance().SetDeviceRoot("host", dir.Name().c_str());
    RegisterFlashResourceHandler();
    {
        // The player lives in a block of its own so that it is destroyed before the resource
        // handler is unregistered and the "host" folder is unset.
        hxFlashUI::FUIPlayer player(std::make_unique<hxUiKit::LuaKit>());
        player.Initialise(nullptr, nullptr, false);
        struct Finished : hxFlashUI::FUIActionScriptListener {
            int calls = 0;
            const hxFlashUI::FUIValue* OnCall(hxFlashUI::FUIMovie*, const char* method, const hxFlashUI::FUIValue*,
                                              std::uint32_t) override
            {
                // Only the end report is counted, and returning null gives the movie no answer.
                calls += std::strcmp(method, "Loading_Finished") == 0 ? 1 : 0;
                return nullptr;
            }
        } finished;
        player.AddListener(&finished);
        hxFlashUI::FUIMovieDef* def = player.LoadMovie("loading_01.ffx");
        ASSERT_TRUE(def->IsLoaded()) << app.All();
        std::uint32_t id = 0;
        hxFlashUI::FUIMovie* movie = player.CreateMovie(def, &id, nullptr, false);
        ASSERT_NE(movie, nullptr);
        hxFlashUI::FUIValue texts[2];
        texts[0].SetWideString(u"Loading");
        texts[1].SetWideString(u"Dash through walls");
        ASSERT_NE(player.GetActionScriptInterface()->Invoke(movie, "SetLoadingText", texts, 2), nullptr);
        const char* help = nullptr;
        ASSERT_EQ(player.GetActionScriptInterface()->GetVariableString(movie, &help, "help._text"), 1);
        EXPECT_STREQ(help, "Dash through walls");

        // A whole second passes before Play and must not count. Otherwise the frame numbers below
        // would be off by thirty movie frames.
        player.Advance(1.0f);
        EXPECT_EQ(finished.calls, 0) << "stopped until attached";
        movie->Play();
        // 117 game frames make 58.5 movie steps, so the movie is still on frame 59. The single
        // advance after the loop completes step 59 and brings up frame 60.
        for (int frame = 0; frame < 117; ++frame)
            player.Advance(1.0f / 60.0f);
        EXPECT_EQ(finished.calls, 0);
        player.Advance(1.0f / 60.0f);
        EXPECT_EQ(finished.calls, 1);
        EXPECT_EQ(movie->IsFinished(), 1);
        player.Advance(1.0f);
        EXPECT_EQ(finished.calls, 1) << "it stops on its last frame";
        // The listener is a local declared after the player and is destroyed before it, so it has
        // to leave the player's list first.
        player.RemoveListener(&finished);
        player.DestroyMovie(movie);
        player.ReleaseMovie(def);
    }
    UnregisterFlashResourceHandler();
    FileManager::GetInstance().SetDeviceRoot("host", "");
}

} // namespace
} // namespace hxTest
