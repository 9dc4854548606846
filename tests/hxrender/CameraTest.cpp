/*
 * Checks the projection and look-at matrices, then the plain, orbit and free cameras built on
 * them, against numbers worked out by hand. Matrices act on row vectors, so a translation sits in
 * row 3 and the eye looks down negative z. The frustum depends on view and projection together, so
 * the tests change either one and expect the planes to follow. The strongest check carries a point
 * through both matrices and demands that the frustum gives the same answer.
 */
#include "hxrender/Camera/FreeCamera.h"
#include "hxrender/Camera/OrbitCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

void ExpectRow(const Matrix44& m, int row, float x, float y, float z, float w)
{
    EXPECT_NEAR(m.rows[row].x, x, 1e-5f) << "row " << row;
    EXPECT_NEAR(m.rows[row].y, y, 1e-5f) << "row " << row;
    EXPECT_NEAR(m.rows[row].z, z, 1e-5f) << "row " << row;
    EXPECT_NEAR(m.rows[row].w, w, 1e-5f) << "row " << row;
}

// The tolerance is absolute, so a caller can pass plain 0 where trigonometry leaves a residue: 100
// times the cosine of the float 1.5707964 is about -4e-6, within 1e-5.
void ExpectVector(const Vector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(CameraMatrices, PerspectiveMapsNearAndFarToTheDepthRange)
{
    Matrix44 p;
    // The angle is the vertical field of view: 1 / tan(0.3926991) = 2.4142136 scales y, and
    // dividing that by 16/9 gives 1.3579952 for x. Depth uses (far + near) / (near - far) =
    // -5001/4999 and 2 * far * near / (near - far) = -10000/4999.
    Matrix44::SetPerspective(p, 0.7853982f, 16.0f / 9.0f, 1.0f, 5000.0f);
    ExpectRow(p, 0, 1.3579952f, 0, 0, 0);
    EXPECT_NEAR(p.rows[1].y, 2.4142136f, 1e-5f);
    ExpectRow(p, 2, 0, 0, -1.0004001f, -1);
    EXPECT_NEAR(p.rows[3].z, -2.0004001f, 1e-5f);
    for (const auto& [z, depth] : {std::pair{-1.0f, -1.0f}, std::pair{-5000.0f, 1.0f}}) {
        // Clip w is -z, so at z = -1 the depth is (1.0004001 - 2.0004001) / 1 = -1, and at z =
        // -5000 it comes to 5000 / 5000 = 1.
        const Vector4 clip = p.Transform(Vector4(0, 0, z, 1));
        EXPECT_NEAR(clip.z / clip.w, depth, 1e-4f);
    }
}

TEST(CameraMatrices, OrthographicScreen)
{
    Matrix44 o;
    // Pixel x runs from 0 to 1280 and lands at x / 640 - 1, which is -1 at the left edge and 1 at
    // the right. Depth is 1 - z / 10, so z = 0 gives 1 and z = 10 gives 0.
    Matrix44::SetOrthographic(o, 0, 1280, 0, 720, 0, 10);
    EXPECT_FLOAT_EQ(o.rows[0].x, 1.0f / 640.0f);
    EXPECT_FLOAT_EQ(o.rows[1].y, 1.0f / 360.0f);
    EXPECT_FLOAT_EQ(o.rows[2].z, -0.1f);
    ExpectRow(o, 3, -1, -1, 1, 1);
}

TEST(CameraMatrices, LookAtIsTheInverseOfTheEyeTransform)
{
    Matrix44 view;
    BuildLookAtMatrix(view, Vector3(3, 4, 5), Vector3(1, 0, -2), Vector3(0, 1, 0));
    Vector4 eye;
    view.TransformPoint(eye, Vector3(3, 4, 5));
    ExpectVector(eye.GetVector3(), 0, 0, 0);
    Vector4 target;
    view.TransformPoint(target, Vector3(1, 0, -2));
    // The target lies about 8.3 units from the eye, so it must fall on the negative z axis;
    // rounding over that distance gets a looser tolerance than the eye point.
    EXPECT_NEAR(target.x, 0, 1e-4f);
    EXPECT_NEAR(target.y, 0, 1e-4f);
    EXPECT_LT(target.z, 0.0f);
}

TEST(Camera, StartsAtTheDocumentedValues)
{
    // The view starts as the identity although the position reads (0, 0, 10), so a new camera's
    // position can't be derived from its view. The two agree once LookAt has run.
    Camera camera(kCameraWideAspect);
    ExpectRow(*camera.GetViewMatrix(), 0, 1, 0, 0, 0);
    ExpectRow(*camera.GetViewMatrix(), 3, 0, 0, 0, 1);
    ExpectVector(camera.GetPosition(), 0, 0, 10);
    EXPECT_FLOAT_EQ(camera.GetFrustum()->GetNear(), 1.0f);
    EXPECT_FLOAT_EQ(camera.GetFrustum()->GetFar(), 5000.0f);
}

TEST(Camera, CopyFromTakesViewProjectionAndPosition)
{
    Camera a(1.0f), b(1.0f);
    a.SetPerspective(1.0f, 1.0f, 2.0f, 100.0f);
    a.LookAt(Vector3(0, 0, 50), Vector3(0, 0, 0), Vector3(0, 1, 0));
    b.CopyFrom(a);
    // An eye at z = 50 with no rotation puts -50 in the translation row. The frustum is compared
    // as well, since a copy of the matrices alone would leave b with its old far plane.
    ExpectRow(*b.GetViewMatrix(), 3, 0, 0, -50, 1);
    EXPECT_FLOAT_EQ(b.GetProjectionMatrix()->rows[2].z, a.GetProjectionMatrix()->rows[2].z);
    ExpectVector(b.GetPosition(), 0, 0, 50);
    EXPECT_FLOAT_EQ(b.GetFrustum()->GetFar(), 100.0f);
}

TEST(OrbitCamera, SitsOnItsOrbit)
{
    OrbitCamera orbit(1.0f);
    ExpectVector(orbit.GetPosition(), 0, 0, 100);
    ExpectRow(*orbit.GetViewMatrix(), 2, 0, 0, 1, 0);
    ExpectRow(*orbit.GetViewMatrix(), 3, 0, 0, -100, 1);
    // A quarter turn of positive yaw swings the camera from +z round to -x, with the distance of
    // 100 unchanged.
    orbit.SetYaw(1.5707964f);
    ExpectVector(orbit.GetPosition(), -100, 0, 0);
}

TEST(OrbitCamera, ViewAndFrustumFollowEveryChange)
{
    // After each change the view and the frustum are what a camera made afresh on the same orbit holds.
    const auto expectOnOrbit = [](OrbitCamera& camera, const char* what) {
        // The fresh camera is rebuilt from the getters, so the check fails if a stored distance,
        // pitch, yaw or target no longer matches the view. Its perspective is fixed here, so a
        // camera passed in must already have these same four values.
        OrbitCamera fresh(1.0f);
        fresh.SetPerspective(0.5f, 2.0f, 2.0f, 300.0f);
        fresh.SetDistance(camera.GetDistance());
        fresh.SetPitch(camera.GetPitch());
        fresh.SetYaw(camera.GetYaw());
        const Vector3 t = camera.GetTarget();
        fresh.SetTarget(t.x, t.y, t.z);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_FLOAT_EQ(camera.GetViewMatrix()->GetElement(row, column),
                                fresh.GetViewMatrix()->GetElement(row, column))
                    << what << " " << row << "," << column;
        const Frustum& a = *camera.GetFrustum();
        const Frustum& b = *fresh.GetFrustum();
        // The loop relies on the plane indices being consecutive from Top to Far.
        for (int plane = Frustum::Top; plane <= Frustum::Far; ++plane)
            EXPECT_NEAR(a.GetPlane(Frustum::PlaneIndex(plane)).GetD(), b.GetPlane(Frustum::PlaneIndex(plane)).GetD(),
                        1e-3f)
                << what << " plane " << plane;
    };
    OrbitCamera orbit(1.0f);
    orbit.SetPerspective(0.5f, 2.0f, 2.0f, 300.0f);
    expectOnOrbit(orbit, "perspective");
    orbit.SetTarget(5, 6, 7);
    orbit.SetPitch(0.3f);
    orbit.SetDistance(40.0f);
    expectOnOrbit(orbit, "orbit setters");
    // An eye and a target have to be turned back into distance, pitch, yaw and target here, or the
    // camera rebuilt from the getters would show another view.
    orbit.LookAt(Vector3(1, 2, 3), Vector3(0, 0, 0), Vector3(0, 1, 0));
    expectOnOrbit(orbit, "look-at");
    // The source is a plain Camera, which has no orbit to hand over. It gets the same perspective
    // as the fresh camera because CopyFrom takes the projection too.
    Camera other(1.0f);
    other.SetPerspective(0.5f, 2.0f, 2.0f, 300.0f);
    other.LookAt(Vector3(9, 9, 9), Vector3(0, 0, 0), Vector3(0, 1, 0));
    orbit.CopyFrom(other);
    expectOnOrbit(orbit, "copy");
}

TEST(FreeCamera, LookAtTurnsTheRightVectorRound)
{
    FreeCamera free(1.0f);
    ExpectVector(free.GetRight(), -1, 0, 0);
    // Looking down -z with y up puts right at +x, the opposite of the starting vector. MoveRight
    // then has to use the new vector: 2 units lead to (2, 0, 0), not (-2, 0, 0).
    free.LookAt(Vector3(0, 0, 0), Vector3(0, 0, -1), Vector3(0, 1, 0));
    ExpectVector(free.GetRight(), 1, 0, 0);
    free.MoveRight(2.0f);
    ExpectVector(free.GetPosition(), 2, 0, 0);
    free.Yaw(1.5707964f);
    ExpectVector(free.GetForward(), 1, 0, 0);
}

// Camera and FreeCamera through the base interface, so one table covers both.
std::unique_ptr<Camera> MakeCamera(bool free)
{
    if (free)
        return std::make_unique<FreeCamera>(1.0f);
    return std::make_unique<Camera>(1.0f);
}

// What the drawing keeps: the point through view then projection lies inside the clip cube.
bool InsideClipSpace(Camera& camera, const Vector3& world)
{
    Vector4 eye;
    camera.GetViewMatrix()->TransformPoint(eye, world);
    const Vector4 clip = camera.GetProjectionMatrix()->Transform(eye);
    // Comparing with w instead of dividing by it keeps points behind the eye out, because an
    // absolute value can't be less than or equal to a negative w.
    return clip.w > 0.0f && std::fabs(clip.x) <= clip.w && std::fabs(clip.y) <= clip.w && std::fabs(clip.z) <= clip.w;
}

TEST(Camera, FrustumCullsWhatTheViewDraws)
{
    struct LookAtCase {
        const char* name;
        Vector3 eye, target, up;
    };
    // The steep case stays slightly off the vertical, since a view direction parallel to up would
    // leave no right vector. The rolled cases pass up vectors that are not of unit length.
    const LookAtCase lookAts[] = {
        {"level", {0, 0, 10}, {0, 0, 0}, {0, 1, 0}},
        {"from above", {0, 10, 10}, {0, 0, 0}, {0, 1, 0}},
        {"steeply from above", {1, 50, 2}, {0, 0, 0}, {0, 1, 0}},
        {"from below", {3, -8, 2}, {0, 0, -4}, {0, 1, 0}},
        {"rolled", {0, 0, 10}, {0, 0, 0}, {1, 1, 0}},
        {"pitched and rolled", {5, 7, 5}, {0, 0, 0}, {1, 2, 0}},
    };
    // Sample points in eye space as fractions of the half width and height at a depth.
    struct SampleCase {
        float x, y, depth;
        bool drawn;
    };
    // The rejected samples each break one limit: top, bottom, right, left, nearer than 1, farther
    // than 100, and behind the eye.
    const SampleCase samples[] = {
        {0.0f, 0.0f, 20.0f, true},   {0.9f, 0.9f, 20.0f, true},   {-0.9f, -0.9f, 20.0f, true},
        {0.9f, -0.9f, 80.0f, true},  {-0.9f, 0.9f, 5.0f, true},   {0.0f, 1.2f, 20.0f, false},
        {0.0f, -1.2f, 20.0f, false}, {1.2f, 0.0f, 20.0f, false},  {-1.2f, 0.0f, 20.0f, false},
        {0.0f, 0.0f, 0.5f, false},   {0.0f, 0.0f, 150.0f, false}, {0.0f, 0.0f, -5.0f, false},
    };
    const float fov = 0.7853982f, aspect = 16.0f / 9.0f;
    const float t = std::tan(fov * 0.5f);
    for (const bool free : {false, true})
        for (const LookAtCase& look : lookAts) {
            const std::unique_ptr<Camera> camera = MakeCamera(free);
            camera->SetPerspective(fov, aspect, 1.0f, 100.0f);
            camera->LookAt(look.eye, look.target, look.up);
            const Matrix44 eyeToWorld = Matrix44::Inverse(*camera->GetViewMatrix());
            for (const SampleCase& s : samples) {
                Vector4 world;
                // At depth 20 the half height is 0.4142136 * 20 = 8.28 and the half width 14.73,
                // so y = 0.9 lies 7.46 above the axis. Depth is negated because eye space looks
                // down -z.
                eyeToWorld.TransformPoint(world, Vector3(s.x * aspect * t * s.depth, s.y * t * s.depth, -s.depth));
                const bool drawn = InsideClipSpace(*camera, world.GetVector3());
                // The matrices are checked against the table first, so a wrong view or projection
                // stops the test before the frustum is blamed.
                ASSERT_EQ(drawn, s.drawn) << look.name << " sample " << s.x << ", " << s.y << ", " << s.depth;
                // ContainsPoint answers 2 for a point inside and 0 for one outside.
                EXPECT_EQ(camera->GetFrustum()->ContainsPoint(world.GetVector3()), drawn ? 2 : 0)
                    << (free ? "free camera " : "camera ") << look.name << " sample " << s.x << ", " << s.y << ", "
                    << s.depth;
            }
        }
}

TEST(Camera, FrustumFollowsEveryProjectionChange)
{
    struct PerspectiveCase {
        const char* name;
        bool free;
        bool lookAt;    // look from (0, 0, 10) at the origin first
        float fov, far; // a SetPerspective after that when far > 0
        Vector3 inside, outside;
    };
    // From an eye at z = 10 a far distance of 50 ends at z = -40, which separates -30 from -50. At
    // a field of view of 0.2 the half width 10 units away is about 1, so x = 3 falls outside; at
    // 0.7853982 it would be 4.14 and x = 3 would be inside.
    const PerspectiveCase cases[] = {
        {"new camera", false, false, 0, 0, {0, 0, -10}, {0, 0, 10}},
        {"new free camera", true, false, 0, 0, {0, 0, -10}, {0, 0, 10}},
        {"new camera, far 50", false, false, 0.7853982f, 50, {0, 0, -40}, {0, 0, -60}},
        {"new free camera, far 50", true, false, 0.7853982f, 50, {0, 0, -40}, {0, 0, -60}},
        {"look-at, far 50", false, true, 0.7853982f, 50, {0, 0, -30}, {0, 0, -50}},
        {"free look-at, far 50", true, true, 0.7853982f, 50, {0, 0, -30}, {0, 0, -50}},
        {"look-at, narrower", false, true, 0.2f, 5000, {0, 0, -10}, {3, 0, 0}},
        {"free look-at, narrower", true, true, 0.2f, 5000, {0, 0, -10}, {3, 0, 0}},
    };
    for (const PerspectiveCase& c : cases) {
        const std::unique_ptr<Camera> camera = MakeCamera(c.free);
        // SetPerspective comes last and no LookAt follows, so the projection change by itself has
        // to rebuild the planes.
        if (c.lookAt)
            camera->LookAt(Vector3(0, 0, 10), Vector3(0, 0, 0), Vector3(0, 1, 0));
        if (c.far > 0.0f)
            camera->SetPerspective(c.fov, 1.0f, 1.0f, c.far);
        EXPECT_EQ(camera->GetFrustum()->ContainsPoint(c.inside), 2) << c.name;
        EXPECT_EQ(camera->GetFrustum()->ContainsPoint(c.outside), 0) << c.name;
    }
}

} // namespace
