#pragma once

#include "Level/CollisionGroups.h"
#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

class Material;
class VertexBuffer;
namespace hxPhysics {
class BoxPrimitive;
class PhysicsObject;
} // namespace hxPhysics
namespace hxRender {
class Fragment;
}

// The static boxes of a room, built from a ".col" resource into static bodies that are in the
// physics world while the room is active (a long box as several pieces); a debug mesh of
// the boxes goes with them.
class StaticCollisionObject : public hxGame::Object {
    HX_CLASS(StaticCollisionObject)

public:
    static void DeclareProperties(hxGame::Serialiser<StaticCollisionObject>& table);

    static constexpr uint32_t kTagOneWay = 2;
    // What both solid ground and one-way platforms collide with.
    static constexpr uint16_t kMask = CollisionGroups::kStaticMask;
    static constexpr int kAxisLockFlags = 28;
    static constexpr uint32_t kDebugVerticesPerBox = 32;
    static constexpr uint32_t kDebugDrawnPerBox = 30;

    StaticCollisionObject();

    // The collision group of a box of this tag: one-way platforms (tag 2) or solid ground.
    static uint16_t GroupOfTag(uint32_t tag)
    {
        return tag == kTagOneWay ? CollisionGroups::kOneWay : CollisionGroups::kFloor;
    }

    void Update(float seconds) override;
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;

    void SetCollisionVisible(int32_t visible) { mCollisionVisible = visible; }
    int32_t IsCollisionVisible() const { return mCollisionVisible; }

    struct Body {
        std::unique_ptr<hxPhysics::BoxPrimitive> mpPrimitive;
        std::unique_ptr<hxPhysics::PhysicsObject> mpObject;
        ~Body();
    };
    const std::vector<std::unique_ptr<Body>>& GetBodies() const { return mBodies; }
    const hxRender::Fragment* GetDebugFragment() const { return mpDebugFragment.get(); }

protected:
    ~StaticCollisionObject() override;

private:
    // A body for each box, or for each piece of a long one.
    void BuildBodies(const class StaticCollisionData& data);
    void AddBody(float centreX, float centreY, float width, float height, uint32_t tag);
    void BuildDebugMesh(const class StaticCollisionData& data);
    void DestroyDebugMesh();
    void SetSurface(float restitution, float friction);

    int32_t mCollisionVisible = 1;
    char CollisionFilename[64] = {};
    std::vector<std::unique_ptr<Body>> mBodies;
    std::unique_ptr<Material> mpDebugMaterial;
    std::unique_ptr<hxRender::Fragment> mpDebugFragment;
    VertexBuffer* mpDebugBuffer = nullptr;
};
