/*
 * Checks ParticleRenderResources, which turns an emitter's raw record into an effect, a material,
 * a vertex buffer and textures ready to draw. A table of byte offsets tells it where a quad or lit
 * record keeps its fields, and it goes on reading and writing that record after Create, so the
 * record must outlive it. Create comes first, setters and RebindEffect adjust the result, and
 * BeginVertices with Submit queues a frame's vertices. Release or the destructor gives the
 * textures back.
 */
#include "ParticleRenderFixture.h"

#include "hxcore/Hash.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Texture/Texture.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Particles/ParticleRenderResources.h"
#include "hxrender/RenderModule/RenderModule.h"

#include <string>
#include <utility>

namespace hxTest {
namespace {

// The quad and lit records' render fields.
const BillboardRecordFields kQuad{false, 20, 0, 128, 148, 164, 166, 276, 280, 408, 412, 420, 428, 0, 0, 0, 0, 0, 0, 0};
// Both tables list the fields in the same order, and a quad has 0 where a field exists for lit
// emitters alone. In the lit record the texture name is at 24, the normal map name at 152, the
// texture rectangle at 280, the size at 352 and 356, the pass at 480 and the refraction flag at
// 548.
const BillboardRecordFields kLit{true, 24,  152, 128, 280, 296, 298, 352, 356, 468,
                                 472,  480, 548, 484, 488, 492, 504, 520, 536, 540};

using States = std::vector<std::pair<std::int32_t, std::int32_t>>;

class ParticleRenderResourcesTest : public ParticleRenderFixture {
protected:
    // One zeroed buffer is large enough for both layouts. They overlap at 280, which is the quad's
    // height but the first float of the lit rectangle; Create resets that rectangle, so lit tests
    // read 0 there despite the 10 stored here.
    ParticleRenderResourcesTest() : mRecord(628, 0)
    {
        Put(mRecord, 280, 10.0f); // quad W, H at 276, 280; lit at 352, 356
        Put(mRecord, 276, 10.0f);
        Put(mRecord, 352, 30.0f);
        Put(mRecord, 356, 20.0f);
    }

    // The names of the parameters the material holds values for, with the texture of each.
    std::vector<std::pair<std::string, Texture*>> Parameters(const ParticleRenderResources& r) const
    {
        std::vector<std::pair<std::string, Texture*>> out;
        for (const EffectParam& p : r.GetMaterial()->GetEntries())
            out.emplace_back(p.key->mName, p.texture);
        return out;
    }
    // An empty result means that the material has no value under this name, which lets a test tell
    // an unset parameter from one set to zero.
    std::vector<float> Floats(const ParticleRenderResources& r, const std::string& name) const
    {
        for (const EffectParam& p : r.GetMaterial()->GetEntries())
            if (p.key->mName == name)
                return std::vector<float>(p.values.floats, p.values.floats + p.count);
        return {};
    }

