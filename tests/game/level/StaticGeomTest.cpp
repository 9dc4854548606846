/*
 * Checks static level geometry from file bytes to queued fragments. The parser bounds-checks a
 * file of materials, vertex buffers and fragments that refer to each other by index; activation
 * builds buffers, materials and textures from it, and Render queues the fragments again each
 * frame. Deactivation gives the resources up. Missing effects and textures are replaced by
 * defaults, while a malformed file leaves an object that draws nothing.
 */
#include "LevelFixture.h"

#include "Level/Static/GeoFile.h"
#include "Level/Static/StaticGeomObject.h"
#include "hxrender/Material/Material.h"

#include <cstring>
#include <functional>

namespace hxTest {
namespace {

// The first float is set for texture parameters too, where the tests don't look at it.
ModelWriter::Parameter Param(Mdl::ParameterKind kind, const char* name, const char* texture = "")
{
    ModelWriter::Parameter p;
    p.kind = kind;
    p.name = name;
    p.texture = texture;
    p.floats[0] = 0.25f;
    return p;
}

// The corners span 4 units in x, 2 in y and 1 in z, which is where the expected bounds size of 4
// comes from.
LevelWriter::GeoMesh Triangle(uint32_t material)
{
    LevelWriter::GeoMesh mesh;
    for (const Vector3& p : {Vector3(0, 0, 0), Vector3(4, 0, 0), Vector3(0, 2, -1)}) {
        ModelWriter::Vertex v;
        v.position = p;
        mesh.vertices.push_back(v);
    }
    mesh.material = material;
    return mesh;
}

class StaticGeomTest : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        // The default files have to exist as well, because the fallback for a missing effect or
        // texture loads them by these names.
        WriteEffect("textured.kfx", TexturedEffect());
        WriteEffect("default.kfx", TexturedEffect());
        WriteTexture("wall.tex", 4);
        WriteTexture("default.tex", 2);
    }

    // The file is written before the import, since the object only stores its name as a property.
    // Each call overwrites the same file.
    StaticGeomObject* Make(const LevelWriter::Geometry& geometry)
    {
        WriteGeometry("room.geo", geometry);
        hxTools::PropertyWriter properties;
        properties.Text("GeomFilename", "room.geo", 64);
        return ImportOne<StaticGeomObject>("geometry", properties);
    }

    // Two meshes share one material, which separates the counts: two buffers and two fragments,
    // but one material and one texture.
    static LevelWriter::Geometry Wall()
    {
        LevelWriter::Geometry geometry;
        geometry.materials = {
            {"textured.kfx",
             {Param(Mdl::eParam_Texture, "DiffuseTexture", "wall.tex"), Param(Mdl::eParam_Float4, "Tint")}}};
        geometry.meshes = {Triangle(0), Triangle(0)};
        return geometry;
    }
};

TEST_F(StaticGeomTest, BuildsOnActivationAndQueuesEveryFragmentEachFrame)
{
    StaticGeomObject* geometry = Make(Wall());
    ASSERT_NE(geometry, nullptr);
    EXPECT_FALSE(geometry->IsBuilt());
    geometry->SetActive(1);
    ASSERT_TRUE(geometry->IsBuilt());
    EXPECT_EQ(geometry->GetVertexBufferCount(), 2u);
    EXPECT_EQ(geometry->GetFragmentCount(), 2u);
    EXPECT_EQ(geometry->GetTextureCount(), 1u);
    const Material* material = geometry->GetMaterial(0);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetEntries().size(), 2u); // the texture and the float4

    // The queue is emptied by Begin, so the fragments have to be queued anew. A count of 2 in the
    // second frame also shows that they don't pile up.
    for (int frame = 0; frame < 2; ++frame) {
        mViewport->Begin();
        geometry->Render();
        ASSERT_EQ(mViewport->GetFragmentCount(), 2u) << frame;
    }
    const RenderQueueEntry& entry = mViewport->GetQueue().GetEntries()[0];
    EXPECT_EQ(entry.fragment->GetPassMask(), StaticGeomObject::kPassMask);
    EXPECT_EQ(entry.fragment->GetCount(), 3u);
    // The vertices are already in world space, so the fragments are drawn with the identity
    // matrix.
    EXPECT_TRUE(SameMatrix(entry.world, Matrix44::Identity()));
    EXPECT_FLOAT_EQ(entry.fragment->GetBounds()->GetSize().x, 4.0f);

    geometry->SetActive(0);
    EXPECT_FALSE(geometry->IsBuilt());
    mViewport->Begin();
    geometry->Render();
    EXPECT_EQ(mViewport->GetFragmentCount(), 0u);
}

