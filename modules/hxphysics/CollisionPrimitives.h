#pragma once

#include "hxphysics/CollisionPrimitive.h"

class btTriangleMesh;

namespace hxPhysics {

class SpherePrimitive : public ISpherePrimitive, public CollisionPrimitive {
public:
    explicit SpherePrimitive(float radius);
    int GetType() const override { return kPrimitiveSphere; }
    // (diameter, diameter, diameter)
    void GetSize(Vector3& out) const override;
    CollisionPrimitive* Clone() const override;
    std::uint32_t GetKey() const;

private:
    float mDiameter;
};

// Size is the full edge lengths.
class BoxPrimitive : public IBoxPrimitive, public CollisionPrimitive {
public:
    explicit BoxPrimitive(const Vector3& size);
    int GetType() const override { return kPrimitiveBox; }
    void GetSize(Vector3& out) const override;
    CollisionPrimitive* Clone() const override;
    std::uint32_t GetKey() const;

private:
    Vector3 mSize;
};

// Along y; the height is the whole length, caps included.
class CapsulePrimitive : public ICapsulePrimitive, public CollisionPrimitive {
public:
    CapsulePrimitive(float radius, float height);
    int GetType() const override { return kPrimitiveCapsule; }
    // (diameter, height, 0)
    void GetSize(Vector3& out) const override;
    CollisionPrimitive* Clone() const override;
    std::uint32_t GetKey() const;

private:
    float mDiameter;
    float mHeight;
};

// A static triangle mesh for level geometry; serves static bodies only.
class MeshPrimitive : public IMeshPrimitive, public CollisionPrimitive {
public:
    // Nine floats per triangle; a trailing partial triangle is ignored.
    MeshPrimitive(const float* vertices, int vertexCount);
    ~MeshPrimitive() override;
    int GetType() const override { return kPrimitiveMesh; }
    void GetSize(Vector3& out) const override;
    // Meshes are not cloned: null.
    CollisionPrimitive* Clone() const override { return nullptr; }
    int GetTriangleCount() const override;

private:
    btTriangleMesh* mpMesh;
};

} // namespace hxPhysics
