/*
 * Checks how a model file turns into buffers, materials, textures and a skeleton, and how the
 * result is drawn. Small effects and meshes are built in memory, written to the scratch folder and
 * loaded by name, after which the tests read the model's fragments, the log lines and the calls
 * recorded by the null device. Other tests damage or remove files to see when the default model,
 * effect or texture steps in and what is left when even that is gone. The last test takes its
 * defaults from the demo data instead of writing them.
 */
#include "ModelFixture.h"

#include "hxdisplay/Texture/Texture.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Animation/Skeleton.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Renderer/Viewport.h"
#include "tools/animation/SkeletonWriter.h"

#include <fstream>
#include <iterator>

namespace hxTest {
namespace {

// main reads only WvpXf and Shine. Tint, Count and Lit need no more than their declarations, since
// the tests look at stored values and recorded uniform calls, not at pixels.
const char kVertex[] = "uniform mat4 WvpXf;\nuniform float Shine;\nuniform vec3 Tint;\nuniform int Count;\n"
                       "uniform bool Lit;\nvoid main() { gl_Position = WvpXf * vec4(Shine); }\n";
const char kPixel[] = "uniform sampler2D DiffuseSampler;\nvoid main() { hxFragColour = texture(DiffuseSampler, "
                      "vec2(0.0)); }\n";

// An effect whose constants are Shine, Tint, Count and Lit, with the texture DiffuseTexture fed to
// DiffuseSampler through sampler slot 1.
KfxWriter::Effect Lit()
{
    KfxWriter::Effect e;
    KfxWriter::Sampler sampler;
    sampler.textureName = "DiffuseTexture";
    sampler.samplerName = "DiffuseSampler";
    // Later checks depend on this slot: it is the index given to GetTexture(1) and the value
    // expected in the last settings word.
    sampler.slot = 1;
    e.samplers = {sampler};
    KfxWriter::Pass pass;
    pass.vertexCode = kVertex;
    pass.pixelCode = kPixel;
    e.techniques = {{"Main", 0, 0, {pass}}};
    return e;
}

// Has no sampler and no constant besides the transform, so a material on it needs no parameters,
// and a texture parameter given to it finds no sampler. The same effect is written as default.kfx.
KfxWriter::Effect Plain()
{
    KfxWriter::Effect e;
    KfxWriter::Pass pass;
    pass.vertexCode = "uniform mat4 WvpXf;\nvoid main() { gl_Position = WvpXf * vec4(1.0); }\n";
    e.techniques = {{"Main", 0, 0, {pass}}};
    return e;
}

// Compares exactly, without a tolerance. That suits the callers, which check copied or identity
// matrices and not the outcome of a calculation.
bool Same(const Matrix44& a, const Matrix44& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (a.GetElement(r, c) != b.GetElement(r, c))
                return false;
    return true;
}

// Fills the floats from the front and leaves the rest as the Parameter sets them, so the list must
// fit into p.floats. Integer and boolean values have no argument here; the caller sets those
// fields on the result.
ModelWriter::Parameter Param(Mdl::ParameterKind kind, const char* name, std::initializer_list<float> floats = {})
{
    ModelWriter::Parameter p;
    p.kind = kind;
    p.name = name;
    std::copy(floats.begin(), floats.end(), p.floats);
    return p;
}

ModelWriter::Parameter TextureParam(const char* name, const char* file)
{
    ModelWriter::Parameter p = Param(Mdl::eParam_Texture, name);
    p.texture = file;
    return p;
}

// Two triangles over four vertices at depth z.
ModelWriter::Mesh Quad(float z, std::uint32_t material, bool indexed)
{
    ModelWriter::Mesh mesh;
    // The highest y is 3 and z is the same for all four vertices. The bounds tests rely on both:
    // the centre of a fragment's bounds has exactly the z passed in.
    for (const Vector3& p : {Vector3(-1, 0, z), Vector3(1, 0, z), Vector3(0, 2, z), Vector3(0, 3, z)}) {
        ModelWriter::Vertex v;
        v.position = p;
        mesh.vertices.push_back(v);
    }
    // Six indices over four vertices let a test see which number a draw count came from: 6 with
    // indices, 4 without.
    if (indexed)
        mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.material = material;
    return mesh;
}

std::vector<std::uint8_t> TwoJoints()
{
    hxTools::SkeletonSource skeleton;
    skeleton.joints.resize(2);
    skeleton.joints[0].name = "root";
    skeleton.joints[1].name = "arm";
    // The arm hangs below joint 0, which comes before it in the list.
    skeleton.joints[1].parent = 0;
    return hxTools::WriteSkeleton(skeleton);
}

// Two quads on the lit effect and the plain one, with a two-joint skeleton.
ModelWriter::Model Crate(bool indexed = true)
{
    ModelWriter::Model model;
    ModelWriter::Parameter count = Param(Mdl::eParam_Integer, "Count");
    count.integer = 3;
    ModelWriter::Parameter lit = Param(Mdl::eParam_Boolean, "Lit");
    lit.boolean = true;
    // The order of the first material's parameters matters: MaterialRecordsBecomeParameterValues
    // picks Count and Lit out by their positions 1 and 2.
    model.materials = {
        {"lit.kfx",
         {TextureParam("DiffuseTexture", "crate.tex"), count, lit, Param(Mdl::eParam_Float, "Shine", {0.5f}),
          Param(Mdl::eParam_Float3, "Tint", {1, 0.5f, 0.25f})}},
        {"plain.kfx", {}}};
    model.meshes = {Quad(0, 0, indexed), Quad(-4, 1, indexed)};
    // One vertex refers to joint 1, so the model needs both joints. A test that takes the skeleton
    // away has to set this index back to 0 as well.
    model.meshes[1].vertices[0].joints[0] = 1;
    model.skeleton = TwoJoints();
    model.jointCount = 2;
    return model;
}

// Writes a complete set of files before each test, defaults included, so a test only adds or
// removes what it is about. The defaults can be told from the real files by size: default.tex is 2
// wide against 4 for crate.tex, and default.mdl has one fragment against two in crate.mdl.
class ModelTest : public ModelFixture {
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        WriteEffect("lit.kfx", Lit());
        WriteEffect("plain.kfx", Plain());
        WriteEffect("default.kfx", Plain());
        WriteTexture("crate.tex", 4);
        WriteTexture("default.tex", 2);
        WriteModel("crate.mdl", Crate());
        ModelWriter::Model fallback;
        fallback.materials = {{"default.kfx", {}}};
        fallback.meshes = {Quad(0, 0, true)};
        WriteModel("default.mdl", fallback);
    }

