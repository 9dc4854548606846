#pragma once

#include "hxrender/Renderer/ViewportBase.h"

namespace hxFlashUI {
class FUIPlayer;
}

// A renderer layer that draws the movies attached to it, in the player's movie order.
class FUIViewport : public ViewportBase {
public:
    static FUIViewport* Create(std::uint8_t priority, hxFlashUI::FUIPlayer* player);
    static void Destroy(FUIViewport* viewport) { delete viewport; }

    std::uint8_t GetPriority() const override { return mPriority; }
    // A movie layer takes no post effect: a caller that tries has broken an invariant.
    void SetPostEffect(Effect* effect) override;
    std::uint32_t GetTypeId() const override;
    void Begin() override {}
    void Render() override;
    void SetPriority(std::uint8_t priority) override { mPriority = priority; }
    void SetOwned(std::uint32_t owned) override { mOwned = owned; }
    std::uint32_t IsOwned() const override { return mOwned; }

    void SetClearDepth(bool clear) { mClearDepth = clear ? 1 : 0; }
    std::uint32_t GetClearDepth() const { return mClearDepth; }
    void SetRestoreRenderStates(bool restore) { mRestoreRenderStates = restore ? 1 : 0; }
    std::uint32_t GetRestoreRenderStates() const { return mRestoreRenderStates; }
    hxFlashUI::FUIPlayer* GetPlayer() const { return mpPlayer; }

private:
    FUIViewport() = default;

    std::uint32_t mOwned = 0;
    hxFlashUI::FUIPlayer* mpPlayer = nullptr;
    std::uint8_t mPriority = 0;
    std::uint32_t mClearDepth = 0;
    std::uint32_t mRestoreRenderStates = 1;
};