    std::vector<std::uint8_t> mRecord;
};

TEST_F(ParticleRenderResourcesTest, QuadGetsEffectStatesBufferAndTexture)
{
    Put(mRecord, 408, 1u); // alpha blending
    Put(mRecord, 412, 1u); // blend mode 1
    PutName(mRecord, 20, "spark.tex");
    ParticleRenderResources r(kQuad);
    // The capacity of 5 particles and 6 vertices per particle give the 30 vertices checked below.
    // The return value reports the texture: it is 0 when loading fails, though the object can
    // still draw.
    EXPECT_EQ(r.Create(mDevice.get(), mRecord.data(), 5, 6, "spark.tex", nullptr), 1u);
    ASSERT_NE(r.GetEffect(), nullptr);
    EXPECT_EQ(r.GetEffect()->GetTechniqueTag(), 4u); // default_particle.kfx
    ASSERT_NE(r.GetMaterial()->mRenderStates, nullptr);
    States states;
    for (const auto& e : r.GetMaterial()->mRenderStates->GetEntries())
        states.emplace_back(e.kind, e.value);
    // In order of insertion: alpha blending on, the two factors of blend mode 1, then the colour
    // write mask.
    EXPECT_EQ(states, (States{{6, 1}, {7, 4}, {8, 5}, {0, 7}}));
    const hxRender::Fragment* f = r.GetFragment();
    ASSERT_NE(f->GetVertexBuffer(), nullptr);
    EXPECT_EQ(f->GetVertexBuffer()->GetMaxVertices(), 30);
    EXPECT_EQ(f->GetVertexBuffer()->GetVertexDeclaration()->GetStride(), 36);
    EXPECT_EQ(f->GetPrimitiveType(), 1u);
    EXPECT_TRUE(r.IsVisible());
    EXPECT_TRUE(r.HasTexture());
    EXPECT_EQ(r.GetDiffuseNameId(), CRC32String("spark.tex"));
    EXPECT_EQ(Parameters(r), (std::vector<std::pair<std::string, Texture*>>{{"PtlDiffuseSampler", r.GetDiffuse()}}));
    EXPECT_FLOAT_EQ(r.GetDrawnWidth(), 10.0f);
    // The rectangle is four floats from 148, so 156 holds the third, its width.
    EXPECT_FLOAT_EQ(Get<float>(mRecord.data(), 156), 1.0f); // the rectangle starts as 0, 0, 1, 1

    r.SetUVRect(0.25f, 0.0f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(Get<float>(mRecord.data(), 148), 0.25f);
}

TEST_F(ParticleRenderResourcesTest, MissingTextureDrawsUntexturedAndSaysNothing)
{
    Put(mRecord, 148, 0.5f);
    ParticleRenderResources r(kLit);
    EXPECT_EQ(r.Create(mDevice.get(), mRecord.data(), 2, 6, "missing.tex", nullptr), 0u);
    EXPECT_FALSE(r.HasTexture());
    // Without a texture the drawn size is 10 by 10, whatever the record says. The record's own 30
    // by 20 applies once a texture loads further down.
    EXPECT_FLOAT_EQ(r.GetDrawnWidth(), 10.0f);
    EXPECT_FLOAT_EQ(r.GetDrawnHeight(), 10.0f);
    EXPECT_FLOAT_EQ(Get<float>(mRecord.data(), 280), 0.0f);
    r.SetUVRect(0.5f, 0.5f, 0.5f, 0.5f); // nothing without a texture
    // Third float of the lit rectangle, 280 + 8. It would be 0.5 had the call above gone through.
    EXPECT_FLOAT_EQ(Get<float>(mRecord.data(), 288), 1.0f);
    EXPECT_EQ(r.SetTexture("", 0, 0, 1, 1), 0u);
    EXPECT_EQ(r.SetTexture(nullptr, 0, 0, 1, 1), 0u);
    EXPECT_TRUE(mApp.mLines.empty());

    ASSERT_EQ(r.SetTexture("spark.tex", 0, 0, 1, 1), 1u);
    EXPECT_FLOAT_EQ(r.GetDrawnWidth(), 30.0f);
    EXPECT_FLOAT_EQ(r.GetDrawnHeight(), 20.0f);
    // A successful swap also writes the new name into the record.
    EXPECT_STREQ(reinterpret_cast<const char*>(mRecord.data() + 24), "spark.tex");

    // A failed swap releases the old texture, so the material must not keep it.
    EXPECT_EQ(r.SetTexture("missing.tex", 0, 0, 1, 1), 0u);
    EXPECT_FALSE(r.HasTexture());
    for (const auto& [name, texture] : Parameters(r))
        EXPECT_EQ(texture, nullptr) << name;
}

TEST_F(ParticleRenderResourcesTest, RefractionAndPassesPickTheirEffect)
{
    // The refraction flag selects its own effect and sampler, and the material then carries no
    // render state block.
    Put(mRecord, 428, 1u);
    ParticleRenderResources r(kQuad);
    r.Create(mDevice.get(), mRecord.data(), 1, 6, "spark.tex", nullptr);
    EXPECT_EQ(r.GetEffect()->GetTechniqueTag(), 5u);
    EXPECT_EQ(r.GetMaterial()->mRenderStates, nullptr);
    EXPECT_EQ(Parameters(r)[0].first, "PtlRefractionSampler");

    Put(mRecord, 428, 0u);
    Put(mRecord, 420, 2u);
    // Reads the changed record again. With refraction off, pass 2 decides the effect, and the
    // diffuse sampler must replace the refraction one instead of joining it.
    r.RebindEffect();
    EXPECT_EQ(r.GetEffect()->GetTechniqueTag(), 6u);
    EXPECT_EQ(Parameters(r), (std::vector<std::pair<std::string, Texture*>>{{"PtlDiffuseSampler", r.GetDiffuse()}}));
}

TEST_F(ParticleRenderResourcesTest, NormalMapSwitchesToLitVerticesAndLighting)
{
    // Bump power is at 484, the light position takes three floats from 492, its colour four from
    // 504, and the volume contribution is at 540. The floats left at zero come out as zeros in the
    // parameters.
    Put(mRecord, 484, 0.5f);
    Put(mRecord, 492, 1.0f);
    Put(mRecord, 504, 0.25f);
    Put(mRecord, 540, 0.75f);
    ParticleRenderResources r(kLit);
    // The second name, a normal map, switches the vertex layout from 36 to 60 bytes. Three
    // particles of two vertices make the buffer of six.
    ASSERT_EQ(r.Create(mDevice.get(), mRecord.data(), 3, 2, "spark.tex", "bumps.tex"), 1u);
    EXPECT_TRUE(r.IsNormalMapped());
    EXPECT_EQ(r.GetStride(), 60u);
    EXPECT_EQ(r.GetFragment()->GetVertexBuffer()->GetVertexDeclaration()->GetStride(), 60);
    EXPECT_EQ(r.GetFragment()->GetVertexBuffer()->GetMaxVertices(), 6);
    EXPECT_EQ(r.GetFragment()->GetPrimitiveType(), 4u);
    EXPECT_STREQ(reinterpret_cast<const char*>(mRecord.data() + 152), "bumps.tex");
    EXPECT_EQ(Floats(r, "BumpPower"), std::vector<float>{0.5f});
    EXPECT_EQ(Floats(r, "PtlLightPos"), (std::vector<float>{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Floats(r, "PtlLightColor"), (std::vector<float>{0.25f, 0.0f, 0.0f, 0.0f}));
    // The contribution is in the record already, but it is not passed on until the volume flag at
    // 536 is set and the effect is bound again.
    EXPECT_TRUE(Floats(r, "PtlVolumeContrib").empty());

    Put(mRecord, 536, 1u);
    r.RebindEffect();
    EXPECT_EQ(Floats(r, "PtlVolumeContrib"), std::vector<float>{0.75f});
    r.SetEmitterPosition(Vector3(1, 2, 3));
    EXPECT_EQ(Floats(r, "PtlEmitterPos"), (std::vector<float>{1, 2, 3}));
    // Looks through the whole list, so the check does not depend on where the material keeps the
    // normal sampler. The name and the texture must match in the same entry.
    bool normalBound = false;
    for (const auto& [name, texture] : Parameters(r))
        normalBound |= name == "PtlNormalSampler" && texture == r.GetNormalMap();
    EXPECT_TRUE(normalBound);
}

TEST_F(ParticleRenderResourcesTest, ReleaseAndRecreateLeaveNothingBehind)
{
    ResourceManager& resources = ResourceManager::GetInstance();
    // The test holds one reference to each texture, so a count of 2 means that the resources hold
    // exactly one more, and 1 means that they let go.
    auto* spark = static_cast<Texture*>(resources.Load("texture", "spark.tex"));
    auto* bumps = static_cast<Texture*>(resources.Load("texture", "bumps.tex"));
    ASSERT_NE(spark, nullptr);
    {
        ParticleRenderResources r(kLit);
        r.Create(mDevice.get(), mRecord.data(), 4, 6, "spark.tex", "bumps.tex");
        EXPECT_EQ(bumps->GetRefCount(), 2);
        // Creating again without Release must first drop what the earlier call took: bumps falls
        // back to 1, and spark stays at 2 instead of rising to 3.
        r.Create(mDevice.get(), mRecord.data(), 4, 6, "spark.tex", nullptr);
        EXPECT_FALSE(r.IsNormalMapped());
        EXPECT_EQ(bumps->GetRefCount(), 1);
        EXPECT_EQ(spark->GetRefCount(), 2);
        EXPECT_NE(RenderModule::Get(), nullptr);
        r.Release();
        EXPECT_FALSE(r.IsVisible());
        EXPECT_EQ(RenderModule::Get(), nullptr);
        // Leaves the object filled at the end of the scope, so that the destructor's own release
        // is tested as well as the explicit one.
        r.Create(mDevice.get(), mRecord.data(), 4, 6, "spark.tex", nullptr);
    }
    EXPECT_EQ(RenderModule::Get(), nullptr);
    EXPECT_EQ(spark->GetRefCount(), 1);
    resources.Release(spark);
    resources.Release(bumps);
}

TEST_F(ParticleRenderResourcesTest, VerticesStayWithinTheBufferAndTheFragmentIsQueued)
{
    ParticleRenderResources r(kQuad);
    r.Create(mDevice.get(), mRecord.data(), 2, 6, "spark.tex", nullptr);
    ParticleVertexWriter writer = r.BeginVertices(5); // more live particles than room: only 2 fit
    const BillboardAxes axes{Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
    int added = 0;
    // AddBillboard returns false once the buffer is full, which ends the loop. Without that limit
    // it would run on.
    while (writer.AddBillboard(Vector3(0, 0, 0), Vector4(1, 1, 1, 1), 1, 1, 0, BillboardUVs{}, axes))
        ++added;
    EXPECT_EQ(added, 2);
    mRenderer->Begin();
    r.Submit(mViewport, mRenderer.get(), writer, Vector3(0, 0, 0), Matrix44::Identity());
    EXPECT_EQ(mViewport->GetFragmentCount(), 1u);
    // Two billboards of six vertices each.
    EXPECT_EQ(r.GetFragment()->GetCount(), 12u);
    mRenderer->End();
}

} // namespace
} // namespace hxTest
