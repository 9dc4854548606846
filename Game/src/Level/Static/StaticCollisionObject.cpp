#include "Level/Static/StaticCollisionObject.h"

#include "Level/LevelServices.h"
#include "Level/Static/StaticCollisionData.h"
#include "hxcore/Random.h"
#include "hxcore/maths/StandardVertex.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Display/VertexDeclaration.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/CollisionPrimitives.h"
#include "hxphysics/PhysicsObject.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Renderer/Viewport.h"

#include <algorithm>
#include <cmath>
#include <vector>

HX_REGISTER_CLASS(StaticCollisionObject, hxGame::Object, nullptr)
HX_REGISTER_PROPERTIES(StaticCollisionObject)

namespace {

// The developer switch that draws the collision boxes; nothing turns it on.
constexpr bool kDrawStaticCollision = false;

// Ten triangles of a box: top, bottom, right, left and front faces; there is no back face.
void WriteBoxTriangles(StandardVertex* out, const CollisionBox& box, const float colour[4])
{
    const float l = box.centreX - box.width / 2, r = box.centreX + box.width / 2;
    const float b = box.centreY - box.height / 2, t = box.centreY + box.height / 2;
    const float quads[5][4][3] = {
        {{l, t, 1}, {r, t, 1}, {r, t, -1}, {l, t, -1}}, // top
        {{l, b, -1}, {r, b, -1}, {r, b, 1}, {l, b, 1}}, // bottom
        {{r, t, 1}, {r, b, 1}, {r, b, -1}, {r, t, -1}}, // right
        {{l, t, -1}, {l, b, -1}, {l, b, 1}, {l, t, 1}}, // left
        {{l, t, 1}, {l, b, 1}, {r, b, 1}, {r, t, 1}},   // front
    };
    static constexpr int kCorners[6] = {0, 1, 2, 0, 2, 3};
    for (const auto& quad : quads)
        for (int corner : kCorners) {
            StandardVertex& v = *out++;
            v = {};
            v.position[0] = quad[corner][0];
            v.position[1] = quad[corner][1];
            v.position[2] = quad[corner][2];
            v.position[3] = 1.0f;
            for (int c = 0; c < 4; ++c)
                v.colour[c] = colour[c];
        }
}

// Bullet finds how far a swept shape or a ray is from a box in single precision, on points that lie
// as far apart as the box is long: its rounding grows with the box, not with the gap it measures. On
// a floor 600 long a sweep stops 0.1 inside the top or misses it. A long box is built from pieces no
// longer than this, each as exact as a short box.
constexpr float kMaxPieceLength = 20.0f;
// Neighbouring pieces reach this far into each other, so rounding never opens a gap at a seam.
constexpr float kPieceOverlap = 0.01f;
// Past this a box's pieces grow longer instead of more numerous.
constexpr int kMaxPiecesPerBox = 256;

struct Span {
    float centre;
    float size;
};

// The span from centre - size / 2 to centre + size / 2 cut into count pieces; the outer ends stay
// where they are.
std::vector<Span> CutSpan(float centre, float size, int count)
{
    if (count == 1)
        return {{centre, size}};
    const float low = centre - size * 0.5f, high = centre + size * 0.5f, step = size / static_cast<float>(count);
    std::vector<Span> spans;
    for (int i = 0; i < count; ++i) {
        const float a = i == 0 ? low : low + step * static_cast<float>(i) - kPieceOverlap * 0.5f;
        const float b = i + 1 == count ? high : low + step * static_cast<float>(i + 1) + kPieceOverlap * 0.5f;
        spans.push_back({(a + b) * 0.5f, b - a});
    }
    return spans;
}

// At least one: a size too small to divide (a denormal) still makes its box.
int PieceCount(float size, int most)
{
    return std::max(1, static_cast<int>(std::min(std::ceil(size / kMaxPieceLength), static_cast<float>(most))));
}

} // namespace

StaticCollisionObject::Body::~Body() = default;

void StaticCollisionObject::DeclareProperties(hxGame::Serialiser<StaticCollisionObject>& table)
{
    using T = StaticCollisionObject;
    table.Add(
        std::make_unique<hxGame::Serialise_ASSET<T>>("CollisionFilename", &T::CollisionFilename, "static.col", "none"));
}

StaticCollisionObject::StaticCollisionObject() = default;

StaticCollisionObject::~StaticCollisionObject() { DestroyDebugMesh(); }

void StaticCollisionObject::OnCreate()
{
    hxGame::Object::OnCreate();
    hxGame::GetObjectManager()->EnableUpdate(GetId(), 1);
    ResourceManager& resources = ResourceManager::GetInstance();
    auto* data = static_cast<StaticCollisionData*>(resources.Load("collision", CollisionFilename));
    if (data == nullptr)
        return;
    BuildBodies(*data);
    BuildDebugMesh(*data);
    resources.Release(data);
}

