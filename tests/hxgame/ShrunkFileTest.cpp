/*
 * Builds small complete asset files in memory with the tools' own writers, serves them through a
 * file device that cuts them short, and checks how the engine's readers react. The helper
 * functions produce the bytes, one table pairs them with a path, a load call and the expected
 * verdict, and a single loop runs the table. The device is shared by all cases and does double
 * duty: it supplies the files and counts the buffers still held. It has to be registered with the
 * file manager before a load and removed before the fixture goes away.
 */
#include "ShrinkingFileDevice.h"
#include "tests/hxrender/FontFixture.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxcore/string/StringTable.h"
#include "hxdisplay/Shader/PC/PCShaderProgram.h"
#include "hxdisplay/Texture/PC/PCTexture.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxgame/Scripting/ScriptResource.h"
#include "hxrender/Animation/AnimationData.h"
#include "hxrender/Effect/BuiltInEffects.h"
#include "hxrender/Model/ModelData.h"
#include "hxrender/Particles/ParticleSystemData.h"
#include "tools/animation/AnimationWriter.h"
#include "tools/model/ModelWriter.h"
#include "tools/objects/ObjectWriter.h"
#include "tools/packfile/PackWriter.h"
#include "tools/particles/PtlWriter.h"
#include "tools/stringtable/StringTableWriter.h"

#include <functional>
#include <string>
#include <vector>

namespace hxTest {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> Pack()
{
    hxTools::PackWriter writer;
    writer.Add("a.txt", std::vector<uint8_t>(200, 'a'));
    writer.Add("b.txt", std::vector<uint8_t>(200, 'b'));
    return writer.Build();
}

std::vector<uint8_t> Strings()
{
    // The repeated long value keeps plenty of table content behind the halfway point, so the cut
    // removes real data and not just a few trailing bytes.
    hxTools::StringTableWriter writer(4);
    for (const char* key : {"one", "two", "three", "four", "five", "six"})
        writer.AddUTF8(key, "a text long enough to fill the second half of the table");
    return writer.Build();
}

std::vector<uint8_t> ObjectTypes()
{
    // Three types share one base and carry the same two properties, so a cut at half loses part of
    // the list of types.
    hxTools::ObjectTypeFileWriter types;
    for (const char* name : {"Fast", "Faster", "Fastest"})
        types.Add(hxTools::NameId(name), hxTools::NameId("SampleAllKinds"),
                  hxTools::PropertyWriter().F32("Speed", 5.0f).Text("NameString", "FromType", 64));
    return types.Bytes();
}

std::vector<uint8_t> Model()
{
    ModelWriter::Model model;
    model.materials = {{"default.kfx", {}}};
    ModelWriter::Mesh mesh;
    for (const Vector3& p : {Vector3(-1, 0, 0), Vector3(1, 0, 0), Vector3(0, 2, 0), Vector3(0, 0, 2)}) {
        ModelWriter::Vertex v;
        v.position = p;
        mesh.vertices.push_back(v);
    }
    // Two triangles share the edge between vertices 0 and 2. All indices stay below the four
    // vertices added above, so the uncut model is consistent and only the cut can be a reason to
    // refuse it.
    mesh.indices = {0, 1, 2, 0, 2, 3};
    model.meshes = {mesh};
    std::vector<uint8_t> bytes;
    std::string error;
    // An EXPECT is used because ASSERT needs a function that returns void. After a failure the
    // bytes are still returned, and the test's own check for empty input applies.
    EXPECT_TRUE(ModelWriter::Write(model, bytes, error)) << error;
    return bytes;
}

std::vector<uint8_t> BuiltInEffect()
{
    // The effect comes from the pack embedded in the renderer, so this case reads a real effect
    // and needs no file on disk. An empty result means the entry was not found, and the test stops
    // on it.
    const EmbeddedImage image = hxRender::GetEffectPackImage();
    auto pack = PackFile::Create(image.data, image.size, PackFile::kResident, 0);
    const int index = pack ? pack->FindEntry("halcyx/effect/text.kfx") : -1;
    if (index < 0)
        return {};
    void* data = nullptr;
    uint32_t size = 0;
    pack->LoadFile("halcyx/effect/text.kfx", &data, 0, 16, 0, 0, &size);
    // The bytes are copied before UnloadFile, because the loaded data must not be used once it has
    // been handed back to the pack.
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    pack->UnloadFile(data);
    return bytes;
}

std::vector<uint8_t> Particles()
{
    PtlWriter::Effect effect;
    effect.emitters.push_back(PtlWriter::MakeEmitter(PtlFormat::kQuadEmitter, 1, 8));
    effect.affectors.push_back(PtlWriter::MakeAffector(PtlFormat::kDragAffector, 2));
    return PtlWriter::Write(effect);
}

std::vector<uint8_t> Animation()
{
    hxTools::AnimSource source;
    source.sampleRate = 24.0f;
    source.frameCount = 48;
    hxTools::AnimChannelSource channel;
    channel.kind = AnimKind::User;
    // One sample is written per declared frame, 48 in all, with x holding the frame number. The
    // sample count has to follow frameCount for the uncut source to be consistent.
    for (uint32_t i = 0; i < source.frameCount; ++i)
        channel.samples.push_back(Vector4(static_cast<float>(i), 0, 0, 0));
    source.channels.push_back(channel);
    return hxTools::WriteAnimation(source);
}

std::vector<uint8_t> Texture()
{
    // The image is 8 by 8 pixels of 4 bytes, so 256 bytes of 255. It is wrapped twice, first as
    // DDS and then as the engine's texture file.
    const hxTools::RgbaImage image{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255)};
    return hxTools::WriteTex(0, hxTools::WriteDds(hxTools::FromRgba(image, hxGpu::Format::A8R8G8B8, false)));
}

