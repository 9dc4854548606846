/*
 * Brings up a display device on the null GPU backend before each test, and turns effect
 * descriptions into loaded effects by writing them to bytes and loading those bytes back. The
 * program double beside it needs no GPU: FindParameter hands out a handle for a known name, a
 * setter turns that handle back into the name and stores the value under it, and a test then reads
 * the maps. MakeEffect passes the device on, so a derived fixture that overrides SetUp must call
 * this one first.
 */
#pragma once

#include "tests/support/RecordingApp.h"

#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxdisplay/Shader/ShaderProgram.h"
#include "hxrender/Effect/Effect.h"
#include "platform/gpu/null/NullDevice.h"
#include "tools/effect/KfxWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hxTest {

// A display device on the recording backend, and effects built from descriptions.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDevice = std::make_unique<PCDisplayDevice>(GpuBackend::Null);
        DisplayConfig config;
        config.SetDefaults();
        mDevice->Initialise(nullptr, &config);
        // The cast is unchecked and holds only because the device was created with
        // GpuBackend::Null above.
        mGpu = static_cast<hxGpu::NullDevice*>(&mDevice->GetGpu());
    }

    std::unique_ptr<Effect> MakeEffect(const KfxWriter::Effect& description)
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        // EXPECT rather than ASSERT, since googletest's ASSERT macros need a function returning
        // void. After a failure the effect is still returned, so the test goes on with it.
        EXPECT_TRUE(KfxWriter::Write(description, bytes, error)) << error;
        auto effect = std::make_unique<Effect>();
        EXPECT_TRUE(effect->LoadFromMemory(mDevice.get(), bytes.data(), bytes.size(), "test.kfx", &mTargets));
        return effect;
    }

    // Declared before mDevice, so it is built first and outlives the device.
    RecordingApp mApp;
    std::unique_ptr<PCDisplayDevice> mDevice;
    hxGpu::NullDevice* mGpu = nullptr;
    RenderTargetUsers mTargets;
};

// A program whose constants are the names it is given; it keeps the last value each received.
class FakeProgram : public ShaderProgram {
public:
    explicit FakeProgram(std::vector<std::string> names) : mNames(std::move(names)) {}

    std::int32_t LoadFromMemory(DisplayDevice*, const void*, std::uint32_t, std::int32_t) override { return 1; }
    std::int32_t LoadFromFile(DisplayDevice*, const char*, std::int32_t) override { return 1; }
    void Unload() override {}
    std::int32_t GetType() const override { return 0; }
    bool FindParameter(const char* name, ShaderParameter& out) const override
    {
        for (std::uint32_t i = 0; i < mNames.size(); ++i)
            if (mNames[i] == name) {
                // Handles start at 1, so the first name gets handle 1 and Name takes the one off
                // again.
                out = ShaderParameter{i + 1, i + 100};
                return true;
            }
        return false;
    }
    void SetMatrixByParam(DisplayDevice*, const ShaderParameter& p, const Matrix44& m) override
    {
        mMatrices[Name(p)] = {m};
    }
    void SetFloatArrayByParam(DisplayDevice*, const ShaderParameter& p, const float* v, std::uint32_t n) override
    {
        mFloats[Name(p)].assign(v, v + n);
    }
    // Shares mInts with SetIntArrayByParam, so a test cannot tell from the map which of the two
    // was called.
    void SetBoolArrayByParam(DisplayDevice*, const ShaderParameter& p, const std::int32_t* v, std::uint32_t n) override
    {
        mInts[Name(p)].assign(v, v + n);
    }
    void SetIntArrayByParam(DisplayDevice*, const ShaderParameter& p, const std::int32_t* v, std::uint32_t n) override
    {
        mInts[Name(p)].assign(v, v + n);
    }
    void SetMatrixArrayByParam(DisplayDevice*, const ShaderParameter& p, const Matrix44* m, std::uint32_t n) override
    {
        mMatrices[Name(p)].assign(m, m + n);
    }
    void SetVectorArrayByParam(DisplayDevice*, const ShaderParameter& p, const float* v, std::uint32_t n,
                               std::uint32_t components) override
    {
        // Vectors are stored flat: 4 vectors of 3 components become 12 floats.
        mFloats[Name(p)].assign(v, v + n * components);
    }
    void SetSamplerByParam(DisplayDevice*, const ShaderParameter& p, Texture* t, const SamplerStates&) override
    {
        mTextures[Name(p)] = t;
    }

    // Precondition: the handle came from FindParameter on this same program. A handle of 0 would
    // index outside mNames.
    std::string Name(const ShaderParameter& p) const { return mNames[p.handle - 1]; }

    std::vector<std::string> mNames;
    std::map<std::string, std::vector<Matrix44>> mMatrices;
    std::map<std::string, std::vector<float>> mFloats;
    std::map<std::string, std::vector<std::int32_t>> mInts;
    std::map<std::string, Texture*> mTextures;
};

} // namespace hxTest
