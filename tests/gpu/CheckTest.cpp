// The checking layer refuses the same misuse, with the same log line, on both backends.

#include "PixelTest.h"
#include "RecordingApp.h"

#include "platform/gpu/Backends.h"
#include "platform/gpu/null/NullDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <set>
#include <string>

namespace hxGpu {
namespace {

// Neither source has a #version line, which the layer refuses, and HX_POSITION and hxFragColour
// are left for the device to define.
const char* const kVertex = "layout(location = HX_POSITION) in vec4 aPosition;\n"
                            "void main() { gl_Position = aPosition; }\n";
const char* const kFragment = "uniform vec4 uTint;\nvoid main() { hxFragColour = uTint; }\n";

// What one case may use: a device with a few objects of every kind.
struct Objects {
    Device& device;
    Handle texture; // 8x8, 2 levels
    Handle target;  // 8x8 render target
    Handle buffer;  // 64 bytes
    Handle layout;  // stride 16
    Handle vertex;
    Handle fragment;
};

// One row of the table: a call that must be refused and a piece of the log line it must leave. The
// test runs it against fresh objects, so a row may destroy or alter what it is given.
struct CheckCase {
    const char* name;
    // Makes the misuse; true when the call answered with a refusal it can show (a 0 handle, no pixels).
    std::function<bool(Objects&)> misuse;
    const char* logged;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

// The compile log is dropped here, since the tests look at what the application logged.
Handle Program(Device& d, Stage stage, const char* source)
{
    std::string log;
    return d.CreateProgram(stage, source, &log);
}

bool Refused(Handle handle) { return handle == 0; }

// Calls that return nothing answer true, so for those the log line and the untouched backend
// decide. The texture rows give kind, format, width, height, levels and whether it is a target;
// the regions give face, level, x, y, width and height.
const CheckCase kCases[] = {
    {"TooManyLevels",
     [](Objects& o) {
         // An 8x8 texture has four levels, 8, 4, 2 and 1, so five is one too many.
         return Refused(o.device.CreateTexture({TextureKind::Plane, Format::A8R8G8B8, 8, 8, 5, false}));
     },
     "cannot be made"},
    {"NoLevels",
     [](Objects& o) {
         return Refused(o.device.CreateTexture({TextureKind::Plane, Format::A8R8G8B8, 8, 8, 0, false}));
     },
     "cannot be made"},
    {"CubeNotSquare",
     [](Objects& o) {
         // The faces of a cube must be square, and 8x4 is not.
         return Refused(o.device.CreateTexture({TextureKind::Cube, Format::A8R8G8B8, 8, 4, 1, false}));
     },
     "cannot be made"},
    {"CubeTarget",
     [](Objects& o) {
         return Refused(o.device.CreateTexture({TextureKind::Cube, Format::A8R8G8B8, 8, 8, 1, true}));
     },
     "cannot be made"},
    {"TargetWithMips",
     [](Objects& o) {
         // A render target may have one level; the same description with 1 is what the test uses
         // for its own target.
         return Refused(o.device.CreateTexture({TextureKind::Plane, Format::A8R8G8B8, 8, 8, 2, true}));
     },
     "cannot be made"},
    {"CompressedTarget",
     [](Objects& o) {
         // A block-compressed format cannot be drawn into.
         return Refused(o.device.CreateTexture({TextureKind::Plane, Format::DXT1, 8, 8, 1, true}));
     },
     "cannot be made"},
    {"UnknownFormat",
     [](Objects& o) {
         return Refused(o.device.CreateTexture({TextureKind::Plane, static_cast<Format>(13), 8, 8, 1, false}));
     },
     "cannot be made"},
    {"UnknownKind",
     [](Objects& o) {
         return Refused(o.device.CreateTexture({static_cast<TextureKind>(2), Format::A8, 8, 8, 1, false}));
     },
     "cannot be made"},
    {"HugeTexture",
     [](Objects& o) {
         // Over a million texels wide but one high, so the width is what gets it refused.
         return Refused(o.device.CreateTexture({TextureKind::Plane, Format::A8, 1 << 20, 1, 1, false}));
     },
     "cannot be made"},
    {"NoDepthFormat", [](Objects& o) { return Refused(o.device.CreateDepthBuffer(8, 8, DepthFormat::None)); },
     "Depth buffer 8x8"},
    {"RegionPastEdge",
     [](Objects& o) {
         const std::uint8_t p[64] = {};
         // Starts inside the level, but 6 + 4 = 10 passes the edge at 8.
         o.device.UpdateTexture(o.texture, {0, 0, 6, 6, 4, 4}, p);
         return true;
     },
     "lies outside level 0"},
    {"RegionPastLastLevel",
     [](Objects& o) {
         const std::uint8_t p[64] = {};
         // The texture has levels 0 and 1, so 2 is the first one past the end.
         o.device.UpdateTexture(o.texture, {0, 2, 0, 0, 1, 1}, p);
         return true;
     },
     "lies outside level 2"},
    // Levels far outside the texture, which must be refused before they size anything.
    {"RegionNegativeLevel",
     [](Objects& o) {
         const std::uint8_t p[64] = {};
         o.device.UpdateTexture(o.texture, {0, -1, 0, 0, 1, 1}, p);
         return true;
     },
     "lies outside level -1"},
    {"RegionLevelPastAnyShift",
     [](Objects& o) {
         const std::uint8_t p[64] = {};
         // Shifting a 32-bit size by 40 places is undefined in C++, so the level has to be checked
         // before any size is derived from it.
         o.device.UpdateTexture(o.texture, {0, 40, 0, 0, 1, 1}, p);
         return true;
     },
     "lies outside level 40"},
    {"FaceOfPlane",
     [](Objects& o) {
         const std::uint8_t p[64] = {};
         // A plane has face 0 and no other.
         o.device.UpdateTexture(o.texture, {1, 0, 0, 0, 1, 1}, p);
         return true;
     },
     "of face 1"},
    {"RegionWithoutData",
     [](Objects& o) {
         // The region itself is fine, as one texel at the origin of level 0; the null pointer is
         // what is refused, under the same message.
         o.device.UpdateTexture(o.texture, {0, 0, 0, 0, 1, 1}, nullptr);
         return true;
     },
     "lies outside"},
    {"UpdateUnknownTexture",
     [](Objects& o) {
         const std::uint8_t p[4] = {};
         o.device.UpdateTexture(999, {0, 0, 0, 0, 1, 1}, p);
         return true;
     },
     "UpdateTexture was given 999, which is no texture"},
    {"UpdateBufferAsTexture",
     [](Objects& o) {
         const std::uint8_t p[4] = {};
         // The handle is live but names a buffer: being known is not enough, the kind must match
         // too.
         o.device.UpdateTexture(o.buffer, {0, 0, 0, 0, 1, 1}, p);
         return true;
     },
     "which is no texture"},
    {"BufferWritePastEnd",
     [](Objects& o) {
         const std::uint8_t p[16] = {};
         // 56 + 16 = 72, past the 64 bytes of the buffer.
         o.device.UpdateBuffer(o.buffer, 56, p, 16);
         return true;
     },
     "passes its end (64)"},
    {"BufferWriteOffsetWraps",
     [](Objects& o) {
         const std::uint8_t p[16] = {};
         // Offset plus size wraps round to 11, which is below 64, so a check that simply adds the
         // two would let this write through.
         o.device.UpdateBuffer(o.buffer, std::numeric_limits<std::size_t>::max() - 4, p, 16);
         return true;
     },
     "passes its end"},
    {"HugeBuffer", [](Objects& o) { return Refused(o.device.CreateBuffer(std::size_t{1} << 40)); },
     "Buffer of 1099511627776 bytes cannot be made"},
    {"BufferPastAnySignedSize",
     [](Objects& o) { return Refused(o.device.CreateBuffer(std::numeric_limits<std::size_t>::max())); },
     "cannot be made"},
    {"UpdateUnknownBuffer",
     [](Objects& o) {
         const std::uint8_t p[4] = {};
         o.device.UpdateBuffer(999, 0, p, 4);
         return true;
     },
     "which is no buffer"},
    {"LayoutWithoutStride",
     [](Objects& o) {
         const VertexElement e{0, ComponentType::Float, 4, Usage::Position, 0};
         // The element is valid; a stride of 0 is what makes the layout unusable.
         return Refused(o.device.CreateVertexLayout(&e, 1, 0));
     },
     "Vertex layout of 1 elements, stride 0"},
    {"ElementPastStride",
     [](Objects& o) {
         // Four floats take 16 bytes, so from offset 8 the element ends at 24, past the stride of
         // 16.
         const VertexElement e{8, ComponentType::Float, 4, Usage::Position, 0};
         return Refused(o.device.CreateVertexLayout(&e, 1, 16));
     },
     "cannot be made"},
    {"DrawUnknownLayout",
     [](Objects& o) {
         // The arguments after the primitive are layout, vertices, indices, index type, first and
         // count. An index buffer of 0 means a draw without indices.
         o.device.Draw(Primitive::TriangleList, 999, o.buffer, 0, IndexType::U16, 0, 3);
         return true;
     },
     "Draw was given 999, which is no vertex layout"},
    {"DrawUnknownVertices",
     [](Objects& o) {
         o.device.Draw(Primitive::TriangleList, o.layout, 999, 0, IndexType::U16, 0, 3);
         return true;
     },
     "which is no buffer"},
    {"DrawTextureAsVertices",
     [](Objects& o) {
         o.device.Draw(Primitive::TriangleList, o.layout, o.texture, 0, IndexType::U16, 0, 3);
         return true;
     },
     "which is no buffer"},
    {"DrawUnknownIndices",
     [](Objects& o) {
         o.device.Draw(Primitive::TriangleList, o.layout, o.buffer, 999, IndexType::U16, 0, 3);
         return true;
     },
     "which is no buffer"},
    {"DrawPastVertices",
     [](Objects& o) {
         // 64 bytes at stride 16 hold four vertices, and this asks for 3, 4 and 5. The log gives
         // the end as one past the last.
         o.device.Draw(Primitive::TriangleList, o.layout, o.buffer, 0, IndexType::U16, 3, 3);
         return true;
     },
     "Draw of vertices 3-6 passes"},
    {"DrawPastIndices",
     [](Objects& o) {
         // The vertex buffer doubles as the index buffer. As 32-bit indices its 64 bytes hold 16,
         // and 12 + 6 = 18 passes that.
         o.device.Draw(Primitive::TriangleList, o.layout, o.buffer, o.buffer, IndexType::U32, 12, 6);
         return true;
     },
     "Draw of indices 12-18 passes"},
    {"DrawUnknownPrimitive",
     [](Objects& o) {
         o.device.Draw(static_cast<Primitive>(0), o.layout, o.buffer, 0, IndexType::U16, 0, 3);
         return true;
     },
     "Draw of primitive 0"},
    {"ProgramWithoutMain", [](Objects& o) { return Refused(Program(o.device, Stage::Fragment, "void mane() {}")); },
     "defines no void main()"},
    {"ProgramWithVersion",
     [](Objects& o) { return Refused(Program(o.device, Stage::Vertex, "#version 330\nvoid main() {}")); },
     "declares its own #version"},
    {"ProgramUnbalanced",
     [](Objects& o) { return Refused(Program(o.device, Stage::Vertex, "void main() { if (true) { }")); },
     "brackets do not pair up"},
    {"ProgramUniformUnread",
     [](Objects& o) {
         // The array size is a macro and not a number, so the uniform is refused as unreadable,
         // though a GLSL compiler would accept it.
         return Refused(Program(o.device, Stage::Vertex, "#define N 4\nuniform vec4 a[N];\nvoid main() {}"));
     },
     "cannot be read"},
    {"ProgramSamplersPastUnits",
     [](Objects& o) { return Refused(Program(o.device, Stage::Fragment, "uniform sampler2D s[40];\nvoid main() {}")); },
     "needs a unit past the last"},
    {"ProgramSamplersPastVertexUnits",
     [](Objects& o) { return Refused(Program(o.device, Stage::Vertex, "uniform sampler2D s[5];\nvoid main() {}")); },
     "needs a unit past the last"},
    {"ProgramSamplerArrayOfIntMax",
     [](Objects& o) {
         return Refused(Program(o.device, Stage::Vertex, "uniform sampler2D s[2147483647];\nvoid main() {}"));
     },
     "sampler s needs a unit past the last"},
    {"ProgramSamplerAfterIntMaxArray",
     [](Objects& o) {
         // Here u comes first and takes a unit, so adding the array's 2147483647 to the units in
         // use would overflow an int. The refusal must name s all the same.
         return Refused(Program(o.device, Stage::Fragment,
                                "uniform sampler2D u;\nuniform sampler2D s[2147483647], t;\nvoid main() {}"));
     },
     "sampler s needs a unit past the last"},
    {"ProgramArrayPastInt",
     [](Objects& o) {
         // The size does not fit an int, and the declaration is refused as unreadable rather than
         // cut down.
         return Refused(Program(o.device, Stage::Fragment, "uniform vec4 a[99999999999];\nvoid main() {}"));
     },
     "cannot be read"},
    {"ProgramEmpty", [](Objects& o) { return Refused(Program(o.device, Stage::Fragment, "")); },
     "defines no void main()"},
    {"BindOnWrongStage",
     [](Objects& o) {
         // The program exists but was made for the vertex stage.
         o.device.BindProgram(Stage::Fragment, o.vertex);
         return true;
     },
     "is not a fragment program"},
    {"UniformOfUnknownProgram",
     [](Objects& o) {
         const float v[4] = {};
         o.device.SetUniform(999, {"uTint", UniformType::Vec4, 1, -1}, v, 4);
         return true;
     },
     "SetUniform was given 999, which is no program"},
    {"UniformTooFewValues",
     [](Objects& o) {
         const float v[4] = {};
         // A vec4 needs four floats and three are given, so not even one element could be filled.
         o.device.SetUniform(o.fragment, {"uTint", UniformType::Vec4, 1, -1}, v, 3);
         return true;
     },
     "fewer than one element"},
    {"UniformAsSampler",
     [](Objects& o) {
         const int v[1] = {};
         // A sampler takes its texture through SetSampler, so setting it by value is refused even
         // for a single int.
         o.device.SetUniform(o.fragment, {"uTint", UniformType::Sampler2D, 1, 0}, v, 1);
         return true;
     },
     "cannot be set that way"},
    {"SamplerPastUnits",
     [](Objects& o) {
         // Units count from 0, so the number of units is itself the first invalid one.
         o.device.SetSampler(kSamplerUnits, o.texture, {});
         return true;
     },
     "cannot take that state"},
    {"SamplerUnknownTexture",
     [](Objects& o) {
         o.device.SetSampler(0, 999, {});
         return true;
     },
     "SetSampler was given 999, which is no texture"},
    {"TargetNotRenderable",
     [](Objects& o) {
         // This texture was made without the render target flag.
         o.device.SetRenderTarget(o.texture, 0);
         return true;
     },
     "is no render target"},
    {"PixelsOutsideTarget", [](Objects& o) { return o.device.ReadPixels(60, 0, 8, 1).empty(); },
     "lie outside the target"},
    {"DestroyTwice",
     [](Objects& o) {
         // The first destroy is valid and does reach the backend, so the test has to allow for one
         // such call. The second is the misuse.
         o.device.DestroyBuffer(o.buffer);
         o.device.DestroyBuffer(o.buffer);
         return true;
     },
     "DestroyBuffer was given"},
};

enum class Backend { Null, Gl };

// Used for the parameter text in GoogleTest's output; the test names are built separately at the
// end of the suite.
void PrintTo(Backend backend, std::ostream* out) { *out << (backend == Backend::Null ? "null" : "GL"); }

class CheckTest : public ::testing::TestWithParam<std::tuple<Backend, CheckCase>> {
protected:
    void SetUp() override
    {
        if (std::get<0>(GetParam()) == Backend::Null) {
            // The size matters to PixelsOutsideTarget, which reads 8 pixels from x 60 and so
            // passes the edge at 64.
            mDevice = CreateNullDevice(64, 64);
        } else if (!(mDevice = CreateHeadlessGlDevice(64, 64))) {
            hxTest::MissingGlContext();
        }
    }