// The meshes name materials 1, 0, 1, so file order would switch material twice. Sorted by key they
// come out as 0, 1, 1, with one switch.
TEST_F(StaticGeomTest, FragmentsOfOneMaterialAreBatchedAndDrawnTogether)
{
    LevelWriter::Geometry geometry = Wall();
    geometry.materials.push_back(geometry.materials[0]);
    geometry.meshes = {Triangle(1), Triangle(0), Triangle(1)};
    StaticGeomObject* object = Make(geometry);
    object->SetActive(1);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(object->GetMaterial(i)->mBatched, 1u) << i;
        EXPECT_EQ(object->GetMaterial(i)->mSortBias, i + 1) << i;
    }
    mViewport->Begin();
    object->Render();
    const RenderQueue& queue = mViewport->GetQueue();
    const auto sorted = queue.GetSorted();
    ASSERT_EQ(sorted.size(), 3u);
    // The material's index plus 1 in the key's id bits orders the fragments by material.
    const Material* order[] = {object->GetMaterial(0), object->GetMaterial(1), object->GetMaterial(1)};
    for (size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(sorted[i].fragment->GetMaterial(), order[i]) << i;
        // The low four bits lie below the id and stay 0 here. Bias 1 gives 0x10 and bias 2 gives
        // 0x20 in the masked key, so the lower material index sorts first.
        EXPECT_EQ(sorted[i].key & 0xFFFu, order[i]->mSortBias << 4) << i;
    }
}

// The handlers are called directly instead of through SetActive, so the guard against a second
// build or release has to be their own. A repeated build would show as 4 buffers instead of 2.
TEST_F(StaticGeomTest, ActivatingTwiceBuildsOnceAndAnUnbuiltObjectDeactivatesQuietly)
{
    StaticGeomObject* geometry = Make(Wall());
    geometry->OnDeactivate();
    EXPECT_FALSE(geometry->IsBuilt());
    geometry->OnActivate();
    geometry->OnActivate();
    EXPECT_EQ(geometry->GetVertexBufferCount(), 2u);
    EXPECT_EQ(geometry->GetTextureCount(), 1u);
    geometry->OnDeactivate();
    geometry->OnDeactivate();
    EXPECT_EQ(geometry->GetVertexBufferCount(), 0u);
}

// The fallback texture still binds through the DiffuseTexture sampler, so it makes the single
// material entry. The other two parameters find no match in the effect and are logged and left
// out, without failing the build.
TEST_F(StaticGeomTest, MissingEffectsAndTexturesFallBackAndMissingParametersAreSkipped)
{
    LevelWriter::Geometry geometry;
    geometry.materials = {{"nowhere.kfx",
                           {Param(Mdl::eParam_Texture, "DiffuseTexture", "gone.tex"),
                            Param(Mdl::eParam_Float3, "NoSuchConstant"), Param(Mdl::eParam_Texture, "NoSampler", "")}}};
    geometry.meshes = {Triangle(0)};
    StaticGeomObject* object = Make(geometry);
    object->SetActive(1);
    EXPECT_TRUE(mApp.Logged("Unable to load nowhere.kfx. Using default.kfx"));
    EXPECT_TRUE(mApp.Logged("Unable to load gone.tex. Using default.tex"));
    EXPECT_TRUE(mApp.Logged("Error: Unable to Locate Float3"));
    EXPECT_TRUE(mApp.Logged("Error:Unable to Find Sampler for Texture."));
    // Only the fallback texture is held: the parameter without a sampler loads nothing.
    EXPECT_EQ(object->GetTextureCount(), 1u);
    EXPECT_EQ(object->GetMaterial(0)->GetEntries().size(), 1u);
}

TEST_F(StaticGeomTest, AFileWithoutRelocationsLoads)
{
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(LevelWriter::WriteGeometry(Wall(), bytes, error)) << error;
    const uint32_t zero = 0;
    // The relocation count is the word at byte 16. With it at 0 the parser has no table to walk,
    // yet offsets stored in the file are counted from its start and can be followed as they are.
    std::memcpy(bytes.data() + 16, &zero, 4);
    Geo::File file;
    ASSERT_TRUE(Geo::Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), "plain.geo", file));
    EXPECT_EQ(file.fragments.size(), 2u);
    ASSERT_EQ(file.materials.size(), 1u);
    EXPECT_EQ(file.materials[0].parameters.size(), 2u);
}

