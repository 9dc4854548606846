#pragma once

#include "hxcore/Hash.h"
#include "hxdisplay/DisplayDevice/LightState.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Renderer/RenderQueue.h"
#include "hxrender/Renderer/ViewportBase.h"

#include <memory>
#include <vector>

class Camera;
class DisplayDevice;
class EffectPass;
class Material;
class VertexBuffer;

// One layer of the frame: a camera, a queue, lights, an optional depth clear and post effect.
class Viewport : public ViewportBase {
public:
    // Hashed once: the renderer checks it on every fragment it is given.
    static constexpr std::uint32_t kTypeId = CRC32String("Viewport");

    Viewport(DisplayDevice* device, std::uint8_t priority, std::uint32_t lightCount, std::uint32_t queueCapacity);
    ~Viewport() override;
    Viewport(const Viewport&) = delete;
    Viewport& operator=(const Viewport&) = delete;

    std::uint8_t GetPriority() const override { return mPriority; }
    void SetPriority(std::uint8_t priority) override { mPriority = priority; }
    void SetPostEffect(Effect* effect) override;
    Effect* GetPostEffect() const { return mPostEffect; }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Begin() override { mQueue.Clear(); }
    void Render() override;
    void SetOwned(std::uint32_t owned) override { mOwned = owned; }
    std::uint32_t IsOwned() const override { return mOwned; }

    void SetCamera(Camera* camera) { mCamera = camera; }
    Camera* GetCamera() const { return mCamera; }
    void SetClearDepth(std::uint8_t clear) { mClearDepth = clear; }
    std::uint8_t GetClearDepth() const { return mClearDepth; }
    std::uint32_t GetFragmentCount() const { return mQueue.GetCount(); }
    const RenderQueue& GetQueue() const { return mQueue; }
    const hxRender::Fragment& GetLightVolumes() const { return mLightVolumes; }

    const RenderQueueEntry* AddFragment(hxRender::Fragment* fragment, const Matrix44& world)
    {
        return mQueue.Insert(fragment, world);
    }
    std::uint32_t GetLightCount() const { return mLightCount; }
    void SetLightState(std::uint32_t index, const LightState& light);
    LightState* GetLightState(std::uint32_t index);

private:
    // Sets the ambient light on the device and fills the light volumes; answers their vertex count.
    std::uint32_t UpdateLights();
    void BuildLightVolumes();
    void SetCameraTransforms();
    void SetLightingTransforms(std::uint32_t lightingMode);
    void DrawPostQuad(std::uint32_t pass);
    // Draws pass index after index with each fragment's own effect until an index draws nothing or no
    // effect in the queue has the next one.
    void DrawQueue();
    // Draws one pass of the queue; more tells whether an effect met has a later pass.
    std::uint32_t DrawQueuePass(std::uint32_t pass, bool& more);
    void DrawQueueForPostEffect();
    bool PassesTagTest(const Material* m) const;
    void SetBones(const hxRender::Fragment* fragment);
    void SetBonePalette(const Matrix44* palette);

    std::uint32_t mLightCount;
    DisplayDevice* mDevice;
    Camera* mCamera = nullptr;
    std::uint32_t mOwned = 0;
    RenderQueue mQueue;
    std::uint8_t mPriority;
    std::uint8_t mClearDepth = 0;
    Effect* mPostEffect = nullptr;
    hxRender::Fragment mPostQuad;
    EffectPass* mCurrentPass = nullptr;
    std::vector<LightState> mLights;
    hxRender::Fragment mLightVolumes;
    std::unique_ptr<Material> mLightVolumeMaterial;
};
