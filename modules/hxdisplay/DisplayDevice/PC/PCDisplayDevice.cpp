/*
 * Runs the frame cycle of the PC display device and owns what it draws with. Initialise copies the
 * configuration, opens a graphics backend and makes the rescale target; BeginFrame binds that
 * target, draws follow, and EndFrame presents it. EndFrame also moves the countdowns: queued
 * resources are freed there and a pending display reset falls due, while the reset itself runs in
 * the next BeginFrame. The Destroy methods queue objects instead of deleting them, so Shutdown has
 * to empty the queue before the graphics device goes.
 */
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"

#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"
#include "hxcore/debug/Assert.h"
#include "hxcore/platform/Timer.h"
#include "hxdisplay/Texture/PC/PCTexture.h"
#include "hxdisplay/VertexBuffer/PC/PCVertexBuffer.h"
#include "platform/gpu/Backends.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace {

void Send(const char* message) { MessageHub::GetInstance().Send(CRC32String(message), 0, 0); }

} // namespace

// Opens nothing yet: mGpu stays null until Initialise, so GetGpu must not be called before then.
PCDisplayDevice::PCDisplayDevice(GpuBackend backend) : mBackendKind(backend) { mTransforms.fill(Matrix44::Identity()); }

PCDisplayDevice::~PCDisplayDevice() { Shutdown(); }

void PCDisplayDevice::Initialise(void* platform, const DisplayConfig* config)
{
    // Defaults go in first, so a null config still leaves a complete configuration.
    mConfig = std::make_unique<DisplayConfig>();
    mConfig->SetDefaults();
    if (config != nullptr) {
        mConfig->CopyFrom(*config);
    }
    mPlatform = platform;
    mCurrentTarget = nullptr;
    mFrameCount = 0;
    // -1 means no reset is pending; 0 means one is due at the next BeginFrame.
    mResetDelay = -1;
    for (std::int32_t kind = 0; kind < eRenderState_Count; ++kind) {
        mRenderStates[static_cast<std::size_t>(kind)] = GetDefaultRenderState(kind);
    }
    mTransforms.fill(Matrix44::Identity());
    // The configured count fixes the list's size; SetLightState and GetLightState turn away
    // indices beyond it.
    mLights.assign(mConfig->GetLightCount(), LightState());
    mSkinnedBoneCount = 0;

    // The window has to exist before OpenBackend, which builds the OpenGL device on mWindow.
    if (mBackendKind == GpuBackend::Window) {
        CreateDisplayWindow();
    }
    // Falling back to the null device keeps mGpu set, so the calls below and later draws need no
    // check of their own.
    if (!OpenBackend()) {
        hxCore::Print("ERROR!  No graphics device could be opened; drawing goes nowhere\n");
        mGpu = hxGpu::CreateNullDevice(static_cast<int>(mConfig->GetWidth()), static_cast<int>(mConfig->GetHeight()));
    }
    mGpu->SetVSync(mConfig->GetVSync() != 0);
    const float black[4] = {0, 0, 0, 1};
    mGpu->Clear(hxGpu::kClearColour | hxGpu::kClearDepth | hxGpu::kClearStencil, black, 1.0f, 0);
    CreateRescaleTarget();
    // An own window is created hidden. ApplyWindowMode has already shown it when windowed; this
    // call covers full screen.
    if (mWindow != nullptr && mOwnWindow) {
        SDL_ShowWindow(mWindow);
    }
    mTimer = Timer::Create();
}

// False when the chosen backend gave no device, which includes the Window kind when no window
// could be made.
bool PCDisplayDevice::OpenBackend()
{
    const int width = static_cast<int>(mConfig->GetWidth());
    const int height = static_cast<int>(mConfig->GetHeight());
    switch (mBackendKind) {
    case GpuBackend::Window:
        if (mWindow != nullptr) {
            mGpu = hxGpu::CreateWindowGlDevice(mWindow);
            ApplyWindowMode();
        }
        break;
    case GpuBackend::Headless: mGpu = hxGpu::CreateHeadlessGlDevice(width, height); break;
    case GpuBackend::Null: mGpu = hxGpu::CreateNullDevice(width, height); break;
    }
    return mGpu != nullptr;
}