    // Finds an entry by the name of the effect's constant, or gives null. A texture is therefore
    // looked up under its sampler, DiffuseSampler, and not under the DiffuseTexture name used in
    // the model file.
    static const EffectParam* Entry(const Material& material, const char* name)
    {
        for (const EffectParam& p : material.GetEntries())
            if (p.key->mName == name)
                return &p;
        return nullptr;
    }
};

TEST_F(ModelTest, LoadsBuffersMaterialsAndFragments)
{
    Model model;
    ASSERT_TRUE(model.Load(mDevice.get(), "crate.mdl"));
    const ModelData& data = *model.GetModelData();
    EXPECT_EQ(data.GetVertexBufferCount(), 2u);
    EXPECT_EQ(data.GetIndexBufferCount(), 2u);
    // Two quads of six indices each.
    EXPECT_EQ(data.GetTotalIndexCount(), 12u);
    EXPECT_EQ(data.GetMaterialCount(), 2u);
    EXPECT_NE(data.GetVertexBufferRecord(1), nullptr);
    // Valid records are 0 and 1; an index equal to the count gives null and not a failure.
    EXPECT_EQ(data.GetVertexBufferRecord(2), nullptr);
    EXPECT_EQ(static_cast<const std::uint8_t*>(data.GetData())[6], 1) << "relocated flag";

    Vector3 lo, hi;
    model.GetBounds().GetMinMax(lo, hi);
    // The model's bounds span both quads: the second one, at depth -4, sets the low z. Each
    // fragment below keeps bounds of its own, centred on its own quad.
    EXPECT_FLOAT_EQ(lo.z, -4.0f);
    EXPECT_FLOAT_EQ(hi.y, 3.0f);
    ASSERT_NE(model.GetSkeleton(), nullptr);
    EXPECT_EQ(model.GetSkeleton()->GetJointCount(), 2u);
    EXPECT_TRUE(Same(*model.GetTransform(), Matrix44::Identity()));
    // There is no palette until SetBonePalette is called, even though the model has a skeleton.
    EXPECT_EQ(model.GetBonePalette(), nullptr);
    EXPECT_EQ(model.GetUserValue(), 0);

    ASSERT_EQ(model.GetFragmentCount(), 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
        const hxRender::Fragment& f = model.GetFragments()[i];
        EXPECT_TRUE(f.IsValid());
        EXPECT_EQ(f.GetPrimitiveType(), 1u);
        EXPECT_EQ(f.GetVertexBuffer()->GetMaxVertices(), 4);
        ASSERT_NE(f.GetIndexBuffer(), nullptr);
        EXPECT_EQ(f.GetStart(), 0u);
        EXPECT_EQ(f.GetCount(), 6u) << "every index of the fragment's buffer";
        EXPECT_FLOAT_EQ(f.GetBounds()->GetCentre().z, i == 0 ? 0.0f : -4.0f);
    }
    ASSERT_EQ(model.GetMaterialCount(), 2u);
    EXPECT_EQ(model.GetFragments()[0].GetMaterial(), model.GetMaterial(0));
    EXPECT_EQ(model.GetFragments()[1].GetMaterial(), model.GetMaterial(1));
    EXPECT_EQ(model.GetMaterial(2), nullptr);
    // Only the lit material names a texture, so two materials yield one loaded texture.
    EXPECT_EQ(model.GetLoadedTextures().size(), 1u);
    EXPECT_FALSE(mApp.Logged("Unable"));

    model.Unload();
    EXPECT_EQ(model.GetFragmentCount(), 0u);
    EXPECT_EQ(model.GetSkeleton(), nullptr);
    EXPECT_TRUE(model.GetLoadedTextures().empty());
}

TEST_F(ModelTest, FragmentWithoutIndicesDrawsEveryVertex)
{
    WriteModel("loose.mdl", Crate(false));
    Model model;
    ASSERT_TRUE(model.Load(mDevice.get(), "loose.mdl"));
    const hxRender::Fragment& f = model.GetFragments()[0];
    EXPECT_EQ(f.GetIndexBuffer(), nullptr);
    EXPECT_EQ(f.GetCount(), 4u);
}

// Separates what is shared from what is not. Two models of one file hold the same ModelData and
// their materials the same effect, but each has vertex buffers, index buffers and materials of its
// own. A reference count of exactly 2 means one per model, and unloading b drops it to 1 while a
// keeps the data.
TEST_F(ModelTest, ModelsOfOneFileShareTheirData)
{
    Model a, b;
    ASSERT_TRUE(a.Load(mDevice.get(), "crate.mdl"));
    ASSERT_TRUE(b.Load(mDevice.get(), "crate.mdl"));
    ASSERT_EQ(a.GetModelData(), b.GetModelData());
    EXPECT_EQ(a.GetModelData()->GetRefCount(), 2);
    EXPECT_NE(a.GetFragments()[0].GetVertexBuffer(), b.GetFragments()[0].GetVertexBuffer());
    EXPECT_NE(a.GetFragments()[0].GetIndexBuffer(), b.GetFragments()[0].GetIndexBuffer());
    EXPECT_NE(a.GetFragments()[0].GetMaterial(), b.GetFragments()[0].GetMaterial());
    EXPECT_EQ(a.GetFragments()[0].GetMaterial()->mEffect, b.GetFragments()[0].GetMaterial()->mEffect);
    b.Unload();
    EXPECT_EQ(a.GetModelData()->GetRefCount(), 1);
}

TEST_F(ModelTest, MaterialRecordsBecomeParameterValues)
{
    ModelWriter::Model model = Crate();
    ModelWriter::Parameter lastFloat = Param(Mdl::eParam_Float, "Shine", {0.75f});
    // Three of these eight name something the effect lacks: NoSuchTexture, Missing and Absent.
    // Each is logged and skipped, which leaves five entries. They are mixed in with good ones, so
    // the test also shows that loading goes on after a skipped record.
    model.materials[0].parameters = {TextureParam("NoSuchTexture", "crate.tex"),
                                     Param(Mdl::eParam_Float4, "Missing", {1, 2, 3, 4}),
                                     Param(Mdl::eParam_Integer, "Absent"),
                                     TextureParam("DiffuseTexture", "crate.tex"),
                                     Param(Mdl::eParam_Float3, "Tint", {1, 0.5f, 0.25f}),
                                     model.materials[0].parameters[1],
                                     model.materials[0].parameters[2],
                                     lastFloat};
    WriteModel("params.mdl", model);
    Model m;
    ASSERT_TRUE(m.Load(mDevice.get(), "params.mdl"));
    EXPECT_TRUE(mApp.Logged("Error: Unable to Find Sampler for Texture: NoSuchTexture"));
    EXPECT_TRUE(mApp.Logged("Error: Unable to Locate Float4"));
    EXPECT_TRUE(mApp.Logged("Error: Unable to Locate Integer"));

    const Material& material = *m.GetFragments()[0].GetMaterial();
    ASSERT_EQ(material.GetEntries().size(), 5u) << "the missing ones are skipped";
    const EffectParam* texture = Entry(material, "DiffuseSampler");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->kind, eParamKind_Texture);
    EXPECT_EQ(texture->texture, m.GetLoadedTextures().front());
    EXPECT_EQ(texture->texture->GetWidth(), 4);
    // The last word is the sampler slot, 1 for DiffuseSampler; GetTexture(1) below finds the
    // texture under the same number.
    const std::uint32_t words[5] = {0, 1, 1, 0, 1};
    EXPECT_TRUE(std::equal(words, words + 5, texture->settings.words)) << "slot from the effect's sampler index";
    EXPECT_EQ(material.GetTexture(1), texture->texture);

