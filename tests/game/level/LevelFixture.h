#pragma once

#include "tests/hxrender/ModelFixture.h"
#include "tests/support/RecordingDialog.h"

#include "Level/LevelServices.h"
#include "Level/ModelCache.h"
#include "Level/Static/StaticResources.h"
#include "hxcore/filesystem/Streams/MemStream.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxphysics/PhysicsWorld.h"
#include "hxrender/Camera/Camera.h"
#include "hxrender/Renderer/Viewport.h"
#include "tools/level/LevelWriter.h"
#include "tools/objects/ObjectWriter.h"

#include <cmath>
#include <string>
#include <vector>

namespace hxTest {

// An effect with one technique of one pass and no textures.
inline KfxWriter::Effect PlainEffect()
{
    KfxWriter::Effect e;
    KfxWriter::Pass pass;
    pass.vertexCode = "uniform mat4 WvpXf;\nvoid main() { gl_Position = WvpXf * vec4(1.0); }\n";
    e.techniques = {{"Main", 0, 0, {pass}}};
    return e;
}

// A textured effect as the level's geometry uses it: the texture parameter "DiffuseTexture" has the
// sampler it is drawn through, "Texture0Sampler", as its semantic; "Tint" is a float4 constant.
inline KfxWriter::Effect TexturedEffect()
{
    KfxWriter::Effect e;
    e.parameters = {{"DiffuseTexture", "Texture0Sampler", 1}};
    KfxWriter::Sampler sampler;
    sampler.textureName = "DiffuseTexture";
    sampler.samplerName = "Texture0Sampler";
    e.samplers = {sampler};
    KfxWriter::Pass pass;
    pass.vertexCode = "uniform mat4 WvpXf;\nuniform vec4 Tint;\nvoid main() { gl_Position = WvpXf * Tint; }\n";
    pass.pixelCode = "uniform sampler2D Texture0Sampler;\nvoid main() { hxFragColour = texture(Texture0Sampler, "
                     "vec2(0.0)); }\n";
    e.techniques = {{"Main", 0, 0, {pass}}};
    return e;
}

// Level files below a scratch folder on the host device, an object manager, a physics world, a
// scene viewport and a game camera on the recording display device, and the level's resource
// handlers; fatal checks are recorded instead of ending the test.
class LevelFixture : public ModelFixture {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        RegisterStaticResourceHandlers();
        hxGame::ObjectManager::Initialise(new hxGame::ObjectManager);
        mViewport = std::make_unique<Viewport>(mDevice.get(), 1, 4, 256);
        GetLevelServices() = {mDevice.get(), mViewport.get(), &mCamera, &mWorld};
    }

    void TearDown() override
    {
        hxGame::ObjectManager::Shutdown();
        ModelCache::Clear();
        GetLevelServices() = {};
        UnregisterStaticResourceHandlers();
        ModelFixture::TearDown();
    }

    hxGame::ObjectManager& Manager() { return *hxGame::ObjectManager::GetInstance(); }

    void WriteCollision(const std::string& name, const std::vector<LevelWriter::Box>& boxes)
    {
        mDir.Write("collision/" + name, LevelWriter::WriteCollision(boxes));
    }

    void WriteGeometry(const std::string& name, const LevelWriter::Geometry& geometry)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(LevelWriter::WriteGeometry(geometry, bytes, error)) << error;
        mDir.Write("staticgeom/" + name, bytes);
    }

    // Imports the records into the named list as a room's object file would be.
    void Import(const hxTools::RecordFileWriter& records, const char* listName = "room")
    {
        std::vector<uint8_t> bytes = records.Bytes();
        hxCore::MemStream stream;
        stream.Open(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
        Manager().ImportObjects(stream, Manager().CreateList(listName));
    }

    // One object of a class with the given properties, imported; null when it was not made.
    template <class T>
    T* ImportOne(const char* name, hxTools::PropertyWriter properties = {})
    {
        hxTools::RecordFileWriter records;
        records.Add(T::sClassId, hxTools::NameId(name), properties.Text("NameString", name, 64));
        Import(records);
        return static_cast<T*>(Manager().FindObject(hxTools::NameId(name)).GetPointer());
    }

    static bool SameMatrix(const Matrix44& a, const Matrix44& b)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (std::abs(a.GetElement(r, c) - b.GetElement(r, c)) > 1e-4f)
                    return false;
        return true;
    }

    bool FatalShown(const std::string& fragment) const
    {
        for (const std::string& text : mDialog.mTexts)
            if (text.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    RecordingDialog mDialog;
    hxPhysics::PhysicsWorld mWorld{nullptr, nullptr};
    Camera mCamera{16.0f / 9.0f};
    std::unique_ptr<Viewport> mViewport;
};

} // namespace hxTest
