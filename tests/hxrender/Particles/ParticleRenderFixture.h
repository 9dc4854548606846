/*
 * Builds and tears down the environment that particle drawing tests run in. Open writes two small
 * textures to a scratch folder, points the "host" root at it, then creates the device, the texture
 * handler, the renderer and the camera in that order, since the later ones are given the earlier
 * ones. Close undoes this in reverse. Put, PutName and Get let tests fill and read raw emitter
 * records by byte offset.
 */
#pragma once

#include "PixelTest.h"
#include "tests/support/RecordingApp.h"
#include "tests/support/ScratchDir.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxdisplay/Display/TextureResHandler.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxrender/Camera/Camera.h"
#include "hxrender/Renderer/Renderer.h"
#include "hxrender/Renderer/Viewport.h"
#include "platform/gpu/null/NullDevice.h"
#include "tools/texture/TexWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace hxTest {

// A display device (the recording backend unless asked otherwise), the "texture" handler over a
// folder holding "spark.tex" (4 x 2) and "bumps.tex", and a renderer with one viewport looking down -z.
class ParticleRenderFixture : public ::testing::Test {
protected:
    void SetUp() override { Open(GpuBackend::Null); }
    void TearDown() override { Close(); }

    // Expects nothing to be open: it replaces mDevice and mRenderer without calling Shutdown, so a
    // fixture that wants other arguments closes first or overrides SetUp.
    void Open(GpuBackend backend, int width = 1280, int height = 720)
    {
        // Eight pixels of four bytes make the 32 bytes; at 255 throughout, the image is opaque
        // white.
        const hxTools::RgbaImage image{4, 2, std::vector<std::uint8_t>(32, 255)};
        const auto tex =
            hxTools::WriteTex(0, hxTools::WriteDds(hxTools::FromRgba(image, hxGpu::Format::A8R8G8B8, false)));
        mDir.Write("texture/spark.tex", tex);
        mDir.Write("texture/bumps.tex", tex);
        FileManager::GetInstance().SetDeviceRoot("host", mDir.Name().c_str());

        mDevice = std::make_unique<PCDisplayDevice>(backend);
        DisplayConfig config;
        config.SetDefaults();
        config.SetWidth(static_cast<std::uint32_t>(width));
        config.SetHeight(static_cast<std::uint32_t>(height));
        config.SetClearColour(Colour(0, 0, 0, 255));
        mDevice->Initialise(nullptr, &config);
        RegisterTextureResourceHandler(mDevice.get());
        mRenderer = std::make_unique<Renderer>(mDevice.get());
        mViewport = mRenderer->CreateViewport(1, 0, 64);
        mCamera.SetPerspective(kCameraFov, kCameraWideAspect, kCameraNear, 100.0f);
        mCamera.LookAt(Vector3(0, 0, 10), Vector3(0, 0, 0), Vector3(0, 1, 0));
        mViewport->SetCamera(&mCamera);
    }

    // A headless OpenGL device; false (the test skipped, or failed where CI is set) when there is none.
    bool OpenHeadless(int width, int height)
    {
        Open(GpuBackend::Headless, width, height);
        // A request for a headless context can end up with the null device, so the actual type
        // tells whether OpenGL is there. The device stays open in that case and still needs Close.
        if (dynamic_cast<hxGpu::NullDevice*>(&mDevice->GetGpu()) == nullptr)
            return true;
        MissingGlContext();
        return false;
    }

    void Close()
    {
        // The renderer and the handler were both given a raw pointer to the device, so they go
        // before it is shut down and destroyed.
        mRenderer.reset();
        UnregisterTextureResourceHandler();
        mDevice->Shutdown();
        mDevice.reset();
        FileManager::GetInstance().SetDeviceRoot("host", "");
    }

    // Copies bytes instead of casting, so an offset need not be aligned for T. Nothing checks the
    // range: offset plus the size of T must fit the record, and T must have the field's exact
    // width.
    template <typename T>
    static void Put(std::vector<std::uint8_t>& record, std::uint32_t offset, T value)
    {
        std::memcpy(record.data() + offset, &value, sizeof(value));
    }
    template <typename T>
    static T Get(const std::uint8_t* record, std::uint32_t offset)
    {
        T value;
        std::memcpy(&value, record + offset, sizeof(value));
        return value;
    }
    static void PutName(std::vector<std::uint8_t>& record, std::uint32_t offset, const char* name)
    {
        // The extra byte copies the terminator, so the name ends properly even over older bytes.
        std::memcpy(record.data() + offset, name, std::strlen(name) + 1);
    }

    RecordingApp mApp;
    ScratchDir mDir;
    std::unique_ptr<PCDisplayDevice> mDevice;
    std::unique_ptr<Renderer> mRenderer;
    // Comes from mRenderer, which is why it is not deleted here.
    Viewport* mViewport = nullptr;
    Camera mCamera{1.7777778f};
};

} // namespace hxTest