    // Declared before the device, so it exists first and is destroyed last, and whatever the
    // device logs while it is torn down still has a place to go.
    hxTest::RecordingApp mApp;
    std::unique_ptr<Device> mDevice;
};

// Makes one object of each kind, then runs the case's misuse and checks three things: the refusal
// and its log line, that the null backend saw no call, and that the driver counted no error.
TEST_P(CheckTest, RefusesWithALogLine)
{
    Device& d = *mDevice;
    const VertexElement position{0, ComponentType::Float, 4, Usage::Position, 0};
    Objects objects{d,
                    d.CreateTexture({TextureKind::Plane, Format::A8R8G8B8, 8, 8, 2, false}),
                    d.CreateTexture({TextureKind::Plane, Format::A8R8G8B8, 8, 8, 1, true}),
                    d.CreateBuffer(64),
                    d.CreateVertexLayout(&position, 1, 16),
                    Program(d, Stage::Vertex, kVertex),
                    Program(d, Stage::Fragment, kFragment)};
    ASSERT_TRUE(objects.texture && objects.target && objects.buffer && objects.layout && objects.vertex &&
                objects.fragment)
        << mApp.All();
    // Null under GL, where no record of calls exists; there the log and the error count have to
    // do.
    auto* null = dynamic_cast<NullDevice*>(&d);
    if (null != nullptr) {
        // A draw and a uniform that pass go first: the layer remembers what they used, and the misuse
        // that follows must be caught all the same.
        d.Draw(Primitive::TriangleList, objects.layout, objects.buffer, 0, IndexType::U16, 0, 3);
        const float tint[4] = {};
        d.SetUniform(objects.fragment, {"uTint", UniformType::Vec4, 1, -1}, tint, 4);
        ASSERT_EQ(null->Count(NullDevice::Op::Draw) + null->Count(NullDevice::Op::SetUniform), 2) << mApp.All();
    }
    // Taken after the setup, so the comparison below covers the misuse alone.
    const std::size_t calls = null != nullptr ? null->Calls().size() : 0;
    // Without this a line left by the setup could pass for the one expected.
    mApp.mLines.clear();

    const CheckCase& c = std::get<1>(GetParam());
    EXPECT_TRUE(c.misuse(objects));
    EXPECT_TRUE(mApp.Logged(c.logged)) << "logged: " << mApp.All();
    if (null != nullptr) {
        // The exception for DestroyTwice: exactly one more call, and it is the valid first
        // destroy.
        const bool destroyed =
            null->Calls().size() == calls + 1 && null->Calls().back().op == NullDevice::Op::DestroyBuffer;
        EXPECT_TRUE(null->Calls().size() == calls || destroyed) << "the refused call reached the backend";
    }
    EXPECT_EQ(d.ErrorCount(), 0) << "the refused call reached the driver: " << mApp.All();
}

// Runs each case on both backends. The generator gives names such as Null_TooManyLevels, in
// letters, digits and underscores as GoogleTest requires, and the case names must stay unique.
INSTANTIATE_TEST_SUITE_P(BothBackends, CheckTest,
                         ::testing::Combine(::testing::Values(Backend::Null, Backend::Gl), ::testing::ValuesIn(kCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Backend::Null ? "Null_" : "Gl_") +
                                    std::get<1>(info.param).name;
                         });

} // namespace
} // namespace hxGpu

namespace hxGpu {
namespace {

TEST(CheckedHandles, AHandleOutlivesNothingItNamed)
{
    hxTest::RecordingApp app;
    NullDevice device(64, 64);
    const Handle first = device.CreateBuffer(16);
    device.DestroyBuffer(first);
    const Handle second = device.CreateBuffer(16); // takes the freed slot
    // The slot is the same but the handle is not: it also carries a count of the slot's reuses.
    EXPECT_NE(second, first);
    const std::uint8_t bytes[4] = {};
    // Four bytes would fit the new buffer, so a layer that looked at the slot alone would accept
    // this write.
    device.UpdateBuffer(first, 0, bytes, 4);
    EXPECT_TRUE(app.Logged("UpdateBuffer was given")) << "a stale handle reached the new buffer";
    EXPECT_EQ(device.Count(NullDevice::Op::UpdateBuffer), 0);
    device.UpdateBuffer(second, 0, bytes, 4);
    EXPECT_EQ(device.Count(NullDevice::Op::UpdateBuffer), 1);
    EXPECT_EQ(device.LiveObjects(), 1);
}

TEST(CheckedHandles, AStaleHandleNamesNothingHoweverOftenItsSlotIsReused)
{
    hxTest::RecordingApp app;
    NullDevice device(64, 64);
    const Handle stale = device.CreateBuffer(16);
    device.DestroyBuffer(stale);
    // Past the count of reuses a handle can tell apart, every handle issued is still new.
    std::set<Handle> issued{stale};
    Handle live = 0;
    // 8193 cycles go twice past 4096 reuses of a slot, so a count that wrapped round would issue
    // an old handle again and fail the insert below.
    for (int cycle = 0; cycle < 2 * 4096 + 1; ++cycle) {
        live = device.CreateBuffer(16);
        ASSERT_TRUE(issued.insert(live).second) << "handle " << live << " was issued again at cycle " << cycle;
        // The buffer of the last cycle stays alive, so the stale handle has something it could
        // wrongly destroy.
        if (cycle < 2 * 4096) {
            device.DestroyBuffer(live);
        }
    }
    ASSERT_EQ(device.LiveObjects(), 1);
    app.mLines.clear();
    // Neither the count of live objects nor the buffer itself may change: the update through the
    // live handle must still get through afterwards.
    device.DestroyBuffer(stale);
    EXPECT_TRUE(app.Logged("DestroyBuffer was given")) << "a stale handle destroyed the live buffer";
    EXPECT_EQ(device.LiveObjects(), 1);
    const std::uint8_t bytes[4] = {};
    device.UpdateBuffer(live, 0, bytes, 4);
    EXPECT_EQ(device.Count(NullDevice::Op::UpdateBuffer), 1) << app.All();
}

// A backend whose driver runs short of memory for the next objects asked of it.
class ShortDevice : public NullDevice {
public:
    ShortDevice() : NullDevice(64, 64) {}
    // Starts short; the test clears it to let the same device succeed at the next attempt.
    bool mShort = true;

protected:
    bool DoCreateTexture(Handle texture, const TextureDesc& desc) override
    {
        // Tested first, so while memory is short the null backend is not asked at all.
        return !mShort && NullDevice::DoCreateTexture(texture, desc);
    }
    bool DoCreateBuffer(Handle buffer, std::size_t bytes) override
    {
        return !mShort && NullDevice::DoCreateBuffer(buffer, bytes);
    }
};

TEST(CheckedHandles, AnObjectTheBackendCannotMakeGetsNoHandle)
{
    const struct {
        const char* name;
        std::function<Handle(Device&)> create;
        const char* logged;
    } kKinds[] = {
        {"texture",
         [](Device& d) {
             return d.CreateTexture({TextureKind::Plane, Format::A8R8G8B8, 8, 8, 1, false});
         },
         "Texture 8x8, 1 levels, format"},
        {"buffer", [](Device& d) { return d.CreateBuffer(64); }, "Buffer of 64 bytes cannot be made"},
    };
    for (const auto& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        // A new recorder and a new device for each kind, so the log and the slot numbers start
        // afresh.
        hxTest::RecordingApp app;
        ShortDevice device;
        EXPECT_EQ(kind.create(device), 0u);
        EXPECT_TRUE(app.Logged(kind.logged)) << app.All();
        EXPECT_EQ(device.LiveObjects(), 0) << "the refused object kept its slot";
        device.mShort = false;
        const Handle made = kind.create(device);
        // 1048577, which is slot 1 in the low bits with a 1 above bit 20. A slot lost to the
        // refused object would push this one on to slot 2.
        EXPECT_EQ(made, (Handle{1} << 20) | 1u) << "the next object takes the freed slot";
        EXPECT_EQ(device.LiveObjects(), 1);
    }
}

TEST(CheckedHandles, ADrawFindsNoBufferOrLayoutDestroyedSinceTheLastDraw)
{
    hxTest::RecordingApp app;
    NullDevice device(64, 64);
    const VertexElement position{0, ComponentType::Float, 4, Usage::Position, 0};
    const Handle layout = device.CreateVertexLayout(&position, 1, 16);
    const Handle buffer = device.CreateBuffer(64);
    // A draw that passes makes the layer remember this layout and buffer. The draws below repeat
    // the same handles after a destroy, when the remembered answer is out of date.
    device.Draw(Primitive::TriangleList, layout, buffer, 0, IndexType::U16, 0, 3);
    ASSERT_EQ(device.Count(NullDevice::Op::Draw), 1) << app.All();

    device.DestroyBuffer(buffer);
    const Handle reused = device.CreateBuffer(64); // takes the freed slot
    device.Draw(Primitive::TriangleList, layout, buffer, 0, IndexType::U16, 0, 3);
    EXPECT_TRUE(app.Logged("Draw was given")) << "a draw reached a destroyed buffer";
    // The new handle for the same slot must work, so the refusal above was for the old handle and
    // not for the slot.
    device.Draw(Primitive::TriangleList, layout, reused, 0, IndexType::U16, 0, 3);
    EXPECT_EQ(device.Count(NullDevice::Op::Draw), 2);

    device.DestroyVertexLayout(layout);
    device.Draw(Primitive::TriangleList, layout, reused, 0, IndexType::U16, 0, 3);
    // Still 2: the buffer was valid this time, so the destroyed layout alone stopped the draw.
    EXPECT_EQ(device.Count(NullDevice::Op::Draw), 2) << "a draw reached a destroyed layout";
}

TEST(CheckedHandles, AUniformFindsNoProgramDestroyedSinceTheLastOne)
{
    hxTest::RecordingApp app;
    NullDevice device(64, 64);
    Uniform uniform;
    // The program declares no such uniform, yet the call is passed on to the null backend; what is
    // tested is whether the program handle is still valid.
    uniform.name = "Scale";
    const float value = 1.0f;
    const Handle program = Program(device, Stage::Vertex, kVertex);
    device.SetUniform(program, uniform, &value, 1);
    ASSERT_EQ(device.Count(NullDevice::Op::SetUniform), 1) << app.All();

    device.DestroyProgram(program);
    const Handle reused = Program(device, Stage::Vertex, kVertex); // takes the freed slot
    // Same program handle and uniform as the call that passed, so a remembered lookup would
    // wrongly accept it.
    device.SetUniform(program, uniform, &value, 1);
    EXPECT_TRUE(app.Logged("SetUniform was given")) << "a uniform reached a destroyed program";
    device.SetUniform(reused, uniform, &value, 1);
    EXPECT_EQ(device.Count(NullDevice::Op::SetUniform), 2);
}

TEST(NullRecord, AFullRecordStartsOverAtThePresent)
{
    NullDevice device(64, 64);
    const float black[4] = {0, 0, 0, 1};
    // The loop includes its limit, so it makes 1048577 clears, one more than 1 << 20. Present then
    // starts the record over and is the one call left in it.
    for (int call = 0; call <= (1 << 20); ++call)
        device.Clear(kClearColour, black, 1.0f, 0);
    device.Present();
    ASSERT_EQ(device.Calls().size(), 1u) << "a headless run's record must stay bounded";
    EXPECT_EQ(device.Calls().back().op, NullDevice::Op::Present);
}

TEST(CheckedState, ARepeatedStateNeverReachesTheBackend)
{
    NullDevice device(64, 64);
    const BlendState blend{true, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendOp::Add, BlendOp::Add};
    const StencilState stencil{
        true, Compare::Equal, 1, 0xFF, 0xFF, StencilOp::Keep, StencilOp::Keep, StencilOp::Replace};
    // The second pass repeats the first exactly, so six setters called twice must leave six calls.
    for (int pass = 0; pass < 2; ++pass) {
        device.SetBlend(blend);
        device.SetStencil(stencil);
        device.SetDepthTest(true, Compare::LessEqual);
        device.SetAlphaTest(true, Compare::Greater, 8);
        device.SetWriteMask(true, true, true, false, false);
        device.SetCullMode(CullMode::None);
    }
    EXPECT_EQ(device.Calls().size(), 6u);
    device.SetBlend({});
    device.SetBlend(blend);
    // Three sends: the first pass, the default and the return to blend. A state is compared with
    // the one set last, so coming back to an earlier one counts as a change.
    EXPECT_EQ(device.Count(NullDevice::Op::SetBlend), 3) << "a changed state is sent again";
}

} // namespace
} // namespace hxGpu
