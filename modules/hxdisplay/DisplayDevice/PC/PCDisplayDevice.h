#pragma once

#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxdisplay/Shader/PC/PCShaderProgram.h"

#include <array>
#include <memory>
#include <vector>

class PCTexture;
class PCVertexBuffer;
class Timer;
union SDL_Event;

// Which graphics layer the device opens at initialisation.
enum class GpuBackend {
    Window,   // OpenGL in an SDL window: the game
    Headless, // OpenGL on a surfaceless context: pixel tests
    Null,     // records calls: logic tests, benchmarks, headless runs
};

struct DisplayMode {
    int width;
    int height;
    int refreshRate;
    int bitsPerPixel;
};

// The display device over the graphics layer. The game draws every frame into a 1280 x 720 target
// that the end of the frame scales onto the back buffer; GPU objects are released two frames late;
// display changes are announced on the message hub and carried out two frames later.
class PCDisplayDevice : public DisplayDevice {
public:
    explicit PCDisplayDevice(GpuBackend backend);
    ~PCDisplayDevice() override;

    void Initialise(void* platform, const DisplayConfig* config) override;
    void Shutdown() override;
    void ChangeDisplaySettings(const DisplayConfig* config) override;
    std::int32_t GetFrameCount() const override { return mFrameCount; }
    std::int32_t GetPendingReleaseCount() const override { return static_cast<std::int32_t>(mReleaseQueue.size()); }
    std::int32_t BeginFrame(std::uint8_t clear) override;
    void EndFrame() override;
    void ClearScreen() override;
    DisplayConfig* GetDisplayConfig() override { return mConfig.get(); }
    void Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint32_t stencil) override;

    // Null when the file is missing or refused, so the resource's fallback serves.
    Texture* LoadTexture(const char* fileName) override;
    // The .tex loader for images already in memory; null when the data is refused.
    Texture* LoadTextureFromMemory(const std::uint8_t* data, std::size_t size);
    Texture* CreateTexture(std::int32_t width, std::int32_t height, std::int32_t levels, std::int32_t format,
                           std::uint8_t dynamic) override;
    Texture* CreateRenderTarget(std::int32_t id, std::int32_t width, std::int32_t height, std::int32_t format,
                                std::int32_t depthFormat) override;
    void DestroyRenderTarget(Texture* texture) override;
    Texture* GetRenderTarget(std::int32_t id) override;
    void SetRenderTarget(Texture* texture) override;
    Texture* GetCurrentRenderTarget() override { return mCurrentTarget; }
    std::map<std::int32_t, Texture*>& GetRenderTargetMap() override { return mRenderTargets; }
    void DestroyTexture(Texture* texture) override;

    void SetShaderProgram(ShaderProgram* program) override;
    VertexBuffer* CreateVertexBuffer(const VertexDeclaration* declaration, std::int32_t count, std::uint32_t flags,
                                     const void* data) override;
    void DestroyVertexBuffer(VertexBuffer* buffer) override;
    IndexBuffer* CreateIndexBuffer(std::int32_t type, std::int32_t count) override;
    void DestroyIndexBuffer(IndexBuffer* buffer) override;

    void PushRenderStateBlock(const RenderStateBlock* block) override;
    const RenderStateBlock* PopRenderStateBlock() override;
    std::int32_t GetRenderState(std::int32_t kind) const override;
    void ResetRenderStates() override;
    void SetRenderState(std::int32_t kind, std::int32_t value) override;

    void SetTransform(std::int32_t index, const Matrix44& m) override;
    void GetTransform(Matrix44& out, std::int32_t index) const override;
    std::uint64_t GetCameraChanges() const override { return mCameraChanges; }
    void SetSkinnedBoneCount(std::int32_t count) override { mSkinnedBoneCount = count; }
    std::int32_t GetSkinnedBoneCount() const override { return mSkinnedBoneCount; }
    void SetLightState(std::uint32_t index, const LightState& light) override;
    LightState* GetLightState(std::uint32_t index) override;

    void DrawPrimitives(VertexBuffer* buffer, std::int32_t type, std::int32_t start, std::int32_t count,
                        IndexBuffer* indices) override;
    hxGpu::CheckedDevice& GetGpu() final { return *mGpu; }

    // The window: the device's own, or the one the configuration named.
    SDL_Window** GetWindowHandle() { return &mWindow; }
    // Turns events of the device's own window into hub messages; it watches SDL's queue for them.
    void WndProc(const SDL_Event& event);
    void SetGamma(float gamma);

    // Display modes of the first display (a fixed list for devices without a window).
    std::int32_t GetDisplayModeCount() const { return static_cast<std::int32_t>(mModes.size()); }
    std::int32_t GetDisplayModeName(std::int32_t index, char* out, std::size_t outSize) const;
    std::int32_t GetCurrentDisplayModeIndex() const;
    std::int32_t FindDisplayModeIndex(std::int32_t width, std::int32_t height) const;
    std::int32_t FindNextDisplayModeIndex() const;
    std::int32_t FindPreviousDisplayModeIndex() const;
    void SetDisplayModeByIndex(std::int32_t index);
    void SetDisplayMode(std::int32_t width, std::int32_t height);
    void SelectNextDisplayMode();
    void SelectPreviousDisplayMode();
    void SetDisplayModes(std::vector<DisplayMode> modes) { mModes = std::move(modes); }

    void SetDeviceGoingDownForReset(std::int32_t frames) { mResetDelay = frames; }
    bool IsDeviceGoingDownForReset() const { return mResetDelay != -1; }

    // The 1280 x 720 target every frame is drawn into.
    static constexpr int kTargetWidth = 1280;
    static constexpr int kTargetHeight = 720;