void PCDisplayDevice::Shutdown()
{
    // mConfig doubles as the initialised flag, so a second Shutdown, such as the destructor's
    // after an explicit one, does nothing.
    if (!mConfig) {
        return;
    }
    Timer::Destroy(mTimer);
    mTimer = nullptr;
    mLights.clear();
    // The rescale target queues its quad, so the queue is emptied after it and before the context goes.
    DestroyRescaleTarget();
    ReleaseAll();
    HX_FATAL_CHECK(mAnimatedTextures.empty(),
                   "There are %d textures that haven't been destroyed. Use DisplayDevice::DestroyTexture() or the "
                   "ResourceManager to release textures.",
                   static_cast<int>(mAnimatedTextures.size()));
    mAnimatedTextures.clear();
    mRenderTargets.clear();
    mStateStack.clear();
    mConfig.reset();
    // The graphics device goes before the window, because its context was made on that window.
    mGpu.reset();
    CloseDisplayWindow();
}

// Records and announces the change without touching the window or back buffer; ResetDevice does
// that later. The argument may be the device's own configuration, as SetDisplayModeByIndex passes
// it.
void PCDisplayDevice::ChangeDisplaySettings(const DisplayConfig* config)
{
    if (config != nullptr) {
        mConfig->Assign(*config);
    }
    Send("ChangeDisplaySettings");
    Send("InvalidateDeviceObjects");
    hxCore::Print("ChangeDisplaySettings: switching default adapter to %ix%i, %s\n", mConfig->GetWidth(),
                  mConfig->GetHeight(), mConfig->IsWindowed() != 0 ? "-windowed" : "-fullscreen");
    // Called during frame N, the count drops to 1 at the end of N and to 0 at the end of N+1, and
    // the BeginFrame of N+2 resets.
    mResetDelay = 2;
}

bool PCDisplayDevice::ResetDevice()
{
    // Cleared first, so listeners to the message below already find the device no longer going
    // down.
    mResetDelay = -1;
    DestroyRescaleTarget();
    ApplyWindowMode();
    mGpu->ResizeBackBuffer(static_cast<int>(mConfig->GetWidth()), static_cast<int>(mConfig->GetHeight()));
    mGpu->SetVSync(mConfig->GetVSync() != 0);
    CreateRescaleTarget();
    // Sent last: by now the back buffer has its new size and the rescale target exists again, so
    // listeners can rebuild their own objects.
    Send("ResetDeviceObjects");
    return true;
}

std::int32_t PCDisplayDevice::BeginFrame(std::uint8_t clear)
{
    if (!mGpu) {
        return 0;
    }
    // The reset waits for the start of a frame, before any target is bound, because it destroys
    // and remakes the rescale target.
    if (mResetDelay == 0) {
        ResetDevice();
    }
    BindRescaleTarget();
    // Only the value 1 clears. The colour is packed as ARGB with full alpha: r 10, g 20, b 30
    // gives 0xFF0A141E.
    if (clear == 1) {
        const Colour* c = mConfig->GetClearColour();
        const std::uint32_t argb =
            0xFF000000u | static_cast<std::uint32_t>(c->r) << 16 | static_cast<std::uint32_t>(c->g) << 8 | c->b;
        Clear(eClear_Target | eClear_Depth, argb, 1.0f, 0);
    }
    ResetRenderStates();
    return 1;
}

// Presents first, then ages the release queue and the reset countdown, and last advances animated
// textures, whose new image is therefore first seen in the next frame.
void PCDisplayDevice::EndFrame()
{
    if (!mGpu) {
        return;
    }
    PresentRescaleTarget();
    ++mFrameCount;
    std::vector<DeviceResource*> kept;
    for (DeviceResource* resource : mReleaseQueue) {
        // The test reads the count before lowering it. A resource queued with 2 is kept at the
        // first EndFrame, leaving 1, and freed at the second.
        if (resource->mFramesLeft-- == 1) {
            resource->Release();
            delete resource;
        } else {
            kept.push_back(resource);
        }
    }
    mReleaseQueue.swap(kept);
    if (mResetDelay > 0) {
        --mResetDelay;
    }
    // Microseconds to seconds in two steps: 16667 becomes about 0.0167. Without a timer the
    // animations stand still.
    const float seconds = mTimer != nullptr ? static_cast<float>(mTimer->GetDeltaMicroseconds()) * 0.001f * 0.001f : 0;
    for (PCTexture* texture : mAnimatedTextures) {
        texture->Update(this, seconds);
    }
}

// Runs a whole frame, so it also raises the frame count and moves the release and reset
// countdowns.
void PCDisplayDevice::ClearScreen()
{
    if (BeginFrame(1) != 0) {
        EndFrame();
    }
}

