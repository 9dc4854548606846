/*
 * Checks the text form of models, from source lines to the bytes of a model file. CompileModel
 * reads the text into a ModelWriter::Model, Write turns that into bytes, and Mdl::Parse reads the
 * bytes back, so the first test covers the whole path. The others stop earlier: at the error
 * message for a bad line, at the mesh built from a box line, or at the writer's joint limit.
 */
#include "tools/model/ModelText.h"
#include "hxrender/Animation/SkeletonBlock.h"
#include "hxrender/Model/ModelFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Covers the optional parts as well: a texture line with no file name, which must come out as an
// empty name, and vertices that leave out some or all of their options. Joint positions are
// relative to the parent, so the elbow at 0,2,0 below a root at 0,1,0 stands at height 3.
const char kArm[] = R"(# a skinned arm
material arm.kfx
texture DiffuseTexture skin.tex
texture Detail
int Count -3
bool Lit 1
float4 Tint 1 0.5 0.25 0
joint root at=0,1,0
joint elbow parent=root at=0,2,0
mesh material=0
vertex 0 1 0 normal=1,0,0 uv=0.5,1 joints=0,1,0,0 weights=0.25,0.75,0,0
vertex 1 3 0
vertex 0 3 1 colour=1,0,0,1
triangle 0 1 2
)";

TEST(ModelText, CompilesMaterialsSkeletonAndMeshes)
{
    ModelWriter::Model model;
    std::string error;
    ASSERT_TRUE(ModelWriter::CompileModel(kArm, model, error)) << error;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ModelWriter::Write(model, bytes, error)) << error;
    Mdl::File file;
    ASSERT_TRUE(Mdl::Parse(bytes.data(), bytes.size(), "arm.mdl", file));

    ASSERT_EQ(file.materials.size(), 1u);
    const Mdl::Material& m = file.materials[0];
    EXPECT_EQ(m.effect, "arm.kfx");
    ASSERT_EQ(m.parameters.size(), 5u);
    EXPECT_EQ(m.parameters[0].texture, "skin.tex");
    EXPECT_EQ(m.parameters[1].texture, "");
    EXPECT_EQ(m.parameters[2].integer, -3);
    EXPECT_TRUE(m.parameters[3].boolean);
    EXPECT_EQ(m.parameters[4].kind, Mdl::eParam_Float4);
    EXPECT_FLOAT_EQ(m.parameters[4].floats[2], 0.25f);

    ASSERT_GT(file.skeletonSize, 0u);
    const SkeletonBlock skeleton(file.skeleton);
    EXPECT_EQ(skeleton.GetJointCount(), 2u);
    EXPECT_EQ(skeleton.GetParent(1), 0);
    // The elbow sits at (0, 3, 0) in the bind pose, which its inverse bind matrix undoes.
    EXPECT_FLOAT_EQ(skeleton.GetInverseBindMatrix(1).m[1][3], -3.0f);

    ASSERT_EQ(file.vertexBuffers.size(), 1u);
    EXPECT_EQ(file.vertexBuffers[0].count, 3u);
    float weights[4], joints[4];
    // Within a vertex the four weights start at byte 92 and the four joint indices follow them at
    // 92 + 16 = 108. The indices are stored as floats, and memcpy reads both without asking for
    // alignment.
    std::memcpy(weights, file.vertexBuffers[0].vertices + 92, sizeof weights);
    std::memcpy(joints, file.vertexBuffers[0].vertices + 108, sizeof joints);
    EXPECT_FLOAT_EQ(weights[1], 0.75f);
    EXPECT_FLOAT_EQ(joints[1], 1.0f);
    EXPECT_EQ(file.GetTotalIndexCount(), 3u);
    EXPECT_FLOAT_EQ(file.boundsMax.y, 3.0f);
}