private:
    struct RescaleTarget {
        hxGpu::Handle colour = 0;
        hxGpu::Handle depth = 0;
        VertexBuffer* quad = nullptr;
        PCShaderProgram vertexProgram;
        PCShaderProgram pixelProgram;
    };

    // Out of line, so the unindexed draw, which most are, makes no frame of its own.
    [[gnu::noinline]] void DrawIndexed(hxGpu::Primitive primitive, const PCVertexBuffer& vertices, std::int32_t start,
                                       std::int32_t count, const IndexBuffer& indices);
    void CreateDisplayWindow();
    void CloseDisplayWindow();
    void ApplyWindowMode();
    bool OpenBackend();
    void CreateRescaleTarget();
    void DestroyRescaleTarget();
    void BindRescaleTarget();
    void PresentRescaleTarget();
    bool ResetDevice();
    // Keeps a loaded texture (flip-books advance each frame); deletes one that did not load.
    Texture* KeepLoaded(PCTexture* texture);
    void Enqueue(DeviceResource* resource);
    void ReleaseAll();
    void ApplyRenderState(std::int32_t kind);
    // Restores one block's states and applies another's, sending each group they touch once.
    void ApplyBlockStates(const RenderStateBlock* restore, const RenderStateBlock* apply);
    bool IsUsableMode(const DisplayMode& mode) const;

    GpuBackend mBackendKind;
    std::unique_ptr<hxGpu::CheckedDevice> mGpu;
    SDL_Window* mWindow = nullptr;
    bool mOwnWindow = false;
    std::unique_ptr<DisplayConfig> mConfig;
    void* mPlatform = nullptr;
    Texture* mCurrentTarget = nullptr;
    std::vector<const RenderStateBlock*> mStateStack;
    bool mBatchingStates = false;
    std::uint32_t mPendingKinds = 0; // grouped kinds set while a block is being applied, a bit each
    std::int32_t mFrameCount = 0;
    std::array<std::int32_t, eRenderState_Count> mRenderStates{};
    std::array<Matrix44, kTransformCount> mTransforms;
    std::uint64_t mCameraChanges = 0;
    std::vector<LightState> mLights;
    std::int32_t mSkinnedBoneCount = 0;
    std::vector<DeviceResource*> mReleaseQueue;
    std::vector<PCTexture*> mAnimatedTextures;
    std::unique_ptr<RescaleTarget> mRescale;
    std::map<std::int32_t, Texture*> mRenderTargets;
    Timer* mTimer = nullptr;
    std::int32_t mResetDelay = -1;
    std::vector<DisplayMode> mModes;
};

DisplayDevice* CreatePCDisplayDevice(GpuBackend backend = GpuBackend::Window);