// Unpacks an ARGB colour into floats from 0 to 1: 0x80FF0000 becomes red 1, green 0, blue 0, alpha
// about 0.5. The depth argument is not used; depth clears to 1.0. Stencil keeps its low eight
// bits.
void PCDisplayDevice::Clear(std::uint32_t flags, std::uint32_t colour, float, std::uint32_t stencil)
{
    const float rgba[4] = {static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
                           static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                           static_cast<float>(colour & 0xFF) / 255.0f, static_cast<float>(colour >> 24) / 255.0f};
    mGpu->Clear(flags & (eClear_Target | eClear_Depth | eClear_Stencil), rgba, 1.0f, static_cast<int>(stencil & 0xFF));
}

// Takes over ownership: the caller must not delete the object or use it afterwards. Null is
// ignored.
void PCDisplayDevice::Enqueue(DeviceResource* resource)
{
    if (resource == nullptr) {
        return;
    }
    // A second entry for the same object would have it released and deleted twice, so the first
    // one stands alone.
    if (std::find(mReleaseQueue.begin(), mReleaseQueue.end(), resource) != mReleaseQueue.end()) {
        hxCore::Print("ERROR!  A GPU object was destroyed twice\n");
        return;
    }
    resource->mFramesLeft = 2;
    mReleaseQueue.push_back(resource);
}

// Frees the queue at once, whatever frames are left, for Shutdown, after which no EndFrame would
// count them down.
void PCDisplayDevice::ReleaseAll()
{
    for (DeviceResource* resource : mReleaseQueue) {
        resource->Release();
        delete resource;
    }
    mReleaseQueue.clear();
}

Texture* PCDisplayDevice::KeepLoaded(PCTexture* texture)
{
    // A texture that failed to load has not been drawn with, so it is deleted here without passing
    // through the queue.
    if (!texture->IsLoaded()) {
        delete texture;
        return nullptr;
    }
    if (texture->IsAnimated()) {
        mAnimatedTextures.push_back(texture);
    }
    return texture;
}

Texture* PCDisplayDevice::LoadTextureFromMemory(const std::uint8_t* data, std::size_t size)
{
    auto* texture = new PCTexture();
    texture->LoadFromMemory(this, data, size);
    return KeepLoaded(texture);
}

// Returns the texture without a load check and without listing it as animated, so EndFrame does
// not update it.
Texture* PCDisplayDevice::CreateTexture(std::int32_t width, std::int32_t height, std::int32_t levels,
                                        std::int32_t format, std::uint8_t dynamic)
{
    auto* texture = new PCTexture();
    texture->Create(this, width, height, levels, format, dynamic);
    return texture;
}

Texture* PCDisplayDevice::CreateRenderTarget(std::int32_t id, std::int32_t width, std::int32_t height,
                                             std::int32_t format, std::int32_t depthFormat)
{
    auto* texture = new PCTexture();
    texture->CreateRenderTarget(this, width, height, format, depthFormat);
    const bool taken = mRenderTargets.count(id) != 0;
    HX_FATAL_CHECK(!taken, "Rendertarget Already Exists!");
    // A taken id keeps its first texture. The new one is still returned but has no map entry, so
    // DestroyRenderTarget ignores it and DestroyTexture has to free it.
    if (!taken) {
        mRenderTargets.emplace(id, texture);
    }
    return texture;
}

void PCDisplayDevice::DestroyRenderTarget(Texture* texture)
{
    if (std::erase_if(mRenderTargets, [texture](const auto& entry) { return entry.second == texture; }) > 0) {
        DestroyTexture(texture);
    }
}

Texture* PCDisplayDevice::GetRenderTarget(std::int32_t id)
{
    const auto it = mRenderTargets.find(id);
    return it != mRenderTargets.end() ? it->second : nullptr;
}

// Null goes back to the frame's own target, which a null mCurrentTarget stands for. A texture that
// is no usable render target is ignored and the current binding stays.
void PCDisplayDevice::SetRenderTarget(Texture* texture)
{
    if (texture == nullptr) {
        mCurrentTarget = nullptr;
        BindRescaleTarget();
        return;
    }
    auto* pc = static_cast<PCTexture*>(texture);
    if (pc->IsRenderTarget() == 0 || pc->GetTextureType() != eTextureType_Texture || pc->GetSurface() == 0) {
        return;
    }
    mGpu->SetRenderTarget(pc->GetSurface(), pc->GetDepthSurface());
    mCurrentTarget = texture;
}

// Drops the device's own references before queueing. The object lives on for up to two frames, but
// a pointer left in a list would outlast it.
void PCDisplayDevice::DestroyTexture(Texture* texture)
{
    if (texture == nullptr) {
        return;
    }
    auto* pc = static_cast<PCTexture*>(texture);
    std::erase(mAnimatedTextures, pc);
    if (pc->IsRenderTarget() != 0) {
        std::erase_if(mRenderTargets, [texture](const auto& entry) { return entry.second == texture; });
    }
    // Moves drawing back to the frame's target, so that nothing more is drawn into a surface about
    // to be released.
    if (mCurrentTarget == texture) {
        SetRenderTarget(nullptr);
    }
    Enqueue(pc);
}

