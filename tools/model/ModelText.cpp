/*
 * Builds a Model from mesh text, one statement at a time. CompileModel gives ReadSourceText two
 * callbacks, Line for a source line and Finish for the joints gathered along the way. Line splits
 * a statement into plain words and key=value options, which the handlers read from mPlain and
 * mOptions. Order in the text matters: a parameter joins the last material, geometry joins the
 * last mesh, and a joint must precede its children and its boxes. Errors inside Compiler are
 * thrown, and a failed read leaves the caller an empty model.
 */
#include "tools/model/ModelText.h"

#include "tools/animation/SkeletonWriter.h"
#include "tools/support/NumberText.h"
#include "tools/support/SourceLine.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>

namespace ModelWriter {
namespace {

// AddParameter does arithmetic on these kinds: it relies on the four float kinds being consecutive
// and on the other kinds comparing below eParam_Float.
const std::map<std::string, Mdl::ParameterKind> kKinds = {
    {"texture", Mdl::eParam_Texture}, {"int", Mdl::eParam_Integer},   {"bool", Mdl::eParam_Boolean},
    {"float", Mdl::eParam_Float},     {"float2", Mdl::eParam_Float2}, {"float3", Mdl::eParam_Float3},
    {"float4", Mdl::eParam_Float4},
};

class Compiler {
public:
    explicit Compiler(Model& out) : mOut(out) {}

    // Throws std::invalid_argument (or std::out_of_range from a number) for a line it cannot read.
    void Line(const std::string& line)
    {
        hxTools::SourceLine parsed;
        if (!hxTools::SplitSourceLine(line, parsed))
            return;
        // Both members are replaced for each statement, so no word or option carries over from the
        // line before.
        mPlain = std::move(parsed.plain);
        mOptions = std::move(parsed.options);
        Statement(parsed.keyword);
        // Handlers remove the options they know through Take, so whatever is left was not
        // understood. This test has to follow Statement; a misspelt option then stops the build
        // instead of silently giving the default.
        if (!mOptions.empty())
            throw std::invalid_argument("unknown option " + mOptions.begin()->first);
    }

    void Finish()
    {
        // Without joints the skeleton stays empty and jointCount stays 0; Write then accepts only
        // joint 0 in the vertices.
        if (mSkeleton.joints.empty())
            return;
        mOut.skeleton = hxTools::WriteSkeleton(mSkeleton);
        mOut.jointCount = static_cast<std::uint32_t>(mSkeleton.joints.size());
    }

private:
    void Statement(const std::string& keyword)
    {
        // The word count is part of each test, so a known keyword with the wrong number of words
        // also ends in the final error. Triangle indices are not compared with the vertex count
        // here; Write does that once the mesh is complete, so a triangle may come before its
        // vertices.
        if (keyword == "material" && mPlain.size() == 1)
            mOut.materials.push_back({mPlain[0], {}});
        else if (kKinds.contains(keyword) && !mPlain.empty())
            AddParameter(kKinds.at(keyword));
        else if (keyword == "joint" && mPlain.size() == 1)
            AddJoint();
        else if (keyword == "mesh" && mPlain.empty())
            mOut.meshes.push_back({{}, {}, Whole<std::uint32_t>(Take("material", "0"), "material")});
        else if (keyword == "vertex" && mPlain.size() == 3)
            AddVertex();
        else if (keyword == "box" && mPlain.size() == 4)
            AddBox();
        else if (keyword == "triangle" && mPlain.size() == 3)
            for (const std::string& index : mPlain)
                CurrentMesh().indices.push_back(Whole<std::uint32_t>(index, "index"));
        else
            throw std::invalid_argument("cannot read '" + keyword + "' statement");
    }