    // Only one of the two expected values is read per row, chosen by kind: floats compare
    // firstFloat, while integers and booleans both compare firstInt, as a boolean is stored among
    // the ints. The other column is just filled with 0.
    struct Expect {
        const char* name;
        std::uint32_t kind;
        std::uint32_t count;
        std::int32_t firstInt;
        float firstFloat;
    };
    for (const Expect& e :
         {Expect{"Tint", eParamKind_Floats, 3, 0, 1.0f}, Expect{"Count", eParamKind_Ints, 1, 3, 0},
          Expect{"Lit", eParamKind_Bools, 1, 1, 0}, Expect{"Shine", eParamKind_Floats, 1, 0, 0.75f}}) {
        const EffectParam* p = Entry(material, e.name);
        ASSERT_NE(p, nullptr) << e.name;
        EXPECT_EQ(p->kind, e.kind) << e.name;
        EXPECT_EQ(p->count, e.count) << e.name;
        if (e.kind == eParamKind_Floats)
            EXPECT_FLOAT_EQ(p->values.floats[0], e.firstFloat) << e.name;
        else
            EXPECT_EQ(p->values.ints[0], e.firstInt) << e.name;
    }
}

// A blank texture name is not treated like a missing file. The default texture is taken without
// any log line, and although the entry exists under DiffuseSampler, its slot word stays 0 and
// GetTexture(1) finds nothing.
TEST_F(ModelTest, EmptyTextureNameTakesTheDefaultWithoutSlot)
{
    ModelWriter::Model model = Crate();
    model.materials[0].parameters = {TextureParam("DiffuseTexture", "")};
    WriteModel("blank.mdl", model);
    Model m;
    ASSERT_TRUE(m.Load(mDevice.get(), "blank.mdl"));
    EXPECT_FALSE(mApp.Logged("Unable"));
    const Material& material = *m.GetFragments()[0].GetMaterial();
    const EffectParam* texture = Entry(material, "DiffuseSampler");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->texture->GetWidth(), 2) << "default.tex";
    EXPECT_EQ(texture->settings.words[4], 0u);
    EXPECT_EQ(material.GetTexture(1), nullptr);
}

