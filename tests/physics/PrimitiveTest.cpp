/*
 * Checks the collision primitives on their own, without a world: the size and type they report,
 * the Bullet shape they build, how they clone, and the key made from their size. Sizes are always
 * full extents, while Bullet works with halves.
 */
#include "hxcore/Hash.h"
#include "hxphysics/CollisionPrimitives.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <gtest/gtest.h>

#include <memory>

using namespace hxPhysics;

namespace {

void ExpectSize(const CollisionPrimitive& primitive, float x, float y, float z)
{
    Vector3 size;
    primitive.GetSize(size);
    EXPECT_FLOAT_EQ(size.x, x);
    EXPECT_FLOAT_EQ(size.y, y);
    EXPECT_FLOAT_EQ(size.z, z);
}

} // namespace

TEST(PrimitiveTest, ConvexShapesReportTypeSizeAndBulletExtents)
{
    BoxPrimitive box(Vector3(2, 4, 6));
    EXPECT_EQ(box.GetType(), 1);
    ExpectSize(box, 2, 4, 6);
    // The margin is part of the box and not added to it, so a size of 2, 4, 6 gives exactly 1, 2,
    // 3.
    const btVector3 half = static_cast<btBoxShape*>(box.GetShape())->getHalfExtentsWithMargin();
    EXPECT_FLOAT_EQ(half.x(), 1.0f);
    EXPECT_FLOAT_EQ(half.y(), 2.0f);
    EXPECT_FLOAT_EQ(half.z(), 3.0f);

    CapsulePrimitive capsule(0.5f, 2.0f);
    EXPECT_EQ(capsule.GetType(), 2);
    // A capsule reports its diameter, its full height and 0 for z.
    ExpectSize(capsule, 1, 2, 0);
    const btCapsuleShape* shape = static_cast<btCapsuleShape*>(capsule.GetShape());
    // Bullet's half height leaves out the round caps: a full height of 2 less two radii of 0.5
    // leaves a straight part of 1.
    EXPECT_FLOAT_EQ(shape->getHalfHeight() * 2.0f, 1.0f);
    EXPECT_EQ(shape->getUpAxis(), 1);

    SpherePrimitive sphere(0.25f);
    EXPECT_EQ(sphere.GetType(), 0);
    std::unique_ptr<CollisionPrimitive> clone(sphere.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetType(), 0);
    ExpectSize(*clone, 0.5f, 0.5f, 0.5f);
    EXPECT_NE(clone->GetShape(), sphere.GetShape());
}

TEST(PrimitiveTest, MeshKeepsWholeTrianglesOnly)
{
    // Seven vertices make two triangles and leave one vertex over, which has to be dropped.
    const float vertices[21] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 9, 9, 9};
    struct Case {
        int vertexCount;
        int triangles;
        bool hasShape;
    };
    // Counts below three, negative ones included, give an empty mesh without a shape.
    for (Case c : {Case{7, 2, true}, Case{2, 0, false}, Case{0, 0, false}, Case{-3, 0, false}}) {
        MeshPrimitive mesh(vertices, c.vertexCount);
        EXPECT_EQ(mesh.GetTriangleCount(), c.triangles) << c.vertexCount;
        EXPECT_EQ(mesh.GetShape() != nullptr, c.hasShape) << c.vertexCount;
        EXPECT_EQ(mesh.GetType(), 3);
        EXPECT_EQ(mesh.Clone(), nullptr);
        ExpectSize(mesh, 0, 0, 0);
    }
    // The count claims three triangles, but without data nothing may be read.
    MeshPrimitive noData(nullptr, 9);
    EXPECT_EQ(noData.GetTriangleCount(), 0);
}

TEST(PrimitiveTest, KeysHashThePrintedSize)
{
    // The box prints x, z, y, so 1, 2, 3 becomes "1.00,3.00,2.00". The sphere prints its diameter,
    // and the capsule its diameter and height. Changing the order or the decimals changes the
    // keys.
    EXPECT_EQ(BoxPrimitive(Vector3(1, 2, 3)).GetKey(), CRC32String("1.00,3.00,2.00"));
    EXPECT_EQ(SpherePrimitive(0.25f).GetKey(), CRC32String("0.50"));
    EXPECT_EQ(CapsulePrimitive(0.5f, 2.0f).GetKey(), CRC32String("1.00,2.00"));
}
