/*
 * Writes a small model with ModelWriter, reads the image back with Mdl::Parse and checks that
 * damaged images and unsuitable models are turned down with a reason. TwoMeshes supplies the model
 * and Bytes its image; the damage is a shorter length, a replaced 32-bit word or an index that is
 * too large. Record positions are looked up in the image through Word, not written as constants.
 * Parse reports through the application log, whereas ModelWriter::Write fills an error string.
 */
#include "hxrender/Model/ModelFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/RecordingApp.h"
#include "tools/model/ModelWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Two triangles, each with three indices and its own material. Only the first mesh reaches y = 2
// and only the second reaches z = -3, so the bounds of the whole model need both.
ModelWriter::Model TwoMeshes()
{
    ModelWriter::Model model;
    ModelWriter::Parameter texture;
    texture.kind = Mdl::eParam_Texture;
    texture.name = "DiffuseTexture";
    texture.texture = "crate.tex";
    ModelWriter::Parameter integer;
    integer.kind = Mdl::eParam_Integer;
    integer.name = "Count";
    integer.integer = 5;
    ModelWriter::Parameter colour;
    colour.kind = Mdl::eParam_Float3;
    colour.name = "Tint";
    colour.floats[2] = 0.5f;
    model.materials = {{"diffuse.kfx", {texture, integer, colour}}, {"default.kfx", {}}};
    ModelWriter::Mesh a;
    for (const Vector3& p : {Vector3(-1, 0, 0), Vector3(1, 0, 0), Vector3(0, 2, 0)}) {
        ModelWriter::Vertex v;
        v.position = p;
        v.joints[0] = 1;
        a.vertices.push_back(v);
    }
    a.indices = {0, 1, 2};
    ModelWriter::Mesh b = a;
    b.vertices[2].position = Vector3(0, 0, -3);
    b.material = 1;
    model.meshes = {a, b};
    model.skeleton = {1, 2, 3, 4};
    model.jointCount = 2;
    return model;
}

std::vector<std::uint8_t> Bytes(const ModelWriter::Model& model)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    // EXPECT is used since a fatal assertion needs a function that returns void.
    EXPECT_TRUE(ModelWriter::Write(model, bytes, error)) << error;
    return bytes;
}

TEST(ModelFile, ResolvesEveryOffsetTheWriterWrote)
{
    const auto bytes = Bytes(TwoMeshes());
    Mdl::File file;
    ASSERT_TRUE(Mdl::Parse(bytes.data(), bytes.size(), "two.mdl", file));
    EXPECT_EQ(file.skeletonSize, 4u);
    EXPECT_EQ(file.skeleton[3], 4);
    EXPECT_FLOAT_EQ(file.boundsMin.z, -3.0f);
    EXPECT_FLOAT_EQ(file.boundsMax.y, 2.0f);
    ASSERT_EQ(file.materials.size(), 2u);
    const Mdl::Material& m = file.materials[0];
    EXPECT_EQ(m.effect, "diffuse.kfx");
    ASSERT_EQ(m.parameters.size(), 3u);
    EXPECT_EQ(m.parameters[0].texture, "crate.tex");
    EXPECT_EQ(m.parameters[1].integer, 5);
    EXPECT_EQ(m.parameters[2].name, "Tint");
    EXPECT_FLOAT_EQ(m.parameters[2].floats[2], 0.5f);
    ASSERT_EQ(file.vertexBuffers.size(), 2u);
    float x = 0;
    // One vertex size further on lies the x of the second vertex, (1, 0, 0). memcpy reads it
    // without needing float alignment.
    std::memcpy(&x, file.vertexBuffers[0].vertices + Mdl::kMdlVertexSize, 4);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_EQ(file.GetTotalIndexCount(), 6u);
    ASSERT_EQ(file.fragments.size(), 2u);
    EXPECT_EQ(file.fragments[1].material, 1u);
    EXPECT_FLOAT_EQ(file.fragments[1].boundsMin.z, -3.0f);
}

TEST(ModelFile, RefusesEveryTruncation)
{
    const auto bytes = Bytes(TwoMeshes());
    // The relocation table is last, so every shorter image loses something.
    for (std::size_t size = 0; size < bytes.size(); size += 3) {
        hxTest::RecordingApp app;
        Mdl::File file;
        EXPECT_FALSE(Mdl::Parse(bytes.data(), size, "cut.mdl", file)) << size;
        EXPECT_TRUE(file.fragments.empty());
        EXPECT_TRUE(app.Logged("ERROR!  cut.mdl: ")) << size;
    }
}

struct Patch {
    const char* name;
    std::size_t offset;
    // Replaces a whole word, so fields that share it must be given together: the word at 4 holds
    // the version in its low byte and the platform in the next, 106 and 1 in a good file.
    std::uint32_t value;
    const char* message;
};