// Every reader meets a file that has shrunk to half since its size was asked: none may read past
// what it was given, and none may keep the buffer of a file it refused.
class ShrunkFileTest : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        hxGame::ObjectManager::Initialise(new hxGame::ObjectManager);
        // The file manager is a singleton that outlives the test, while the device is a member of
        // the fixture. TearDown therefore unregisters it first and then undoes the other steps in
        // reverse order.
        FileManager::GetInstance().AddDevice(&mShrinking);
    }
    void TearDown() override
    {
        FileManager::GetInstance().RemoveDevice(&mShrinking);
        hxGame::ObjectManager::Shutdown();
        FontFixture::TearDown();
    }

    ShrinkingFileDevice mShrinking;
};

TEST_F(ShrunkFileTest, ReadersParseOnlyTheBytesTheyWereGiven)
{
    struct Case {
        const char* reader;
        const char* path;
        std::vector<uint8_t> bytes;
        // A std::function rather than a plain function pointer, since several loaders capture the
        // fixture to reach its device, its targets or the shrinking device.
        std::function<bool(const char*)> load; // true when the reader took the file
        bool accepted;
    };
    const Case cases[] = {
        {"resource pack", "shrunk.pak", Pack(),
         [](const char* path) { return ResourceManager::GetInstance().LoadPackFile(path, PackFile::kResident, 16, 0); },
         false},
        {"string table", "shrunk.str", Strings(), [](const char* path) { return StringTable().Load(path); }, false},
        {"object types", "shrunk.omt", ObjectTypes(),
         [this](const char* path) {
             // No result of LoadMetaTypes is used here. A file still held after the call counts as
             // accepted, so the verdict for this case rests on the same count that the loop checks
             // afterwards.
             hxGame::ObjectManager::GetInstance()->LoadMetaTypes(path);
             return mShrinking.GetLoadedCount() != 0;
         },
         false},
        {"model", "shrunk.mdl", Model(), [](const char* path) { return ModelData().Load(path); }, false},
        {"effect", "shrunk.kfx", BuiltInEffect(),
         [this](const char* path) { return Effect().Load(mDevice.get(), path, &mTargets); }, false},
        {"font", "shrunk.bmf", FontBaker::WriteBMF(MakeTestFont()),
         [](const char* path) { return hxBMFont::BMFontData().Load(path); }, false},
        {"particles", "shrunk.ptl", Particles(), [](const char* path) { return ParticleSystemData().Load(path); },
         false},
        {"animation", "shrunk.ani", Animation(), [](const char* path) { return AnimationData().Load(path); }, false},
        {"texture", "shrunk.tex", Texture(),
         [this](const char* path) {
             PCTexture texture;
             texture.LoadFromFile(mDevice.get(), path);
             return texture.IsLoaded();
         },
         false},
        // Text stays text when cut: the script runs on the half it got.
        {"script", "shrunk.lua", Bytes(std::string(40, '-') + "\nreturn 1\n"),
         [](const char* path) {
             hxGame::ScriptResource script;
             const bool loaded = script.Load(path);
             EXPECT_EQ(script.GetSize(), 24u);
             script.Unload();
             return loaded;
         },
         true},
        {"shader program", "shrunk.glsl", Bytes("uniform vec4 uColour;\nvoid main() { hxFragColour = uColour; }\n"),
         [this](const char* path) {
             PCShaderProgram program;
             program.LoadFromFile(mDevice.get(), path, eShaderProgram_Pixel);
             return program.IsLoaded();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        // An empty file could be refused for the wrong reason, so a failed builder ends the whole
        // test here, not just its own case.
        ASSERT_FALSE(c.bytes.empty());
        mShrinking.Add(c.path, c.bytes);
        EXPECT_EQ(c.load(c.path), c.accepted);
        // The readers created inside the loaders are already destroyed at this point, so a count
        // above zero means a buffer outlived its reader.
        EXPECT_EQ(mShrinking.GetLoadedCount(), 0u);
    }
}

} // namespace
} // namespace hxTest