void StaticCollisionObject::BuildBodies(const StaticCollisionData& data)
{
    CollisionBox box{};
    for (uint32_t i = 0; data.GetBox(i, box); ++i) {
        const int across = PieceCount(box.width, kMaxPiecesPerBox);
        const int up = PieceCount(box.height, std::max(kMaxPiecesPerBox / across, 1));
        for (const Span& x : CutSpan(box.centreX, box.width, across))
            for (const Span& y : CutSpan(box.centreY, box.height, up))
                AddBody(x.centre, y.centre, x.size, y.size, box.tag);
    }
}

void StaticCollisionObject::AddBody(float centreX, float centreY, float width, float height, uint32_t tag)
{
    auto body = std::make_unique<Body>();
    body->mpPrimitive = std::make_unique<hxPhysics::BoxPrimitive>(Vector3(width, height, 2.0f));
    body->mpObject =
        std::make_unique<hxPhysics::PhysicsObject>(body->mpPrimitive.get(), 1.0f, hxPhysics::kKindStatic, false);
    body->mpObject->SetTag(static_cast<int>(tag));
    Matrix44 transform = Matrix44::Identity();
    transform.SetTranslation(Vector3(centreX, centreY, 0.0f));
    body->mpObject->SetTransform(transform);
    mBodies.push_back(std::move(body));
}

void StaticCollisionObject::BuildDebugMesh(const StaticCollisionData& data)
{
    const uint32_t count = data.GetBoxCount();
    DisplayDevice* device = GetLevelServices().mpDisplayDevice;
    if (count == 0 || device == nullptr)
        return;
    std::vector<StandardVertex> vertices(count * kDebugVerticesPerBox);
    CollisionBox box{};
    for (uint32_t i = 0; data.GetBox(i, box); ++i) {
        const float colour[4] = {Random::NextUnit(), Random::NextUnit(), Random::NextUnit(), 1.0f};
        WriteBoxTriangles(&vertices[i * kDebugDrawnPerBox], box, colour);
    }
    mpDebugMaterial = std::make_unique<Material>();
    mpDebugMaterial->mEffect = static_cast<Effect*>(ResourceManager::GetInstance().Load("effect", "diffuse.kfx"));
    mpDebugBuffer = device->CreateVertexBuffer(GetStandardVertexDeclaration(), static_cast<int32_t>(vertices.size()),
                                               VertexBuffer::eUsageFlag_Dynamic, vertices.data());
    mpDebugFragment = std::make_unique<hxRender::Fragment>();
    mpDebugFragment->SetVertexBuffer(mpDebugBuffer);
    mpDebugFragment->SetPrimitiveType(ePrimitive_TriangleList);
    mpDebugFragment->SetMaterial(mpDebugMaterial.get());
    mpDebugFragment->SetRange(0, count * kDebugDrawnPerBox);
}

void StaticCollisionObject::DestroyDebugMesh()
{
    if (mpDebugBuffer != nullptr)
        if (DisplayDevice* device = GetLevelServices().mpDisplayDevice)
            device->DestroyVertexBuffer(mpDebugBuffer);
    mpDebugBuffer = nullptr;
    mpDebugFragment.reset();
    if (mpDebugMaterial)
        ResourceManager::GetInstance().Release(mpDebugMaterial->mEffect);
    mpDebugMaterial.reset();
}

void StaticCollisionObject::SetSurface(float restitution, float friction)
{
    for (const auto& body : mBodies) {
        body->mpObject->SetRestitution(restitution);
        body->mpObject->SetFriction(friction);
    }
}

void StaticCollisionObject::OnActivate()
{
    hxGame::Object::OnActivate();
    hxPhysics::PhysicsWorld* world = GetLevelServices().mpPhysicsWorld;
    for (const auto& body : mBodies) {
        const uint16_t group = GroupOfTag(static_cast<uint32_t>(body->mpObject->GetTag()));
        if (world != nullptr)
            body->mpObject->AddToWorld(world, kAxisLockFlags, group, kMask, static_cast<int>(GetId()));
    }
    SetSurface(0.0f, 0.9f);
    mDebugRender = 0;
}

void StaticCollisionObject::OnDeactivate()
{
    for (const auto& body : mBodies)
        body->mpObject->RemoveFromWorld();
    hxGame::Object::OnDeactivate();
}

void StaticCollisionObject::Update(float seconds)
{
    hxGame::Object::Update(seconds);
    SetSurface(0.5f, 0.45f);
}

void StaticCollisionObject::Render()
{
    if (!kDrawStaticCollision || mCollisionVisible != 1 || !mpDebugFragment)
        return;
    if (Viewport* scene = GetLevelServices().mpSceneViewport)
        scene->AddFragment(mpDebugFragment.get(), Matrix44::Identity());
}

void StaticCollisionObject::OnDestroy()
{
    mBodies.clear();
    DestroyDebugMesh();
    hxGame::Object::OnDestroy();
}
