/*
 * Forwards the physics library's debug lines and text to the fragment, converting the vectors and
 * giving each line colour full alpha.
 */
#include "Debug/vxDebugFragment.h"

#include "hxphysics/BulletConvert.h"

void vxDebugFragment::drawLine(const btVector3& from, const btVector3& to, const btVector3& colour)
{
    AddLine(hxPhysics::FromBullet(from), hxPhysics::FromBullet(to),
            Colour::FromFloats(colour.x(), colour.y(), colour.z(), 1.0f));
}

void vxDebugFragment::draw3dText(const btVector3& location, const char* text)
{
    AddText(hxPhysics::FromBullet(location), text, kTextScale);
}
