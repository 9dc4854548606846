/*
 * Checks when a fragment counts as valid and how a material stores parameters by key. Buffers,
 * parameters and textures are small numbers cast to pointers, so they can only be compared;
 * following one would be an invalid memory access.
 */
#include "hxrender/Material/Material.h"
#include "hxrender/Fragment/Fragment.h"

#include <gtest/gtest.h>

namespace {

EffectParameter* Key(std::uintptr_t n) { return reinterpret_cast<EffectParameter*>(n); }
Texture* Tex(std::uintptr_t n) { return reinterpret_cast<Texture*>(n); }

TEST(Fragment, ValidOnceItHasBufferMaterialAndType)
{
    hxRender::Fragment fragment;
    EXPECT_FALSE(fragment.IsValid());
    EXPECT_EQ(fragment.GetPassMask(), 1u);
    EXPECT_FLOAT_EQ(fragment.GetBounds()->GetCentre().x, 0.0f);
    Material material;
    fragment.SetVertexBuffer(reinterpret_cast<VertexBuffer*>(16));
    fragment.SetMaterial(&material);
    EXPECT_FALSE(fragment.IsValid());
    fragment.SetPrimitiveType(1);
    // The range is still empty at this point, so validity does not depend on it.
    EXPECT_TRUE(fragment.IsValid());
    EXPECT_EQ(fragment.GetStart(), 0u);
    EXPECT_EQ(fragment.GetCount(), 0u);
}

TEST(EffectParamBlock, RecordsKeepTheirPlaceAndChangeKind)
{
    Material m;
    const float f[2] = {1, 2};
    m.SetFloats(Key(8), f, 2);
    m.SetFloats(Key(16), f, 1);
    // Setting key 8 again replaces its record where it stands: still two entries, with key 8 in
    // front.
    m.SetMatrix(Key(8), Matrix44::MakeTranslation(Vector3(1, 2, 3)));
    ASSERT_EQ(m.GetEntries().size(), 2u);
    EXPECT_EQ(m.GetEntries().front().key, Key(8));
    EXPECT_EQ(m.GetEntries().front().kind, eParamKind_Matrix);
    EXPECT_EQ(m.GetEntries().front().count, 1u);
    const float many[6] = {1, 2, 3, 4, 5, 6};
    m.SetFloats(Key(24), many, 6);
    // Six floats were given, but the record keeps a count of four.
    EXPECT_EQ(m.FindEntry(Key(24))->count, 4u);
    EXPECT_EQ(m.FindEntry(Key(32)), nullptr);
}

TEST(EffectParamBlock, TexturesFillTheSlotTheirSettingsName)
{
    Material m;
    m.SetTexture(Key(8), Tex(64), SamplerSettings(0, 1, 1, 0, 2));
    // With default settings the texture is recorded under its key but fills none of the slots
    // checked below.
    m.SetTexture(Key(16), Tex(128), SamplerSettings());
    m.SetTexture(Key(24), Tex(256), SamplerSettings(0, 1, 1, 0, 9));
    EXPECT_EQ(m.GetTexture(2), Tex(64));
    for (std::uint32_t slot : {0u, 1u, 3u, 9u})
        EXPECT_EQ(m.GetTexture(slot), nullptr) << slot;
    EXPECT_EQ(m.FindEntry(Key(16))->settings.words[1], 1u);
    m.Clear();
    EXPECT_TRUE(m.GetEntries().empty());
    EXPECT_EQ(m.GetTexture(2), nullptr);
}

} // namespace