TEST_F(ModelTest, MissingFilesFallBackToTheDefaults)
{
    ModelWriter::Model model = Crate();
    model.materials[0].effect = "gone.kfx";
    model.materials[1].parameters = {TextureParam("DiffuseTexture", "gone.tex")};
    // The plain effect has no sampler for DiffuseTexture, so the second material moves to lit.kfx
    // to give its texture parameter somewhere to go.
    model.materials[1].effect = "lit.kfx";
    WriteModel("fallback.mdl", model);
    Model m;
    ASSERT_TRUE(m.Load(mDevice.get(), "fallback.mdl"));
    EXPECT_TRUE(mApp.Logged("Unable to load gone.kfx. Using default.kfx"));
    EXPECT_TRUE(mApp.Logged("Unable to load gone.tex. Using default.tex"));
    // Loading the same name again gives the same object, which makes the pointer comparison
    // possible. This load has to be matched by the Release below.
    Effect* fallbackEffect = static_cast<Effect*>(ResourceManager::GetInstance().Load("effect", "default.kfx"));
    EXPECT_EQ(m.GetFragments()[0].GetMaterial()->mEffect, fallbackEffect);
    ResourceManager::GetInstance().Release(fallbackEffect);
    // The first material still names crate.tex, but default.kfx has no sampler for it, so it does
    // not appear in the list. The one texture left is default.tex, 2 wide.
    ASSERT_EQ(m.GetLoadedTextures().size(), 1u);
    EXPECT_EQ(m.GetLoadedTextures().front()->GetWidth(), 2);

    Model missing;
    // Load also returns true when the default model took the place of the named one, so success
    // does not prove that the named file was read. The log and the fragment count show which it
    // was.
    ASSERT_TRUE(missing.Load(mDevice.get(), "nowhere.mdl"));
    EXPECT_TRUE(mApp.Logged("Unable to load nowhere.mdl. Using default.mdl"));
    EXPECT_EQ(missing.GetFragmentCount(), 1u);
}

