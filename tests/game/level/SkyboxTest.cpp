/*
 * Checks a textured background quad that stays a fixed distance beyond the camera and holds its
 * material and texture only while it is active. The fixture writes a small effect and texture,
 * Make imports a skybox that names the texture, and activation builds the quad from them. Render
 * then queues one fragment in the viewport, which the tests read back before the next Begin
 * empties the queue.
 */
#include "LevelFixture.h"

#include "Level/Skybox.h"
#include "hxdisplay/Display/VertexDeclaration.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Material/Material.h"

namespace hxTest {
namespace {

// The smallest effect the quad needs: one matrix for the vertex stage and one sampler for the
// pixel stage. The sampler's name must match the uniform in the shader text, or the texture has
// nothing to bind to.
KfxWriter::Effect Sky()
{
    KfxWriter::Effect e;
    KfxWriter::Pass pass;
    pass.vertexCode = "uniform mat4 WvpXf;\nvoid main() { gl_Position = WvpXf * vec4(1.0); }\n";
    pass.pixelCode = "uniform sampler2D Texture0Sampler;\nvoid main() { hxFragColour = texture(Texture0Sampler, "
                     "vec2(0.0)); }\n";
    KfxWriter::Sampler sampler;
    sampler.textureName = "Texture0";
    sampler.samplerName = "Texture0Sampler";
    e.samplers = {sampler};
    e.techniques = {{"Main", 0, 0, {pass}}};
    return e;
}

class SkyboxTest : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        WriteEffect("skybox.kfx", Sky());
        WriteTexture("sky.tex", 4);
    }

    Skybox* Make(const char* texture, const Vector3& scale = Vector3(1, 1, 1))
    {
        hxTools::PropertyWriter properties;
        properties.Text("SkyboxTexture", texture, 64).Vector("Scale", scale.x, scale.y, scale.z);
        return ImportOne<Skybox>("sky", properties);
    }
};

// The view matrix moves the world by the negated camera position, so GetWorldMatrix has to undo
// that to find the camera. With the camera at (10, -20, 30) the quad sits at (10, -20, -970). The
// scale multiplies the base size of 2000, so 2 and 0.5 give 4000 and 1000.
TEST_F(SkyboxTest, TheQuadFollowsTheCameraAThousandUnitsBeyondIt)
{
    Skybox* sky = Make("sky.tex");
    const struct {
        Vector3 camera;
        Vector3 scale;
    } cases[] = {{{0, 0, 0}, {1, 1, 1}}, {{10, -20, 30}, {1, 1, 1}}, {{5, 5, 5}, {2, 0.5f, 1}}};
    for (const auto& c : cases) {
        Matrix44 view = Matrix44::MakeTranslation(Vector3(-c.camera.x, -c.camera.y, -c.camera.z));
        Skybox* scaled = c.scale.x == 1.0f ? sky : Make("sky.tex", c.scale);
        const Matrix44 world = scaled->GetWorldMatrix(view);
        EXPECT_FLOAT_EQ(world.GetElement(0, 0), 2000.0f * c.scale.x);
        EXPECT_FLOAT_EQ(world.GetElement(1, 1), 2000.0f * c.scale.y);
        EXPECT_FLOAT_EQ(world.GetTranslation().x, c.camera.x);
        EXPECT_FLOAT_EQ(world.GetTranslation().y, c.camera.y);
        EXPECT_FLOAT_EQ(world.GetTranslation().z, c.camera.z - 1000.0f);
    }
}

TEST_F(SkyboxTest, ResourcesLiveWhileActiveAndAreRebuiltOnEachActivation)
{
    Skybox* sky = Make("sky.tex");
    EXPECT_EQ(sky->GetQuad().GetMaterial(), nullptr);
    // The second round shows that deactivation leaves nothing behind that stops a new build.
    for (int round = 0; round < 2; ++round) {
        sky->SetActive(1);
        ASSERT_NE(sky->GetQuad().GetMaterial(), nullptr) << round;
        EXPECT_NE(sky->GetQuad().GetTexture(), nullptr);
        // The one entry is the texture's sampler.
        EXPECT_EQ(sky->GetQuad().GetMaterial()->GetEntries().size(), 1u);
        mViewport->Begin();
        sky->Render();
        ASSERT_EQ(mViewport->GetFragmentCount(), 1u);
        const RenderQueueEntry& entry = mViewport->GetQueue().GetEntries()[0];
        EXPECT_EQ(entry.fragment->GetPassMask(), Skybox::kPassMask);
        EXPECT_EQ(entry.fragment->GetCount(), 6u);
        EXPECT_EQ(entry.fragment->GetVertexBuffer()->GetVertexDeclaration()->GetStride(), Skybox::kVertexSize);
        sky->SetActive(0);
        EXPECT_EQ(sky->GetQuad().GetMaterial(), nullptr);
        // Begin drops the fragment of the active pass, so a count of 0 shows that Render itself
        // queued nothing.
        mViewport->Begin();
        sky->Render();
        EXPECT_EQ(mViewport->GetFragmentCount(), 0u);
    }
}

// The missing texture leaves a null pointer on the quad but doesn't stop the material from being
// built, and Render goes by more than the texture when it decides to draw.
TEST_F(SkyboxTest, AMissingTextureStillDrawsTheQuad)
{
    Skybox* sky = Make("missing.tex");
    sky->SetActive(1);
    EXPECT_EQ(sky->GetQuad().GetTexture(), nullptr);
    mViewport->Begin();
    sky->Render();
    EXPECT_EQ(mViewport->GetFragmentCount(), 1u);
    sky->SetActive(0);
}

} // namespace
} // namespace hxTest
