/*
 * Draws a texture on a flat quad that keeps the image's proportions. Create builds the quad and
 * sizes it from the loaded texture, the setters change the world matrix, and Render hands the
 * quad's fragment to a viewport with that matrix.
 */
#include "Level/QuadSprite.h"

#include "hxcore/Application.h"
#include "hxcore/debug/DebugPrim.h"
#include "hxdisplay/Display/VertexDeclaration.h"
#include "hxdisplay/Texture/Texture.h"
#include "hxrender/Renderer/Viewport.h"

#include <algorithm>

void QuadSprite::Create(DisplayDevice* device, const char* texture)
{
    mQuad.Create(device, "diffuse_tex.kfx", texture, GetStandardVertexDeclaration());
    const Texture* image = mQuad.GetTexture();
    const int32_t w = image != nullptr ? image->GetWidth() : 0;
    const int32_t h = image != nullptr ? image->GetHeight() : 0;
    if (w <= 0 || h <= 0) {
        hxCore::Print("ERROR!  Quad sprite texture %s has no size; drawing a 1 x 1 quad\n", texture);
        mWidth = mHeight = 1.0f;
    } else {
        // Dividing by the longer side keeps the shape: 256 x 128 becomes 1.0 x 0.5.
        const float longer = static_cast<float>(std::max(w, h));
        mWidth = static_cast<float>(w) / longer;
        mHeight = static_cast<float>(h) / longer;
    }
    StandardVertex vertices[6] = {};
    DebugPrim::Quad(vertices, Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f), mWidth, mHeight, Colour());
    mQuad.WriteVertices(vertices);
    // Create resets the matrix, so position, rotation and scale have to be set after it.
    mWorld = Matrix44::Identity();
}

void QuadSprite::Render(Viewport* viewport)
{
    if (hxRender::Fragment* fragment = mQuad.GetFragment(); fragment != nullptr && viewport != nullptr)
        viewport->AddFragment(fragment, mWorld);
}
