#pragma once

#include "hxcore/maths/Matrix44.h"

#include <LinearMath/btTransform.h>

// Engine matrices are row-vector (translation in row 3); Bullet's basis is column-vector, so the
// 3x3 part is transposed on the way across.
namespace hxPhysics {

inline btVector3 ToBullet(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBullet(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }

inline btTransform ToBullet(const Matrix44& m)
{
    const btMatrix3x3 basis(m.rows[0].x, m.rows[1].x, m.rows[2].x, m.rows[0].y, m.rows[1].y, m.rows[2].y, m.rows[0].z,
                            m.rows[1].z, m.rows[2].z);
    return btTransform(basis, ToBullet(m.GetTranslation()));
}

inline Matrix44 FromBullet(const btTransform& t)
{
    const btMatrix3x3& b = t.getBasis();
    return Matrix44(Vector4(FromBullet(b.getColumn(0)), 0.0f), Vector4(FromBullet(b.getColumn(1)), 0.0f),
                    Vector4(FromBullet(b.getColumn(2)), 0.0f), Vector4(FromBullet(t.getOrigin()), 1.0f));
}

} // namespace hxPhysics
