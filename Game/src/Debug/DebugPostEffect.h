#pragma once

#include <cstdint>

class Effect;
class ViewportBase;
namespace hxGame {
class VarDirectory;
}

// A developer aid that can put an inspection effect in place of the scene viewport's post effect and
// switch its technique. The states record the normal post effect here so it can be put back.
class DebugPostEffect {
public:
    static constexpr const char* kEffectFile = "postdebugshaders.kfx";
    static constexpr std::uint32_t kModeCount = 2;

    DebugPostEffect() = default;
    ~DebugPostEffect();
    DebugPostEffect(const DebugPostEffect&) = delete;
    DebugPostEffect& operator=(const DebugPostEffect&) = delete;

    // Loads the debug effect; a missing file is only logged.
    void Create(ViewportBase* sceneViewport);
    // Takes the debug effect off the viewport (back to the normal one, or none), then frees it.
    void Release(ViewportBase* sceneViewport);
    void SetNormalPostEffect(Effect* effect) { mNormalEffect = effect; }
    // Applies the switches when they changed.
    void Update(ViewportBase* sceneViewport);
    // The page "Debug PostEffects" with the two switches.
    void RegisterDebugVariables(hxGame::VarDirectory& directory);

    void SetActive(bool active) { mActive = active; }
    void SetMode(std::uint32_t mode) { mMode = mode; }
    Effect* GetDebugEffect() const { return mDebugEffect; }

private:
    void FreeEffect();

    Effect* mDebugEffect = nullptr;
    Effect* mNormalEffect = nullptr; // not owned
    bool mActive = false;
    bool mAppliedActive = false;
    bool mShown = false; // the viewport is on the debug effect
    std::uint32_t mMode = 0;
    std::uint32_t mAppliedMode = 0;
};