// Each case changes a single byte of a good file and expects two log lines: the reason for the
// refusal, then the switch to default.mdl. The one fragment at the end confirms that nothing of
// the two-fragment crate was kept.
TEST_F(ModelTest, BadFileIsRefusedAndTheDefaultServes)
{
    struct Case {
        const char* what;
        bool inSkeleton; // offset counted from the skeleton blob rather than the file
        std::size_t offset;
        std::uint8_t value;
        const char* logged;
    };
    std::vector<std::uint8_t> good;
    std::string error;
    ASSERT_TRUE(ModelWriter::Write(Crate(), good, error));
    std::uint32_t skeleton = 0;
    // The four bytes at offset 48 give the position of the skeleton blob in the file. Cases marked
    // inSkeleton add it to their own offset, so they need no fixed position.
    std::memcpy(&skeleton, good.data() + 48, 4);
    for (const Case& c :
         {Case{"magic", false, 0, 'X', "Not an MDL File"}, Case{"version", false, 4, 105, "Invalid MDL File Version"},
          Case{"fragment count", false, 87, 0x40, "fragment records run past"},
          Case{"skeleton tag", true, 0, 0, "skeleton refused"}}) {
        std::vector<std::uint8_t> bytes = good;
        bytes[(c.inSkeleton ? skeleton : 0) + c.offset] = c.value;
        mDir.Write("model/bad.mdl", bytes);
        // The log would otherwise still hold the "Unable to load bad.mdl" line of the case before,
        // and the check below would pass on that.
        mApp.mLines.clear();
        Model m;
        ASSERT_TRUE(m.Load(mDevice.get(), "bad.mdl")) << c.what;
        EXPECT_TRUE(mApp.Logged(c.logged)) << c.what << "\n" << mApp.All();
        EXPECT_TRUE(mApp.Logged("Unable to load bad.mdl. Using default.mdl")) << c.what;
        EXPECT_EQ(m.GetFragmentCount(), 1u) << c.what;
    }
}