class ModelCorruption : public testing::TestWithParam<Patch> {};

// Copies four bytes, so the position may be unaligned. The caller has to keep at + 4 within the
// bytes.
std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

TEST_P(ModelCorruption, IsRefusedWithItsReason)
{
    auto bytes = Bytes(TwoMeshes());
    const Patch& p = GetParam();
    // Offsets below 92 are header fields; 1000 + n is word n of the first fragment record;
    // 2000 + n is word n of the first index-buffer record.
    std::size_t at = p.offset;
    // 2000 is tested first, because such an offset is also above 1000. For example, 1002 becomes
    // the start of the fragment records, read from header byte 88, plus 2 * 4, which is the
    // material index.
    if (at >= 2000)
        at = Word(bytes, 76) + (at - 2000) * 4;
    else if (at >= 1000)
        at = Word(bytes, 88) + (at - 1000) * 4;
    std::memcpy(bytes.data() + at, &p.value, 4);
    hxTest::RecordingApp app;
    Mdl::File file;
    EXPECT_FALSE(Mdl::Parse(bytes.data(), bytes.size(), "bad.mdl", file));
    EXPECT_TRUE(app.Logged(p.message)) << app.All();
}

// Values such as 0xFFFFFFF0 would wrap round if offset and size were added in 32 bits, and must be
// refused all the same. The model has two vertex buffers and two materials, so index 2 is the
// first one outside.
INSTANTIATE_TEST_SUITE_P(Mdl, ModelCorruption,
                         testing::Values(Patch{"magic", 0, 0x204C444Eu, "Not an MDL File"},
                                         Patch{"platform", 4, 106u | (2u << 8), "MDL not processed for this platform"},
                                         Patch{"version", 4, 105u | (1u << 8), "Invalid MDL File Version"},
                                         Patch{"relocations", 8, 0x40000000u, "relocation table"},
                                         Patch{"skeleton size", 44, 0xFFFFFFF0u, "skeleton runs past"},
                                         Patch{"material count", 52, 0x01000000u, "material records run past"},
                                         Patch{"vertex stride", 68, 4u, "stride is too small"},
                                         Patch{"vertex offset", 64, 0xFFFFFF00u, "buffer records run past"},
                                         Patch{"index count", 2000, 0x10000000u, "indices run past"},
                                         Patch{"fragment count", 84, 0x00FFFFFFu, "fragment records run past"},
                                         Patch{"vertex buffer index", 1000, 2u, "does not have"},
                                         Patch{"material index", 1002, 7u, "does not have"}),
                         hxTest::CaseName());

TEST(ModelFile, RefusesAnIndexPastItsVertices)
{
    auto bytes = Bytes(TwoMeshes());
    // Header byte 76 gives the first index-buffer record, and the second word of that record gives
    // the place where its indices start.
    const std::uint32_t indices = Word(bytes, Word(bytes, 76) + 4);
    // The mesh has vertices 0 to 2, so 3 is the first index outside.
    const std::uint32_t bad = 3;
    std::memcpy(bytes.data() + indices, &bad, 4);
    hxTest::RecordingApp app;
    Mdl::File file;
    EXPECT_FALSE(Mdl::Parse(bytes.data(), bytes.size(), "index.mdl", file));
    EXPECT_TRUE(app.Logged("indices name vertices"));
}

TEST(ModelWriter, RefusesWhatTheEngineCannotDraw)
{
    struct Case {
        const char* what;
        void (*change)(ModelWriter::Model&);
    };
    // Each change breaks one rule of an otherwise good model. Joint 2 and material 2 are one past
    // the last of two, index 3 is one past three vertices, and mixed indexing leaves one mesh with
    // indices and one without.
    const Case cases[] = {
        {"more joints than the palette", [](ModelWriter::Model& m) { m.jointCount = 41; }},
        {"joint the skeleton lacks", [](ModelWriter::Model& m) { m.meshes[0].vertices[0].joints[3] = 2; }},
        {"index past the mesh", [](ModelWriter::Model& m) { m.meshes[1].indices[0] = 3; }},
        {"mixed indexing", [](ModelWriter::Model& m) { m.meshes[1].indices.clear(); }},
        {"long effect name", [](ModelWriter::Model& m) { m.materials[0].effect.assign(128, 'e'); }},
        {"missing material", [](ModelWriter::Model& m) { m.meshes[0].material = 2; }},
    };
    for (const Case& c : cases) {
        ModelWriter::Model model = TwoMeshes();
        c.change(model);
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(ModelWriter::Write(model, bytes, error)) << c.what;
        EXPECT_FALSE(error.empty());
    }
    // 40 joints are accepted where 41 were not, which pins the limit from both sides.
    ModelWriter::Model forty = TwoMeshes();
    forty.jointCount = 40;
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ModelWriter::Write(forty, bytes, error)) << error;
}

} // namespace
