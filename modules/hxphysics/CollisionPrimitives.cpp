/*
 * Wraps Bullet shapes for spheres, boxes, capsules and triangle meshes, converting the engine's
 * full sizes to the measures Bullet expects. The base constructor routes Bullet's memory before a
 * derived constructor allocates its shape, and the base destructor deletes that shape. Spheres,
 * boxes and capsules also hash their sizes into a key.
 */
#include "hxphysics/CollisionPrimitives.h"

#include "hxcore/Hash.h"
#include "hxphysics/BulletMemory.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <cstdio>

namespace hxPhysics {
namespace {

// Sizes are rounded to two decimals before hashing, so 1.001 and 1.004 both become 1.00 and share
// a key.
template <typename... Args>
std::uint32_t KeyOf(const char* format, Args... args)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, args...);
    return CRC32String(text);
}

} // namespace

// The first Bullet allocation of a program may be a shape, so the hooks go in here.
CollisionPrimitive::CollisionPrimitive() { RouteBulletMemory(); }

CollisionPrimitive::~CollisionPrimitive() { delete mpShape; }

SpherePrimitive::SpherePrimitive(float radius) : mDiameter(2.0f * radius) { mpShape = new btSphereShape(radius); }

void SpherePrimitive::GetSize(Vector3& out) const { out = Vector3(mDiameter, mDiameter, mDiameter); }

CollisionPrimitive* SpherePrimitive::Clone() const { return new SpherePrimitive(mDiameter * 0.5f); }

std::uint32_t SpherePrimitive::GetKey() const { return KeyOf("%.2f", double(mDiameter)); }

BoxPrimitive::BoxPrimitive(const Vector3& size) : mSize(size)
{
    // Bullet takes half extents: edges (2, 4, 6) become (1, 2, 3).
    mpShape = new btBoxShape(btVector3(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f));
}

void BoxPrimitive::GetSize(Vector3& out) const { out = mSize; }

CollisionPrimitive* BoxPrimitive::Clone() const { return new BoxPrimitive(mSize); }

std::uint32_t BoxPrimitive::GetKey() const
{
    // The order is x, z, y: size (1, 2, 3) hashes the text 1.00,3.00,2.00.
    return KeyOf("%.2f,%.2f,%.2f", double(mSize.x), double(mSize.z), double(mSize.y));
}

CapsulePrimitive::CapsulePrimitive(float radius, float height) : mDiameter(2.0f * radius), mHeight(height)
{
    // Bullet takes the length between the cap centres: radius 0.5 and height 2 give 2 - 1 = 1.
    mpShape = new btCapsuleShape(radius, height - mDiameter);
}

void CapsulePrimitive::GetSize(Vector3& out) const { out = Vector3(mDiameter, mHeight, 0.0f); }

CollisionPrimitive* CapsulePrimitive::Clone() const { return new CapsulePrimitive(mDiameter * 0.5f, mHeight); }

std::uint32_t CapsulePrimitive::GetKey() const { return KeyOf("%.2f,%.2f", double(mDiameter), double(mHeight)); }

MeshPrimitive::MeshPrimitive(const float* vertices, int vertexCount) : mpMesh(new btTriangleMesh(true, true))
{
    // Integer division drops leftovers: 7 vertices make 2 triangles, and a null array makes none.
    const int triangles = vertices ? vertexCount / 3 : 0;
    for (int i = 0; i < triangles; ++i) {
        const float* t = vertices + 9 * i;
        mpMesh->addTriangle(btVector3(t[0], t[1], t[2]), btVector3(t[3], t[4], t[5]), btVector3(t[6], t[7], t[8]),
                            false);
    }
    // Bullet cannot build a tree over no triangles; such a mesh has no shape.
    if (mpMesh->getNumTriangles() > 0)
        mpShape = new btBvhTriangleMeshShape(mpMesh, true, true);
}

MeshPrimitive::~MeshPrimitive()
{
    // The shape refers to the triangles in mpMesh, so it goes first. The base destructor runs
    // afterwards and deletes mpShape too, so the pointer must be null by then.
    delete mpShape;
    mpShape = nullptr;
    delete mpMesh;
}

void MeshPrimitive::GetSize(Vector3& out) const { out = Vector3(0.0f, 0.0f, 0.0f); }

int MeshPrimitive::GetTriangleCount() const { return mpMesh->getNumTriangles(); }

} // namespace hxPhysics