    void AddParameter(Mdl::ParameterKind kind)
    {
        if (mOut.materials.empty())
            throw std::invalid_argument("parameter before any material");
        Parameter p;
        p.kind = kind;
        p.name = mPlain[0];
        const std::size_t values = mPlain.size() - 1;
        // A float kind wants its distance from eParam_Float plus one: float3 is two past it and
        // wants 3 values. The int and bool kinds want one, which makes the reads of mPlain[1]
        // below valid.
        const std::size_t wanted = kind == Mdl::eParam_Texture ? (values > 1 ? 2 : values)
                                   : kind >= Mdl::eParam_Float ? kind - Mdl::eParam_Float + 1u
                                                               : 1;
        if (values != wanted)
            throw std::invalid_argument("wrong number of values for " + p.name);
        if (kind == Mdl::eParam_Texture && values)
            p.texture = mPlain[1];
        else if (kind == Mdl::eParam_Integer)
            p.integer = Whole<std::int32_t>(mPlain[1], p.name);
        else if (kind == Mdl::eParam_Boolean)
            p.boolean = Whole<std::int32_t>(mPlain[1], p.name) != 0;
        // The kind test sits in the loop condition so that the loop does nothing for the other
        // kinds. Values start at mPlain[1] because mPlain[0] is the name.
        for (std::size_t i = 0; kind >= Mdl::eParam_Float && i < values; ++i)
            p.floats[i] = hxTools::ParseNumber(mPlain[1 + i]);
        mOut.materials.back().parameters.push_back(p);
    }

    // Joints are placed without rotation: the inverse bind matrix undoes the joint's world position.
    void AddJoint()
    {
        hxTools::SkeletonJointSource joint;
        joint.name = mPlain[0];
        const std::string parent = Take("parent", "");
        Vector3 world = Triple(Take("at", "0,0,0"));
        // The offset relative to the parent is kept before world gains the parent's position. With
        // a parent at world 0,1,0 and at=0,0.5,0, the base translation is 0,0.5,0, world becomes
        // 0,1.5,0 and the inverse bind translation is 0,-1.5,0.
        const Vector3 local = world;
        if (!parent.empty()) {
            // Requiring an earlier joint gives a parent a smaller index than its children and
            // ensures its world position is already known.
            const auto found = mJointIndex.find(parent);
            if (found == mJointIndex.end())
                throw std::invalid_argument("parent " + parent + " is not an earlier joint");
            joint.parent = found->second;
            world = world + mJointWorld[found->second];
        }
        joint.base.translation = Vector4(local.x, local.y, local.z, 0.0f);
        for (int row = 0; row < 3; ++row)
            joint.inverseBind.m[row][3] = -(row == 0 ? world.x : row == 1 ? world.y : world.z);
        // The size before the push is the new joint's index. mSkeleton.joints, mJointWorld and the
        // model's jointNames must grow together, because this one index is used for all of them.
        mJointIndex[joint.name] = static_cast<int>(mSkeleton.joints.size());
        mOut.jointNames.push_back(joint.name);
        mJointWorld.push_back(world);
        mSkeleton.joints.push_back(joint);
    }

    void AddVertex()
    {
        Vertex v;
        v.position =
            Vector3(hxTools::ParseNumber(mPlain[0]), hxTools::ParseNumber(mPlain[1]), hxTools::ParseNumber(mPlain[2]));
        v.normal = Triple(Take("normal", "0,0,1"));
        Copy(Take("uv", "0,0"), v.texCoord);
        Copy(Take("colour", "1,1,1,1"), v.colour);
        Copy(Take("weights", "1,0,0,0"), v.weights);
        // Joints are given as indices in declaration order, not as names, and are parsed as whole
        // numbers rather than through Copy, which reads floats. Their range is left to Write, as
        // the joint list may still grow.
        const std::string joints = Take("joints", "0,0,0,0");
        const std::vector<std::string> items = hxTools::SplitItems(joints);
        if (items.size() != 4)
            throw std::invalid_argument("expected 4 joints in " + joints);
        for (int i = 0; i < 4; ++i)
            v.joints[i] = Whole<std::uint32_t>(items[i], "joint");
        CurrentMesh().vertices.push_back(v);
    }

