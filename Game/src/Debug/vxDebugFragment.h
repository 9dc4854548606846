#pragma once

#include "hxrender/Fragment/DebugPrimFragment.h"

#include <LinearMath/btIDebugDraw.h>

// The game's one collector of debug lines and text, which the physics world also draws its bodies
// into. Everything added during a frame is drawn, and dropped, when the renderer draws the fragment.
class vxDebugFragment : public hxRender::DebugPrimFragment, public btIDebugDraw {
public:
    static constexpr std::uint32_t kVertexCount = 10000;
    static constexpr float kTextScale = 5.0f;

    explicit vxDebugFragment(DisplayDevice* device, std::uint32_t maxVertices = kVertexCount)
        : hxRender::DebugPrimFragment(device, maxVertices)
    {
    }

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& colour) override;
    // Spheres, contact points and reports are not drawn.
    void drawSphere(btScalar, const btTransform&, const btVector3&) override {}
    void drawSphere(const btVector3&, btScalar, const btVector3&) override {}
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3& location, const char* text) override;
    void setDebugMode(int mode) override { mDebugMode = mode; }
    int getDebugMode() const override { return mDebugMode; }

private:
    int mDebugMode = 0;
};
