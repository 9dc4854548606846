#pragma once

#include "UI/FlashTypes.h"
#include "hxrender/Renderer/ViewportBase.h"

class VexaroonFlashPlayer;

// A renderer layer that draws the movies placed on it, in its least form: it draws nothing.
class FUIViewport : public ViewportBase {
public:
    FUIViewport(std::uint8_t priority, VexaroonFlashPlayer* player) : mPriority(priority), mpPlayer(player) {}

    std::uint8_t GetPriority() const override { return mPriority; }
    void SetPostEffect(Effect*) override {}
    std::uint32_t GetTypeId() const override;
    void Begin() override {}
    void Render() override {}
    void SetPriority(std::uint8_t priority) override { mPriority = priority; }
    void SetOwned(std::uint32_t owned) override { mOwned = owned; }
    std::uint32_t IsOwned() const override { return mOwned; }
    VexaroonFlashPlayer* GetPlayer() const { return mpPlayer; }

private:
    std::uint8_t mPriority;
    std::uint32_t mOwned = 0;
    VexaroonFlashPlayer* mpPlayer;
};

// The game's global listener: answers "GetLanguage" and switches UI input with "DisableInput" and
// "EnableInput".
class VexaroonFUIListener : public hxFlashUI::FUIActionScriptListener {
public:
    const hxFlashUI::FUIValue* OnCall(hxFlashUI::FUIMovie* movie, const char* method,
                                      const hxFlashUI::FUIValue* arguments, std::int32_t count) override;

    bool IsInputEnabled() const { return mInputEnabled; }
    void SetInputEnabled(bool enabled) { mInputEnabled = enabled; }

private:
    bool mInputEnabled = true;
    hxFlashUI::FUIValue mReply;
};