void PCDisplayDevice::SetShaderProgram(ShaderProgram* program)
{
    // Null or a program of another class fails the cast, and the bound program stays as it is.
    if (auto* pc = dynamic_cast<PCShaderProgram*>(program)) {
        pc->Bind(this);
    }
}

VertexBuffer* PCDisplayDevice::CreateVertexBuffer(const VertexDeclaration* declaration, std::int32_t count,
                                                  std::uint32_t flags, const void* data)
{
    auto* buffer = new PCVertexBuffer();
    buffer->Initialise(this, declaration, count, flags, data);
    return buffer;
}

void PCDisplayDevice::DestroyVertexBuffer(VertexBuffer* buffer) { Enqueue(buffer); }

IndexBuffer* PCDisplayDevice::CreateIndexBuffer(std::int32_t type, std::int32_t count)
{
    auto* buffer = new PCIndexBuffer();
    // A negative count becomes 0; cast directly, -1 would ask for 4294967295 indices.
    buffer->Initialise(this, type, static_cast<std::uint32_t>(std::max(count, 0)));
    return buffer;
}

void PCDisplayDevice::DestroyIndexBuffer(IndexBuffer* buffer) { Enqueue(buffer); }

void PCDisplayDevice::SetTransform(std::int32_t index, const Matrix44& m)
{
    if (index >= 0 && index < kTransformCount) {
        mTransforms[static_cast<std::size_t>(index)] = m;
        // Counts each set of the view or projection, even to an equal matrix. A reader can compare
        // the counter with a saved value instead of comparing matrices.
        if (index == kTransformView || index == kTransformProjection)
            ++mCameraChanges;
    }
}

// An index out of range leaves out untouched, so the caller should fill it beforehand.
void PCDisplayDevice::GetTransform(Matrix44& out, std::int32_t index) const
{
    if (index >= 0 && index < kTransformCount) {
        out = mTransforms[static_cast<std::size_t>(index)];
    }
}

void PCDisplayDevice::SetLightState(std::uint32_t index, const LightState& light)
{
    if (index < mLights.size()) {
        mLights[index].Assign(light);
    }
}

// Points into the device's own list: writes through it take effect directly, and the pointer ends
// with the next Initialise or Shutdown.
LightState* PCDisplayDevice::GetLightState(std::uint32_t index)
{
    return index < mLights.size() ? &mLights[index] : nullptr;
}

void PCDisplayDevice::DrawPrimitives(VertexBuffer* buffer, std::int32_t type, std::int32_t start, std::int32_t count,
                                     IndexBuffer* indices)
{
    // Nothing to draw: no count, a type that is none of the five, or too few vertices for one primitive.
    const auto primitive = static_cast<hxGpu::Primitive>(type);
    if (buffer == nullptr || hxGpu::PrimitiveCount(primitive, count) <= 0) {
        return;
    }
    // Every vertex buffer this device makes is a PCVertexBuffer.
    const auto* vertices = static_cast<const PCVertexBuffer*>(buffer);
    if (vertices->GetGpuBuffer() == 0) {
        return;
    }
    // The range within the buffer is the checking layer's to refuse.
    if (indices != nullptr) {
        DrawIndexed(primitive, *vertices, start, count, *indices);
        return;
    }
    mGpu->Draw(primitive, vertices->GetGpuLayout(), vertices->GetGpuBuffer(), 0, hxGpu::IndexType::U32, start, count);
}

// Index type 0 means 16-bit indices; any other value is drawn as 32-bit.
void PCDisplayDevice::DrawIndexed(hxGpu::Primitive primitive, const PCVertexBuffer& vertices, std::int32_t start,
                                  std::int32_t count, const IndexBuffer& indices)
{
    mGpu->Draw(primitive, vertices.GetGpuLayout(), vertices.GetGpuBuffer(), indices.GetGpuBuffer(),
               indices.GetIndexType() == 0 ? hxGpu::IndexType::U16 : hxGpu::IndexType::U32, start, count);
}

DisplayDevice* CreatePCDisplayDevice(GpuBackend backend) { return new PCDisplayDevice(backend); }

// The virtual destructor leads to PCDisplayDevice's, which runs Shutdown if that has not happened
// yet.
void DeleteDisplayDevice(DisplayDevice* device) { delete device; }
