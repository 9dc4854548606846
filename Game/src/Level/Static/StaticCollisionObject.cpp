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
        auto body = std::make_unique<Body>();
        body->mpPrimitive = std::make_unique<hxPhysics::BoxPrimitive>(Vector3(box.width, box.height, 2.0f));
        body->mpObject =
            std::make_unique<hxPhysics::PhysicsObject>(body->mpPrimitive.get(), 1.0f, hxPhysics::kKindStatic, false);
        body->mpObject->SetTag(static_cast<int>(box.tag));
        Matrix44 transform = Matrix44::Identity();
        transform.SetTranslation(Vector3(box.centreX, box.centreY, 0.0f));
        body->mpObject->SetTransform(transform);
        mBodies.push_back(std::move(body));
    }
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
