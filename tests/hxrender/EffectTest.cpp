/*
 * Checks effects from loading to unloading: choosing techniques, setting parameters, opening
 * passes, sharing render targets and applying a material. Most tests use one small effect with two
 * techniques whose programs declare their constants differently. Values set through a parameter
 * are read back from the pass that should hold them.
 */
#include "RenderFixture.h"

#include "hxcore/Hash.h"
#include "hxdisplay/Texture/Texture.h"
#include "hxrender/Material/Material.h"

namespace hxTest {
namespace {

// Tint is declared in both programs but beside different constants, so a handle found in one can't
// be assumed to fit the other.
const char kVertex[] = "uniform mat4 WvpXf;\nuniform vec4 Tint;\nvoid main() { gl_Position = WvpXf * vec4(Tint); }\n";
const char kOtherVertex[] = "uniform vec4 Unused;\nuniform vec4 Tint;\nvoid main() { gl_Position = Tint; }\n";

KfxWriter::Pass Pass(const char* vertex)
{
    KfxWriter::Pass pass;
    pass.vertexCode = vertex;
    return pass;
}

KfxWriter::Effect TwoTechniques()
{
    KfxWriter::Effect e;
    e.parameters = {{"WvpXf", "WorldViewProjection", 1}};
    // After the name come the type and the draw tag: First has type 0, tag 4 and one pass, Second
    // has type 1, tag 6 and two passes.
    e.techniques = {{"First", 0, 4, {Pass(kVertex)}}, {"Second", 1, 6, {Pass(kOtherVertex), Pass(kVertex)}}};
    return e;
}

using EffectTest = RenderFixture;

TEST_F(EffectTest, TechniquesAreChosenByLowerCaseName)
{
    auto effect = MakeEffect(TwoTechniques());
    EXPECT_EQ(effect->GetTechniqueTag(), 4u);
    effect->SetTechnique("SECOND");
    EXPECT_TRUE(effect->IsCurrentTechnique("second"));
    EXPECT_EQ(effect->GetTechniqueType(), 1u);
    EXPECT_EQ(effect->GetPassCount(), 2u);
    // An unknown name keeps the current technique, while an unknown id falls back to the first.
    effect->SetTechnique("missing");
    EXPECT_TRUE(effect->IsCurrentTechnique("second"));
    effect->SetTechniqueById(12345);
    EXPECT_TRUE(effect->IsCurrentTechnique("first"));
    // The id is the CRC of the lower-case name, and 0 means that no technique was found.
    EXPECT_EQ(effect->FindTechnique("Second"), CRC32String("second"));
    EXPECT_EQ(effect->FindTechnique("none"), 0u);
    EXPECT_EQ(effect->GetPass(1), nullptr);
}

TEST_F(EffectTest, ParameterFollowsTheTechniqueItIsSetIn)
{
    auto effect = MakeEffect(TwoTechniques());
    // The parameter is made while First is current; the value is set after the switch to Second.
    EffectParameter* tint = effect->GetParameter("Tint");
    effect->SetTechnique("Second");
    const float red[4] = {1, 0, 0, 1};
    effect->SetFloats(mDevice.get(), tint, red, 4);
    // Both passes of the second technique got the value, though the handle was made under the first.
    for (std::uint32_t i = 0; i < 2; ++i) {
        ShaderParameter handle{};
        ASSERT_TRUE(effect->GetPass(i)->GetVertexProgram()->FindParameter("Tint", handle));
        const EffectParamList::Record* record = effect->GetPass(i)->GetValues().Find(handle);
        ASSERT_NE(record, nullptr) << i;
        EXPECT_FLOAT_EQ(record->values.floats[0], 1.0f);
    }
    // A name that no program declares still gives a usable parameter. It has no bindings, so
    // setting it reaches nothing, and it is released like the others.
    EffectParameter* missing = effect->GetParameter("NoSuchConstant");
    effect->SetFloats(mDevice.get(), missing, red, 4);
    EXPECT_TRUE(missing->mBindings.empty());
    effect->ReleaseParameter(missing);
    effect->ReleaseParameter(tint);
}

TEST_F(EffectTest, DescriptorSemanticsBindPerDraw)
{
    auto effect = MakeEffect(TwoTechniques());
    const auto& perDraw = effect->GetPass(0)->GetBindings(false, true);
    ASSERT_EQ(perDraw.size(), 1u);
    // Index 7 is WorldViewProjection, which the descriptor ties to WvpXf. Tint has no descriptor
    // and so adds no binding.
    EXPECT_EQ(perDraw[0].semantic, 7u);
    EXPECT_TRUE(effect->GetPass(0)->GetBindings(false, false).empty());
}

TEST_F(EffectTest, ParameterSemanticsAreFoundByName)
{
    auto effect = MakeEffect(TwoTechniques());
    EXPECT_STREQ(effect->FindParameterSemantic("wvpxf"), "WorldViewProjection");
    EXPECT_EQ(effect->FindParameterSemantic("Tint"), nullptr);
}

TEST_F(EffectTest, OnlyOnePassAtATime)
{
    auto effect = MakeEffect(TwoTechniques());
    // First has one pass, so index 1 is refused without opening anything, and pass 0 can still
    // begin. A second begin is refused until EndPass has closed the open pass.
    EXPECT_EQ(effect->BeginPass(1, mDevice.get()), 0u);
    EXPECT_EQ(effect->BeginPass(0, mDevice.get()), 1u);
    EXPECT_EQ(effect->BeginPass(0, mDevice.get()), 0u);
    EXPECT_EQ(effect->EndPass(), 1u);
    EXPECT_EQ(effect->EndPass(), 0u);
}

TEST_F(EffectTest, SharedRenderTargetsLiveUntilTheirLastEffectUnloads)
{
    KfxWriter::Effect description;
    KfxWriter::Pass pass;
    pass.targetName = "Bloom";
    // A width of -1 asks for the display's size, and it decides the height too: the 16 is not
    // used.
    pass.targetWidth = -1;
    pass.targetHeight = 16;
    pass.targetFormat = 2;
    description.techniques = {{"Post", 1, 0, {pass}}};
    auto first = MakeEffect(description);
    auto second = MakeEffect(description);
    const auto id = static_cast<std::int32_t>(CRC32String("bloom"));
    Texture* target = mDevice->GetRenderTarget(id);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(second->GetPass(0)->mRenderTarget, target);
    EXPECT_EQ(target->GetWidth(), static_cast<std::int32_t>(mDevice->GetDisplayConfig()->GetWidth()));
    EXPECT_EQ(target->GetHeight(), static_cast<std::int32_t>(mDevice->GetDisplayConfig()->GetHeight()));
    // Both effects name the same target, so the first unload must leave it registered for the
    // second.
    first->Unload();
    EXPECT_EQ(mDevice->GetRenderTarget(id), target);
    second->Unload();
    EXPECT_EQ(mDevice->GetRenderTarget(id), nullptr);
}

TEST_F(EffectTest, RefusedFileLeavesAnInertEffect)
{
    // The load fails and is logged, and later calls on the effect must do nothing: passes don't
    // begin, the tag is 0, and a parameter can still be made, set and released.
    const std::uint8_t junk[] = {'K', 'F', 'X', ' ', 110, 1};
    Effect effect;
    EXPECT_FALSE(effect.LoadFromMemory(mDevice.get(), junk, sizeof(junk), "junk.kfx", &mTargets));
    EXPECT_TRUE(mApp.Logged("ERROR!  junk.kfx"));
    EXPECT_FALSE(effect.IsLoaded());
    EXPECT_EQ(effect.BeginPass(0, mDevice.get()), 0u);
    EXPECT_EQ(effect.GetTechniqueTag(), 0u);
    EffectParameter* p = effect.GetParameter("x");
    const float f = 1;
    effect.SetFloats(mDevice.get(), p, &f, 1);
    effect.ReleaseParameter(p);
}

TEST_F(EffectTest, MaterialValuesReachThePassesInOrder)
{
    auto effect = MakeEffect(TwoTechniques());
    EffectParameter* tint = effect->GetParameter("Tint");
    Material material;
    const float first[1] = {2};
    const std::int32_t ints[1] = {5};
    material.SetFloats(tint, first, 1);
    // A second value for the same parameter replaces the first, even with another kind, so one
    // entry remains and the floats are gone.
    material.SetInts(tint, ints, 1);
    ASSERT_EQ(material.GetEntries().size(), 1u);
    EXPECT_EQ(material.GetEntries().front().kind, eParamKind_Ints);
    material.Apply(mDevice.get(), effect.get());
    ShaderParameter handle{};
    effect->GetPass(0)->GetVertexProgram()->FindParameter("Tint", handle);
    const EffectParamList::Record* record = effect->GetPass(0)->GetValues().Find(handle);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, eParamKind_Ints);
    EXPECT_EQ(record->values.ints[0], 5);
    effect->ReleaseParameter(tint);
}

} // namespace
} // namespace hxTest