    // Four vertices a face with the face's normal, all weighted to one joint.
    void AddBox()
    {
        const auto joint = mJointIndex.find(mPlain[0]);
        if (joint == mJointIndex.end())
            throw std::invalid_argument("box on unknown joint " + mPlain[0]);
        // The centre is used as a model-space position; the joint's own position is not added.
        const Vector3 centre(hxTools::ParseNumber(mPlain[1]), hxTools::ParseNumber(mPlain[2]),
                             hxTools::ParseNumber(mPlain[3]));
        // Corners lie one half size either side of the centre: size=2,4,6 gives a half of 1,2,3.
        const Vector3 half = Triple(Take("size", "")) * 0.5f;
        float colour[4] = {};
        Copy(Take("colour", "1,1,1,1"), colour);
        Mesh& mesh = CurrentMesh();
        for (int axis = 0; axis < 3; ++axis) {
            for (float side : {-1.0f, 1.0f}) {
                // u and v span the face so that u x v points out of the box.
                const int a = (axis + 1) % 3;
                const int b = (axis + 2) % 3;
                // Taken before the face's vertices are added, so its indices stay right in a mesh
                // that already has some. A box adds 24 vertices and 36 indices, so a second box in
                // the same mesh starts at 24.
                const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
                const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
                for (const auto& corner : corners) {
                    float p[3];
                    p[axis] = side;
                    // Multiplying by side mirrors the negative face and so reverses its winding.
                    // For the x axis, the +x face runs along +y then +z, whose cross product is
                    // +x; the -x face runs along -y then +z, which gives -x.
                    p[a] = corner[0] * side;
                    p[b] = corner[1];
                    Vertex v;
                    v.position = centre + Vector3(p[0] * half.x, p[1] * half.y, p[2] * half.z);
                    float n[3] = {0, 0, 0};
                    n[axis] = side;
                    v.normal = Vector3(n[0], n[1], n[2]);
                    // Uses the unmirrored corner, mapping -1..1 to 0..1, so each face spans the
                    // whole texture range.
                    v.texCoord[0] = (corner[0] + 1) * 0.5f;
                    v.texCoord[1] = (corner[1] + 1) * 0.5f;
                    std::copy(std::begin(colour), std::end(colour), v.colour);
                    // The weights keep their default of 1,0,0,0, so the first joint slot alone
                    // moves the vertex.
                    v.joints[0] = static_cast<std::uint32_t>(joint->second);
                    mesh.vertices.push_back(v);
                }
                // Two triangles share the diagonal from corner 0 to corner 2 and keep the winding
                // of the corners.
                for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
                    mesh.indices.push_back(base + i);
            }
        }
    }

    // The reference is good only until another mesh is added, since that can move the vector's
    // elements.
    ModelWriter::Mesh& CurrentMesh()
    {
        if (mOut.meshes.empty())
            throw std::invalid_argument("vertex or triangle before any mesh");
        return mOut.meshes.back();
    }

    // Removes the option as it reads it, which is how Line finds the ones no handler asked for.
    // The value is copied out first because erasing destroys the stored string.
    std::string Take(const std::string& key, const std::string& fallback)
    {
        const auto it = mOptions.find(key);
        if (it == mOptions.end())
            return fallback;
        std::string value = it->second;
        mOptions.erase(it);
        return value;
    }

    // The whole of text as a number of T's range; what names it in the error.
    template <class T>
    static T Whole(const std::string& text, const std::string& what)
    {
        T value{};
        if (!hxTools::TryParseNumber(text, value))
            throw std::invalid_argument(what + " " + text + " is not " + hxTools::NumberRangeText<T>());
        return value;
    }

    // Exactly N comma-separated numbers.
    template <std::size_t N>
    static void Copy(const std::string& text, float (&out)[N])
    {
        const std::vector<float> values = hxTools::ParseNumbers(text);
        if (values.size() != N)
            throw std::invalid_argument("expected " + std::to_string(N) + " numbers in " + text);
        std::copy(values.begin(), values.end(), out);
    }

    static Vector3 Triple(const std::string& text)
    {
        float v[3];
        Copy(text, v);
        return Vector3(v[0], v[1], v[2]);
    }

    Model& mOut;
    std::vector<std::string> mPlain;
    std::map<std::string, std::string> mOptions;
    hxTools::SkeletonSource mSkeleton;
    // Maps a joint name to its index in mSkeleton.joints; mJointWorld below is indexed the same
    // way.
    std::map<std::string, int> mJointIndex;
    std::vector<Vector3> mJointWorld;
};

} // namespace

bool CompileModel(std::string_view text, Model& out, std::string& error)
{
    // Compiler only appends to the model, so contents from an earlier call must go first. The
    // second reset, after a failure, drops the statements read before the bad line.
    out = Model();
    Compiler compiler(out);
    if (hxTools::ReadSourceText(
            text, [&](const std::string& line) { compiler.Line(line); }, [&] { compiler.Finish(); }, error))
        return true;
    out = Model();
    return false;
}

} // namespace ModelWriter
