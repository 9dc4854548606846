#pragma once

#include "hxrender/Fragment/Fragment.h"

#include <cstdint>
#include <memory>

class DisplayDevice;
class EffectParameter;
class Material;
class Texture;
class VertexBuffer;
class VertexDeclaration;

// The drawing resources of one textured quad: a texture bound to the effect's "Texture0Sampler",
// the material, a six-vertex triangle list and its fragment. Shared by the quad sprite and the skybox.
class TexturedQuad {
public:
    TexturedQuad();
    ~TexturedQuad();
    TexturedQuad(const TexturedQuad&) = delete;
    TexturedQuad& operator=(const TexturedQuad&) = delete;

    // A texture that does not load leaves the sampler without one; the quad is still drawn.
    void Create(DisplayDevice* device, const char* effect, const char* texture, const VertexDeclaration* declaration);
    // Six vertices in the declaration's layout.
    void WriteVertices(const void* vertices);
    void Destroy();
    // Releases the current texture and binds the named one in its place.
    void SetTexture(const char* texture);

    Texture* GetTexture() const { return mpTexture; }
    Material* GetMaterial() const { return mpMaterial.get(); }
    hxRender::Fragment* GetFragment() { return mpBuffer != nullptr ? &mFragment : nullptr; }

private:
    DisplayDevice* mpDevice = nullptr;
    Texture* mpTexture = nullptr;
    std::unique_ptr<Material> mpMaterial;
    EffectParameter* mpSampler = nullptr;
    VertexBuffer* mpBuffer = nullptr;
    hxRender::Fragment mFragment;
};