TEST_F(ModelTest, WithoutDefaultsNothingIsHalfLoaded)
{
    // SetUp has already written the three defaults, so they have to go before the first load.
    std::filesystem::remove(std::filesystem::path(mDir.Name()) / "model/default.mdl");
    std::filesystem::remove(std::filesystem::path(mDir.Name()) / "effect/default.kfx");
    std::filesystem::remove(std::filesystem::path(mDir.Name()) / "texture/default.tex");
    Model none;
    EXPECT_FALSE(none.Load(mDevice.get(), "nowhere.mdl"));
    EXPECT_TRUE(mApp.Logged("ERROR!  Unable to load default.mdl"));
    EXPECT_EQ(none.GetFragmentCount(), 0u);
    Renderer renderer(mDevice.get());
    Viewport* viewport = renderer.CreateViewport(1, 4, 16);
    renderer.Begin();
    // No assertion follows the draw: the point is that a model with no fragments gets through a
    // whole frame.
    renderer.DrawRenderable(viewport, &none);
    renderer.End();

    // Only the lack of any model file makes Load fail. With its effect and textures gone the model
    // still loads: the first material ends up with a null effect, and in the second both the
    // missing and the blank texture name are dropped, leaving no entries. Drawing it must work
    // too.
    ModelWriter::Model model = Crate();
    model.materials[0].effect = "gone.kfx";
    model.materials[1].effect = "lit.kfx";
    model.materials[1].parameters = {TextureParam("DiffuseTexture", "gone.tex"), TextureParam("DiffuseTexture", "")};
    WriteModel("orphan.mdl", model);
    Model orphan;
    ASSERT_TRUE(orphan.Load(mDevice.get(), "orphan.mdl"));
    EXPECT_TRUE(mApp.Logged("ERROR!  Unable to load default.kfx"));
    EXPECT_TRUE(mApp.Logged("ERROR!  Unable to load default.tex"));
    EXPECT_EQ(orphan.GetFragments()[0].GetMaterial()->mEffect, nullptr);
    EXPECT_TRUE(orphan.GetFragments()[1].GetMaterial()->GetEntries().empty());
    EXPECT_TRUE(orphan.GetLoadedTextures().empty());
    renderer.Begin();
    renderer.DrawRenderable(viewport, &orphan);
    renderer.End();
}

TEST_F(ModelTest, BonePaletteCopiesOnlyTheSkeletonsJoints)
{
    Model model;
    ASSERT_TRUE(model.Load(mDevice.get(), "crate.mdl"));
    struct Case {
        std::uint32_t given;
        std::uint32_t copied;
    };
    // The caller's array is exactly as long as it says, so a read past it trips the sanitizer.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{50, 2}}) {
        std::vector<Matrix44> matrices(c.given, Matrix44::MakeTranslation(Vector3(5, 0, 0)));
        model.SetBonePalette(matrices.data(), c.given);
        EXPECT_EQ(model.GetBoneCount(), c.copied);
        const Matrix44* palette = model.GetBonePalette();
        ASSERT_NE(palette, nullptr);
        // Walks the whole palette and not just the copied part. For 50 matrices given to two
        // joints, entries 0 and 1 hold the translation and all from 2 on must be identity; for one
        // matrix, entry 1 must be identity as well.
        for (std::uint32_t i = 0; i < hxRender::kBonePaletteSize; ++i)
            EXPECT_TRUE(Same(palette[i], i < c.copied ? matrices[0] : Matrix44::Identity())) << c.given << " " << i;
    }
    model.SetBonePalette(nullptr, 0);
    EXPECT_EQ(model.GetBonePalette(), nullptr);

    // Skeleton, joint count and the vertex's joint index are cleared together, so that no vertex
    // refers to a joint the model no longer has.
    ModelWriter::Model bare = Crate();
    bare.skeleton.clear();
    bare.jointCount = 0;
    bare.meshes[1].vertices[0].joints[0] = 0;
    WriteModel("bare.mdl", bare);
    Model unskinned;
    ASSERT_TRUE(unskinned.Load(mDevice.get(), "bare.mdl"));
    EXPECT_EQ(unskinned.GetSkeleton(), nullptr);
    const Matrix44 one = Matrix44::Identity();
    // The number copied is the smaller of the matrices given and the skeleton's joints; without a
    // skeleton that is 0, even for a valid array.
    unskinned.SetBonePalette(&one, 1);
    EXPECT_EQ(unskinned.GetBoneCount(), 0u);
}

