/*
 * Owns one textured quad: a six-vertex buffer, a material with one texture, and the fragment that
 * joins them. Create sets these up, WriteVertices then supplies the corners, and SetTexture can
 * swap the image later. Destroy returns everything and leaves the object ready for another Create.
 */
#include "Level/TexturedQuad.h"

#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Texture/Texture.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Material/Material.h"

TexturedQuad::TexturedQuad() = default;

TexturedQuad::~TexturedQuad() { Destroy(); }

void TexturedQuad::Create(DisplayDevice* device, const char* effect, const char* texture,
                          const VertexDeclaration* declaration)
{
    // Whatever an earlier Create made is freed first, so a null device leaves the quad empty.
    Destroy();
    if (device == nullptr)
        return;
    mpDevice = device;
    mpMaterial = std::make_unique<Material>();
    mpMaterial->mEffect = static_cast<Effect*>(ResourceManager::GetInstance().Load("effect", effect));
    if (mpMaterial->mEffect != nullptr)
        mpSampler = mpMaterial->mEffect->GetParameter("Texture0Sampler");
    // Must follow the sampler lookup, since SetTexture binds only when mpSampler is set.
    SetTexture(texture);
    // Created without contents; WriteVertices has to fill it before the quad is drawn.
    mpBuffer = device->CreateVertexBuffer(declaration, 6, VertexBuffer::eUsageFlag_Dynamic, nullptr);
    mFragment.SetVertexBuffer(mpBuffer);
    mFragment.SetPrimitiveType(ePrimitive_TriangleList);
    mFragment.SetMaterial(mpMaterial.get());
    mFragment.SetRange(0, 6);
}

// Expects six whole vertices, two triangles, in the layout of the declaration given to Create;
// ignored while there is no buffer.
void TexturedQuad::WriteVertices(const void* vertices)
{
    if (mpBuffer != nullptr)
        mpBuffer->SetData(vertices, 0, 6);
}

void TexturedQuad::SetTexture(const char* texture)
{
    ResourceManager& resources = ResourceManager::GetInstance();
    if (mpTexture != nullptr)
        resources.Release(mpTexture);
    mpTexture = static_cast<Texture*>(resources.Load("texture", texture));
    if (mpMaterial && mpSampler != nullptr && mpTexture != nullptr)
        mpMaterial->SetTexture(mpSampler, mpTexture, SamplerSettings());
}

void TexturedQuad::Destroy()
{
    ResourceManager& resources = ResourceManager::GetInstance();
    if (mpMaterial) {
        mpMaterial->Clear();
        if (mpMaterial->mEffect != nullptr) {
            // The sampler handle belongs to the effect, so it goes back before the effect is
            // released.
            mpMaterial->mEffect->ReleaseParameter(mpSampler);
            resources.Release(mpMaterial->mEffect);
        }
    }
    mpSampler = nullptr;
    mpMaterial.reset();
    resources.Release(mpTexture);
    mpTexture = nullptr;
    if (mpBuffer != nullptr)
        mpDevice->DestroyVertexBuffer(mpBuffer);
    mpBuffer = nullptr;
    // A fresh fragment drops the plain pointers to the buffer and material just freed.
    mFragment = hxRender::Fragment();
}
