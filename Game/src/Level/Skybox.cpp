/*
 * Draws a textured quad that follows the game camera's position. Activation builds the vertex
 * declaration and the quad, fills its six vertices and turns on updates; deactivation undoes this
 * in reverse. In between, Render places the quad from the camera's view matrix and hands its
 * fragment to the scene viewport.
 */
#include "Level/Skybox.h"

#include "Level/LevelServices.h"
#include "hxcore/debug/DebugPrim.h"
#include "hxdisplay/Display/VertexDeclaration.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxrender/Camera/Camera.h"
#include "hxrender/Renderer/Viewport.h"

#include <cstring>

HX_REGISTER_CLASS(Skybox, hxGame::Object, "Visible")
HX_REGISTER_PROPERTIES(Skybox)

namespace {

// The developer switch that draws the skybox; it is on and nothing turns it off.
constexpr bool kDrawSkybox = true;

// Position, normal, binormal, tangent, colour (float4 each) and a float3 texture coordinate.
struct SkyVertex {
    float position[4];
    float normal[4];
    float binormal[4];
    float tangent[4];
    float colour[4];
    float texCoord[3];
};
// Five float4 fields of 16 bytes and one float3 of 12 make 5 * 16 + 12 = 92.
static_assert(sizeof(SkyVertex) == Skybox::kVertexSize, "the skybox vertex layout");

std::unique_ptr<VertexDeclaration> MakeDeclaration()
{
    const auto element = [](uint32_t offset, uint32_t usage, uint32_t count) {
        return PackVertexElement(offset, eVertexType_Float, usage, count, 0);
    };
    // Each offset must match its SkyVertex field. The assertion above checks the total size alone,
    // so swapping two float4 fields would still pass it.
    const uint32_t elements[] = {element(0, eVertexUsage_Position, 4),  element(16, eVertexUsage_Normal, 4),
                                 element(32, eVertexUsage_Binormal, 4), element(48, eVertexUsage_Tangent, 4),
                                 element(64, eVertexUsage_Colour, 4),   element(80, eVertexUsage_TexCoord, 3)};
    return std::make_unique<VertexDeclaration>(elements, 6, Skybox::kVertexSize);
}

} // namespace

void Skybox::DeclareProperties(hxGame::Serialiser<Skybox>& table)
{
    table.Add(std::make_unique<hxGame::Serialise_ASSET<Skybox>>("SkyboxTexture", &Skybox::SkyboxTexture,
                                                                "svn/vexaroon_vault/live/default/default.dds", "none"));
    table.Add(
        std::make_unique<hxGame::Serialise_VECTOR3<Skybox>>("Scale", &Skybox::Scale, 1.0f, 1.0f, 1.0f, "TEMPLATE"));
}

Skybox::Skybox() { std::strcpy(SkyboxTexture, "TestTextureName"); }

Skybox::~Skybox() = default;

void Skybox::OnActivate()
{
    hxGame::Object::OnActivate();
    mpDeclaration = MakeDeclaration();
    mQuad.Create(GetLevelServices().mpDisplayDevice, "skybox.kfx", SkyboxTexture, mpDeclaration.get());
    StandardVertex quad[6] = {};
    DebugPrim::Quad(quad, Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), 1.0f, 1.0f, Colour());
    SkyVertex vertices[6] = {};
    for (int i = 0; i < 6; ++i) {
        // The helper fills StandardVertex, so the position and two texture coordinates are carried
        // over by hand; the remaining fields keep the zeros they were initialised with.
        std::memcpy(vertices[i].position, quad[i].position, sizeof quad[i].position);
        vertices[i].texCoord[0] = quad[i].texCoord[0];
        vertices[i].texCoord[1] = quad[i].texCoord[1];
    }
    mQuad.WriteVertices(vertices);
    if (hxRender::Fragment* fragment = mQuad.GetFragment()) {
        fragment->SetPassMask(kPassMask);
        fragment->SetBounds(AABB(Vector3(0.0f, 0.0f, 0.0f), 10.0f, 10.0f, 1.0f));
    }
    hxGame::GetObjectManager()->EnableUpdate(GetId(), 1);
}

void Skybox::OnDeactivate()
{
    hxGame::GetObjectManager()->EnableUpdate(GetId(), 0);
    // The quad was handed a bare pointer to the declaration, so the quad goes first.
    mQuad.Destroy();
    mpDeclaration.reset();
    hxGame::Object::OnDeactivate();
}

Matrix44 Skybox::GetWorldMatrix(const Matrix44& view) const
{
    const Vector3 t = view.GetTranslation();
    Matrix44 world = Matrix44::MakeScale(Scale * kSizeScale);
    // Cancels the view's translation and ignores its rotation: for a translation of (5, 0, -20)
    // the quad sits at (-5, 0, -980), which a view without rotation moves to (0, 0, -1000),
    // straight ahead of the eye.
    world.SetTranslation(Vector3(-t.x, -t.y, -t.z - kDistance));
    return world;
}

void Skybox::Render()
{
    const LevelServices& services = GetLevelServices();
    hxRender::Fragment* fragment = mQuad.GetFragment();
    // Nothing is drawn until the fragment, the viewport and the camera all exist.
    if (!kDrawSkybox || fragment == nullptr || services.mpSceneViewport == nullptr || services.mpGameCamera == nullptr)
        return;
    services.mpSceneViewport->AddFragment(fragment, GetWorldMatrix(*services.mpGameCamera->GetViewMatrix()));
}
