#pragma once

#include "Level/TexturedQuad.h"
#include "hxcore/maths/Matrix44.h"

// A textured square in the scene with its own world matrix; its longer side is 1 unit.
class QuadSprite {
public:
    QuadSprite() = default;
    QuadSprite(const QuadSprite&) = delete;
    QuadSprite& operator=(const QuadSprite&) = delete;

    // A texture that does not load, or has no size, gives a 1 x 1 quad (logged).
    void Create(DisplayDevice* device, const char* texture);
    void Destroy() { mQuad.Destroy(); }
    void Render(class Viewport* viewport);

    void SetPosition(const Vector3& position) { mWorld.SetTranslation(position); }
    Vector3 GetPosition() const { return mWorld.GetTranslation(); }
    // Replaces the whole matrix: position and scale are lost.
    void SetRotation(float radians) { mWorld = Matrix44::MakeRotationZ(radians); }
    void SetScale(float x, float y) { mWorld = Matrix44::MakeScale(Vector3(x, y, 1.0f)); }
    void Scale(float x, float y) { mWorld *= Matrix44::MakeScale(Vector3(x, y, 1.0f)); }
    void SetTexture(const char* texture) { mQuad.SetTexture(texture); }

    const Matrix44& GetWorld() const { return mWorld; }
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }
    TexturedQuad& GetQuad() { return mQuad; }

private:
    TexturedQuad mQuad;
    Matrix44 mWorld = Matrix44::Identity();
    float mWidth = 1.0f;
    float mHeight = 1.0f;
};
