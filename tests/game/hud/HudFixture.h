#pragma once

#include "GameFixture.h"
#include "UI/VexaroonFlashPlayer.h"
#include "platform/uikit/fake/FakeKit.h"

#include <string>

namespace hxTest {

// The headless game with the fake kit, for HUD elements made and driven by the test.
class HudFixture : public GameFixture {
protected:
    void SetUp() override { StartGame(); }
    hxUiKit::FakeKit& Kit() { return static_cast<hxUiKit::FakeKit&>(app->GetFlashPlayer()->GetKit()); }
    // How often the movie's root was asked to run the method, with any arguments.
    std::size_t Invokes(const std::string& movie, const std::string& method)
    {
        return Kit().CountCalls("Invoke " + movie + " " + method + " ");
    }
    bool Invoked(const std::string& movie, const std::string& callWithArguments)
    {
        return Kit().WasCalled("Invoke " + movie + " " + callWithArguments);
    }
};

} // namespace hxTest
