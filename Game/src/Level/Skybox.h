#pragma once

#include "Level/TexturedQuad.h"
#include "hxcore/maths/Matrix44.h"
#include "hxcore/maths/Vector3.h"
#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"

#include <memory>

class VertexDeclaration;

// A textured quad far behind the scene that moves with the game camera: a room's backdrop. Its
// drawing resources are held only while its room is active.
class Skybox : public hxGame::Object {
    HX_CLASS(Skybox)

public:
    static void DeclareProperties(hxGame::Serialiser<Skybox>& table);

    static constexpr float kSizeScale = 2000.0f;
    static constexpr float kDistance = 1000.0f;
    static constexpr uint32_t kPassMask = 0xF000000;
    static constexpr int32_t kVertexSize = 92;

    Skybox();

    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;

    // The world matrix for a camera view: the quad scaled and kept in front of the camera.
    Matrix44 GetWorldMatrix(const Matrix44& view) const;
    const TexturedQuad& GetQuad() const { return mQuad; }

protected:
    ~Skybox() override;

private:
    char SkyboxTexture[64] = {};
    Vector3 Scale{1.0f, 1.0f, 1.0f};
    TexturedQuad mQuad;
    std::unique_ptr<VertexDeclaration> mpDeclaration;
};