TEST_F(StaticGeomTest, MalformedFilesAreRefusedWithALogLine)
{
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(LevelWriter::WriteGeometry(Wall(), good, error)) << error;
    const auto word = [](const std::vector<uint8_t>& b, size_t at) {
        uint32_t v;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    const auto put = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    // Header words 28, 36 and 44 hold the offsets of the material, fragment and buffer records. A
    // material record has its effect name in the first 128 bytes, then the parameter count and, at
    // 132, the parameters' offset.
    const uint32_t materials = word(good, 28), fragments = word(good, 36), buffers = word(good, 44);
    const uint32_t parameters = word(good, materials + 132);
    // A parameter is a kind byte, a 67-byte name and a 64-byte texture name; filling a name to its
    // last byte removes the terminator. Indices start at 0, so buffer 2 and material 1 are the
    // first ones that don't exist. A relocation count of 0x40000000 at four bytes each comes to
    // 2^32 bytes, which a 32-bit product would turn into 0.
    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    } cases[] = {
        {"wrong magic", [](auto& b) { b[0] = 'X'; }},
        {"cut inside the header", [](auto& b) { b.resize(40); }},
        {"relocation table past the end", [&](auto& b) { put(b, 20, 0xFFFFFF00); }},
        {"relocation count past the end", [&](auto& b) { put(b, 16, 0x40000000); }},
        {"relocation outside the file", [&](auto& b) { put(b, word(b, 20), 0xFFFFFFF0); }},
        {"relocated word outside the file", [&](auto& b) { put(b, word(b, word(b, 20)), 0x7FFFFFFF); }},
        {"material count past the end", [&](auto& b) { put(b, 24, 1000); }},
        {"effect name unterminated", [&](auto& b) { std::memset(b.data() + materials, 'e', 128); }},
        {"parameters past the end", [&](auto& b) { put(b, materials + 128, 100000); }},
        {"parameter kind above 6", [&](auto& b) { b[parameters] = 7; }},
        {"parameter name unterminated", [&](auto& b) { std::memset(b.data() + parameters + 1, 'n', 67); }},
        {"texture name unterminated", [&](auto& b) { std::memset(b.data() + parameters + 68, 't', 64); }},
        {"buffer stride below 8", [&](auto& b) { put(b, 48, 4); }},
        {"buffer records past the end", [&](auto& b) { put(b, 40, 0x10000000); }},
        {"vertices past the end", [&](auto& b) { put(b, buffers, 0x01000000); }},
        {"vertex data offset past the end", [&](auto& b) { put(b, buffers + 4, 0xFFFFFF00); }},
        {"fragment count past the end", [&](auto& b) { put(b, 32, 0x08000000); }},
        {"fragment names a missing buffer", [&](auto& b) { put(b, fragments, 2); }},
        {"fragment names a missing material", [&](auto& b) { put(b, fragments + 8, 1); }},
    };
    // One output is reused on purpose: the good parse fills it, so the emptiness checks below show
    // that a refused file leaves neither old nor half-read records.
    Geo::File file;
    EXPECT_TRUE(Geo::Parse(good.data(), static_cast<uint32_t>(good.size()), "good.geo", file));
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        mApp.mLines.clear();
        EXPECT_FALSE(Geo::Parse(bytes.data(), static_cast<uint32_t>(bytes.size()), "bad.geo", file)) << c.what;
        EXPECT_TRUE(file.fragments.empty() && file.materials.empty()) << c.what;
        EXPECT_TRUE(mApp.Logged("bad.geo")) << c.what;
    }
}

// The text is shorter than the file header, so parsing stops there. Activation and rendering must
// both cope with an object that has no geometry.
TEST_F(StaticGeomTest, AnUnloadableFileLeavesTheObjectUnbuiltAndDrawingNothing)
{
    mDir.Write("staticgeom/room.geo", std::string("GEO broken"));
    hxTools::PropertyWriter properties;
    properties.Text("GeomFilename", "room.geo", 64);
    StaticGeomObject* geometry = ImportOne<StaticGeomObject>("geometry", properties);
    geometry->SetActive(1);
    EXPECT_EQ(geometry->GetFragmentCount(), 0u);
    mViewport->Begin();
    geometry->Render();
    EXPECT_EQ(mViewport->GetFragmentCount(), 0u);
}

} // namespace
} // namespace hxTest
