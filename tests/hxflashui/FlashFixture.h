/*
 * Gives the movie tests a scratch "host" folder, the "flashfx" resource handler and, on request, a
 * player over the real Lua kit or the recording fake. Tests write their containers first and then
 * ask for a player, which the fixture owns. TearDown shuts the player down and destroys it before
 * the handler and the folder go. A derived fixture must therefore release its movies and
 * definitions before it calls the base TearDown.
 */
#pragma once

#include "RecordingApp.h"
#include "ScratchDir.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxflashui/Player/FUIPlayer.h"
#include "hxflashui/Resource/FlashFXResource.h"
#include "platform/uikit/fake/FakeKit.h"
#include "platform/uikit/lua/LuaKit.h"
#include "tools/ffx/FfxWriter.h"

#include <gtest/gtest.h>

namespace hxTest {

// Movie containers written to a scratch "host" folder and a player over the kit a test asks for.
class FlashFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileManager::GetInstance().SetDeviceRoot("host", mDir.Name().c_str());
        RegisterFlashResourceHandler();
    }
    void TearDown() override
    {
        if (mpPlayer)
            mpPlayer->Shutdown();
        mpPlayer.reset();
        UnregisterFlashResourceHandler();
        FileManager::GetInstance().SetDeviceRoot("host", "");
    }

    static std::vector<std::uint8_t> Movie(const std::string& source)
    {
        hxUiKit::MovieData data;
        data.source = source;
        return data.Write();
    }
    void WriteContainer(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        mDir.Write("flashfx/" + name, bytes);
    }
    void WriteMovie(const std::string& name, const std::string& source,
                    const std::vector<hxTools::FfxEntry>& entries = {})
    {
        WriteContainer(name, hxTools::WriteFfx(Movie(source), entries));
    }
    hxFlashUI::FUIPlayer& LuaPlayer() { return Player(std::make_unique<hxUiKit::LuaKit>()); }
    hxUiKit::FakeKit& FakePlayer()
    {
        // The player owns the kit, so this reference is good only as long as that player lives.
        return static_cast<hxUiKit::FakeKit&>(Player(std::make_unique<hxUiKit::FakeKit>()).GetKit());
    }
    hxFlashUI::FUIPlayer& Player(std::unique_ptr<hxUiKit::Kit> kit)
    {
        // Asking again replaces the earlier player, and references to it or its kit end there.
        mpPlayer = std::make_unique<hxFlashUI::FUIPlayer>(std::move(kit));
        mpPlayer->Initialise(nullptr, nullptr, false);
        return *mpPlayer;
    }

    RecordingApp mApp;
    ScratchDir mDir;
    std::unique_ptr<hxFlashUI::FUIPlayer> mpPlayer;
};

} // namespace hxTest
