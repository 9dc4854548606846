#pragma once

#include "hxcore/maths/Vector3.h"

#include <cstdint>

class btCollisionShape;

namespace hxPhysics {

// Primitive types as GetType reports them.
enum PrimitiveType { kPrimitiveSphere = 0, kPrimitiveBox = 1, kPrimitiveCapsule = 2, kPrimitiveMesh = 3 };

class ICollisionPrimitive {
public:
    virtual ~ICollisionPrimitive() = default;
    virtual int GetType() const = 0;
};

// The view bodies and debug drawing use: type, size, clone and the Bullet shape it owns.
class CollisionPrimitive : public ICollisionPrimitive {
public:
    CollisionPrimitive();
    ~CollisionPrimitive() override;
    CollisionPrimitive(const CollisionPrimitive&) = delete;
    CollisionPrimitive& operator=(const CollisionPrimitive&) = delete;

    virtual void GetSize(Vector3& out) const = 0;
    // A new primitive owned by the caller, or null when this kind cannot be cloned.
    virtual CollisionPrimitive* Clone() const = 0;

    // Null only for a mesh without triangles.
    btCollisionShape* GetShape() const { return mpShape; }

protected:
    btCollisionShape* mpShape = nullptr;
};

class IBoxPrimitive : public ICollisionPrimitive {};
class ISpherePrimitive : public ICollisionPrimitive {};

class ICapsulePrimitive : public ICollisionPrimitive {
public:
    virtual void GetSize(Vector3& out) const = 0;
};

class IMeshPrimitive : public ICollisionPrimitive {
public:
    virtual int GetTriangleCount() const = 0;
};

} // namespace hxPhysics