TEST_F(ModelTest, DrawsEveryFragmentThroughTheRenderer)
{
    Model model;
    ASSERT_TRUE(model.Load(mDevice.get(), "crate.mdl"));
    const Matrix44 bone = Matrix44::MakeTranslation(Vector3(0, 7, 0));
    // One matrix for two joints: the device must later hold it for the first bone and identity for
    // the second.
    model.SetBonePalette(&bone, 1);
    model.SetTransform(Matrix44::MakeTranslation(Vector3(1, 2, 3)));
    model.SetUserValue(9);
    EXPECT_EQ(model.GetFragments()[1].GetUserValue(), 9);

    Renderer renderer(mDevice.get());
    Viewport* viewport = renderer.CreateViewport(1, 4, 16);
    // Cleared after loading and creating the viewport, so that the recorded calls are those of the
    // frame alone.
    mGpu->ClearCalls();
    renderer.Begin();
    renderer.DrawRenderable(viewport, &model);
    renderer.End();
    std::vector<std::int64_t> counts;
    for (const hxGpu::NullDevice::Call& call : mGpu->Calls())
        if (call.op == hxGpu::NullDevice::Op::Draw)
            counts.push_back(call.d);
    // One draw per fragment, each with the six indices of its quad; for a Draw call the recorded d
    // is that count.
    EXPECT_EQ(counts, (std::vector<std::int64_t>{6, 6}));
    EXPECT_EQ(model.GetFragments()[0].GetBonePalette(), model.GetBonePalette());
    // The device keeps the transforms last set, so they can be read back after the frame has
    // ended.
    Matrix44 sent;
    mDevice->GetTransform(sent, kTransformFirstBone);
    EXPECT_TRUE(Same(sent, bone));
    mDevice->GetTransform(sent, kTransformFirstBone + 1);
    EXPECT_TRUE(Same(sent, Matrix44::Identity()));
    mDevice->GetTransform(sent, kTransformWorld);
    EXPECT_TRUE(Same(sent, *model.GetTransform()));
    // The lit material's integer and boolean reach their constants with their own types.
    bool sentInt = false, sentBool = false;
    for (const hxGpu::NullDevice::Call& call : mGpu->Calls()) {
        sentInt |= call.op == hxGpu::NullDevice::Op::SetUniform && call.b == static_cast<int>(hxGpu::UniformType::Int);
        sentBool |=
            call.op == hxGpu::NullDevice::Op::SetUniform && call.b == static_cast<int>(hxGpu::UniformType::Bool);
    }
    EXPECT_TRUE(sentInt);
    EXPECT_TRUE(sentBool);

    Material plain;
    model.SetMaterialOverride(&plain);
    for (std::uint32_t i = 0; i < model.GetFragmentCount(); ++i)
        EXPECT_EQ(model.GetFragments()[i].GetMaterial()->mOverride, &plain);
    // Locals are destroyed in reverse order, plain before model, so the override is taken back
    // while it still exists. It also keeps the empty material out of the next draw.
    model.SetMaterialOverride(nullptr);

    mGpu->ClearCalls();
    renderer.DrawRenderable(viewport, &model); // outside a frame
    EXPECT_EQ(mGpu->Count(hxGpu::NullDevice::Op::Draw), 0);
}

// The build's own fallbacks, as the demo data set holds them.
TEST_F(ModelFixture, DemoDataDefaultsServeAsFallbacks)
{
    // This test uses ModelFixture directly, so none of the defaults that ModelTest writes are
    // present. The paths keep their subfolders, which puts the copies where the loaders look.
    for (const char* path : {"model/default.mdl", "texture/default.tex", "effect/default.kfx"}) {
        std::ifstream in(std::string(HX_DATA_DIR) + "/" + path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        // The empty braces become the end-of-stream iterator, and binary mode keeps the bytes
        // unchanged on platforms that translate line ends.
        mDir.Write(path, std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    }
    Model model;
    ASSERT_TRUE(model.Load(mDevice.get(), "missing.mdl"));
    ASSERT_EQ(model.GetFragmentCount(), 1u);
    EXPECT_EQ(model.GetFragments()[0].GetCount(), 36u) << "a cube of twelve triangles";
    EXPECT_NE(model.GetFragments()[0].GetMaterial()->mEffect, nullptr);
    auto* texture = static_cast<Texture*>(ResourceManager::GetInstance().Load("texture", "default.tex"));
    ASSERT_NE(texture, nullptr);
    // Width 8 tells the demo texture from the 2 wide one that ModelTest writes under the same
    // name.
    EXPECT_EQ(texture->GetWidth(), 8);
    ResourceManager::GetInstance().Release(texture);
}

} // namespace
} // namespace hxTest
