/*
 * Checks which values the effect semantics send to a shader constant for a given device state. A
 * test sets transforms or lights on the device, Send looks a semantic up by name and applies it to
 * a program with the single constant "c", and the test reads what that program stored. The program
 * keeps earlier values when nothing is sent, so the test for silent semantics depends on the new
 * fixture object that googletest makes for each test.
 */
#include "RenderFixture.h"

#include "hxrender/Effect/EffectSemantics.h"

namespace hxTest {
namespace {

class SemanticValuesTest : public RenderFixture {
protected:
    // Sends the named semantic to a program whose constant "c" receives it.
    void Send(const char* semantic, std::uint8_t count = 1)
    {
        ShaderParameter handle{};
        mProgram.FindParameter("c", handle);
        // The count is the number of array elements the constant has room for; a single value uses
        // the default of 1.
        EffectSemantics::Apply(mDevice.get(), &mProgram, {EffectSemantics::FindSemantic(semantic), handle, count});
    }

    void PointLight(std::uint32_t index, const Vector3& position, std::uint32_t enabled)
    {
        LightState light;
        light.SetType(2);
        light.SetPosition(position);
        light.SetEnabled(enabled);
        mDevice->SetLightState(index, light);
    }

    FakeProgram mProgram{{"c"}};
};

TEST_F(SemanticValuesTest, ProductsApplyTheTransformsInTheOrderOfTheirNames)
{
    mDevice->SetTransform(kTransformWorld, Matrix44::MakeTranslation(Vector3(1, 0, 0)));
    mDevice->SetTransform(kTransformView, Matrix44::MakeScale(Vector3(2, 2, 2)));
    mDevice->SetTransform(kTransformProjection, Matrix44::MakeTranslation(Vector3(0, 0, 5)));
    struct Case {
        const char* semantic;
        Vector3 origin; // where the model-space origin lands
    };
    // The origin moves to x 1 by the world, doubles to 2 by the view and gains z 5 by the
    // projection. Scaling before the world's move would give x 1 instead. The inverse runs
    // backwards: z -5, halved to -2.5, then x -1.
    for (const Case& c : {Case{"worldview", {2, 0, 0}}, Case{"worldviewprojection", {2, 0, 5}},
                          Case{"viewprojection", {0, 0, 5}}, Case{"worldviewprojectioninverse", {-1, 0, -2.5f}}}) {
        Send(c.semantic);
        const Vector4 p = mProgram.mMatrices["c"][0].Transform(Vector4(0, 0, 0, 1));
        EXPECT_NEAR(p.x, c.origin.x, 1e-5f) << c.semantic;
        EXPECT_NEAR(p.z, c.origin.z, 1e-5f) << c.semantic;
    }
}

// A caller's kept view-projection product follows every camera change, even to an equal matrix and back.
TEST_F(SemanticValuesTest, KeptViewProjectionFollowsTheCamera)
{
    ShaderParameter handle{};
    mProgram.FindParameter("c", handle);
    const SemanticBinding binding{EffectSemantics::FindSemantic("viewprojection"), handle, 1};
    EffectSemantics::ViewProjectionCache cache;
    const auto originX = [&] {
        // The same cache is passed on each call, so a stale product would show as an old x in the
        // next check.
        EffectSemantics::Apply(mDevice.get(), &mProgram, binding, &cache);
        return mProgram.mMatrices["c"][0].Transform(Vector4(0, 0, 0, 1)).x;
    };
    mDevice->SetTransform(kTransformView, Matrix44::MakeTranslation(Vector3(1, 0, 0)));
    EXPECT_NEAR(originX(), 1.0f, 1e-5f);
    // The world is no part of this product, so x must stay at 1.
    mDevice->SetTransform(kTransformWorld, Matrix44::MakeTranslation(Vector3(7, 0, 0)));
    EXPECT_NEAR(originX(), 1.0f, 1e-5f);
    // View 1 plus projection 2 gives 3; with the view back at identity only the projection's 2 is
    // left.
    mDevice->SetTransform(kTransformProjection, Matrix44::MakeTranslation(Vector3(2, 0, 0)));
    EXPECT_NEAR(originX(), 3.0f, 1e-5f);
    mDevice->SetTransform(kTransformView, Matrix44::Identity());
    EXPECT_NEAR(originX(), 2.0f, 1e-5f);
}

TEST_F(SemanticValuesTest, PointLightsFillThenZeros)
{
    PointLight(0, Vector3(1, 2, 3), 1);
    PointLight(1, Vector3(9, 9, 9), 0);
    PointLight(2, Vector3(4, 5, 6), 1);
    Send("PointLightPosition", 4);
    // The disabled light at index 1 leaves no gap: lights 0 and 2 fill the first six floats, and
    // the other two of the four positions are zeros.
    EXPECT_EQ(mProgram.mFloats["c"], (std::vector<float>{1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SemanticValuesTest, DefaultsWithoutAnAmbientLightAndUnskinnedPalette)
{
    Send("bloomrange");
    EXPECT_EQ(mProgram.mFloats["c"], (std::vector<float>{4.0f}));
    Send("fogcolour");
    EXPECT_EQ(mProgram.mFloats["c"], (std::vector<float>{1, 1, 1, 1}));
    Send("ambientcolour");
    EXPECT_EQ(mProgram.mFloats["c"], (std::vector<float>{0.5f, 0.5f, 0.5f, 1}));
    Send("worldmatrixarray");
    // Forty matrices arrive although Send asked for a count of 1. The last one is checked to be
    // sure the identity fill reaches the end.
    ASSERT_EQ(mProgram.mMatrices["c"].size(), 40u);
    EXPECT_FLOAT_EQ(mProgram.mMatrices["c"][39].rows[3].w, 1.0f);
    EXPECT_FLOAT_EQ(mProgram.mMatrices["c"][39].rows[0].x, 1.0f);
    mDevice->SetSkinnedBoneCount(5);
    Send("skinnedbonecount");
    EXPECT_EQ(mProgram.mInts["c"], (std::vector<std::int32_t>{5}));
}

TEST_F(SemanticValuesTest, TimeAndCameraSemanticsSendNothing)
{
    for (const char* semantic : {"time", "lasttime", "elapsedtime", "cameraposition", "cameradirection", "unknown"})
        Send(semantic);
    // A setter creates its map entry even for an empty array, so empty maps prove that no float or
    // matrix setter ran.
    EXPECT_TRUE(mProgram.mFloats.empty());
    EXPECT_TRUE(mProgram.mMatrices.empty());
}

} // namespace
} // namespace hxTest