TEST(ModelText, RefusesWhatItCannotRead)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Line numbers in the messages count from 1. The large values sit just outside their type:
    // material 4294967296 would become 0 in 32 bits, and 2147483648 is one more than a signed
    // 32-bit integer holds. Numbers have to be read to their last character, so 1x and 2xyz are
    // refused and not cut short.
    const Case cases[] = {
        {"material a.kfx\nwobble 1\n", "line 2: cannot read 'wobble'"},
        {"float Shine 1\n", "line 1: parameter before any material"},
        {"material a.kfx\nfloat3 Tint 1 2\n", "line 2: wrong number of values for Tint"},
        {"mesh\nvertex 0 zero 0\n", "line 2: "},
        {"vertex 0 0 0\n", "line 1: vertex or triangle before any mesh"},
        {"mesh\nvertex 0 0 0 uv=1\n", "line 2: expected 2 numbers"},
        {"mesh\nvertex 0 0 0 uv=1x,0\n", "line 2: not a number: 1x"},
        {"mesh\nvertex 0 0 0 uv=inf,0\n", "line 2: not a number: inf"},
        {"joint a parent=b\n", "line 1: parent b is not an earlier joint"},
        {"mesh colour=red\n", "line 1: unknown option colour"},
        {"joint a\nmesh\nbox b 0 0 0 size=1,1,1\n", "line 3: box on unknown joint b"},
        {"joint a\nmesh\nbox a 0 0 0\n", "line 3: expected 3 numbers"},
        {"joint a\nbox a 0 0 0 size=1,1,1\n", "line 2: vertex or triangle before any mesh"},
        // Whole numbers that fit their field: these would otherwise wrap round to index 2 or lose their tail.
        {"mesh\ntriangle 0 1 4294967298\n", "line 2: index 4294967298 is not a whole number from 0 to 4294967295"},
        {"mesh\ntriangle 0 1 -4294967294\n", "line 2: index -4294967294 is not"},
        {"mesh\ntriangle 0 1 2xyz\n", "line 2: index 2xyz is not"},
        {"mesh material=4294967296\n", "line 1: material 4294967296 is not"},
        {"material a.kfx\nint Count 2147483648\n", "line 2: Count 2147483648 is not a whole number from -2147483648"},
        {"material a.kfx\nbool Lit 1x\n", "line 2: Lit 1x is not"},
        {"mesh\nvertex 0 0 nan\n", "line 2: not a number: nan"},
        {"mesh\nvertex 0 0 1x\n", "line 2: not a number: 1x"},
        {"material a.kfx\nfloat Shine 2y\n", "line 2: not a number: 2y"},
        {"mesh\nvertex 0 0 0 joints=-1,0,0,0\n", "line 2: joint -1 is not"},
        {"mesh\nvertex 0 0 0 joints=0.5,0,0,0\n", "line 2: joint 0.5 is not"},
        {"mesh\nvertex 0 0 0 joints=0,0,0\n", "line 2: expected 4 joints"},
        {"mesh\nvertex 0 0 0 joints=0,0,0,0,0\n", "line 2: expected 4 joints"},
        {"joint a\nmesh\nbox a 0 0 inf size=1,1,1\n", "line 3: not a number: inf"},
    };
    for (const Case& c : cases) {
        ModelWriter::Model model;
        std::string error;
        EXPECT_FALSE(ModelWriter::CompileModel(c.text, model, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
        // A refused text leaves no materials or meshes behind, even where earlier lines were good,
        // as in the first case with its valid material line.
        EXPECT_TRUE(model.materials.empty() && model.meshes.empty());
    }
}

TEST(ModelText, ABoxIsTwelveOutwardTrianglesOnItsJoint)
{
    ModelWriter::Model model;
    std::string error;
    ASSERT_TRUE(ModelWriter::CompileModel("joint root\njoint head parent=root at=0,1,0\nmesh\n"
                                          "box head 0 1.5 0 size=2,1,4 colour=0,1,0,1\n",
                                          model, error))
        << error;
    // Joint names keep the order of the text; the vertices refer to joints by position in it, so
    // head is 1.
    EXPECT_EQ(model.jointNames, (std::vector<std::string>{"root", "head"}));
    ASSERT_EQ(model.meshes.size(), 1u);
    const ModelWriter::Mesh& mesh = model.meshes[0];
    // Six faces with four corners each make 24 vertices, as corners are not shared between faces
    // that have different normals. Two triangles per face give 6 x 2 x 3 = 36 indices.
    ASSERT_EQ(mesh.vertices.size(), 24u);
    ASSERT_EQ(mesh.indices.size(), 36u);
    for (const ModelWriter::Vertex& v : mesh.vertices) {
        EXPECT_EQ(v.joints[0], 1u);
        EXPECT_FLOAT_EQ(v.weights[0], 1.0f);
        EXPECT_FLOAT_EQ(v.colour[1], 1.0f);
        // The box reaches half its size to each side of its centre: 1 in x and 2 in z. In y it
        // spans 1.5 - 0.5 to 1.5 + 0.5, that is 1 to 2, so the centre is given in model space and
        // not relative to the head joint at height 1.
        EXPECT_FLOAT_EQ(std::abs(v.position.x), 1.0f);
        EXPECT_TRUE(v.position.y == 1.0f || v.position.y == 2.0f);
        EXPECT_FLOAT_EQ(std::abs(v.position.z), 2.0f);
    }
    // Each triangle winds counter-clockwise seen from outside: its normal points along the face's.
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const Vector3& a = mesh.vertices[mesh.indices[t]].position;
        const Vector3& b = mesh.vertices[mesh.indices[t + 1]].position;
        const Vector3& c = mesh.vertices[mesh.indices[t + 2]].position;
        const Vector3 u = b - a;
        const Vector3 w = c - a;
        const Vector3 cross(u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x);
        const Vector3& n = mesh.vertices[mesh.indices[t]].normal;
        // The dot product must be strictly positive, which also rules out a triangle without area,
        // whose cross product is zero.
        EXPECT_GT(cross.x * n.x + cross.y * n.y + cross.z * n.z, 0.0f) << "triangle " << t / 3;
    }
}

TEST(ModelText, WriterRefusesMoreJointsThanThePalette)
{
    std::string text = "mesh\nvertex 0 0 0\n";
    // The compiler accepts 41 joints, and accepts them after the mesh; only the writer applies the
    // palette limit.
    for (int i = 0; i < 41; ++i)
        text += "joint j" + std::to_string(i) + "\n";
    ModelWriter::Model model;
    std::string error;
    ASSERT_TRUE(ModelWriter::CompileModel(text, model, error)) << error;
    model.jointCount = 0; // the blob's own count still counts
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(ModelWriter::Write(model, bytes, error));
    EXPECT_EQ(error, "more joints than a bone palette holds");
}

} // namespace
