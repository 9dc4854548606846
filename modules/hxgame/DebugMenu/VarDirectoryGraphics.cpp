/*
 * Collects a frame's panel vertices and texts within fixed limits and hands them to the renderer.
 * BeginFrame empties the counts, the caller then fills GetPanels and calls Print, and Submit
 * uploads and draws the result. The effect and the vertex buffer are held from construction to
 * destruction, while the text renderable can be swapped by SetFont.
 */
#include "hxgame/DebugMenu/VarDirectoryGraphics.h"

#include "hxcore/Application.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxcore/string/WideString.h"
#include "hxdisplay/Display/VertexDeclaration.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Font/TextRenderable.h"
#include "hxrender/Renderer/Renderer.h"
#include "platform/gpu/Types.h"

namespace hxGame {

VarDirectoryGraphics::VarDirectoryGraphics(DisplayDevice* device, const char* effectName, const char* fontName,
                                           uint32_t maxVertices, uint32_t maxCharacters)
    : mpDevice(device), mPanels(maxVertices), mMaxCharacters(maxCharacters)
{
    mpEffect = static_cast<Effect*>(ResourceManager::GetInstance().Load("effect", effectName));
    if (mpEffect == nullptr)
        hxCore::Print("ERROR!  VarDirectory: no effect %s, the panels are not drawn\n", effectName);
    mMaterial.mEffect = mpEffect;
    // Ordinary alpha blending lets panels fade, and with the depth test off the scene's depth
    // cannot hide them.
    mStates.AddState(eRenderState_AlphaBlend, 1);
    mStates.AddState(eRenderState_SrcBlend, static_cast<int32_t>(hxGpu::BlendFactor::SrcAlpha));
    mStates.AddState(eRenderState_DestBlend, static_cast<int32_t>(hxGpu::BlendFactor::InvSrcAlpha));
    mStates.AddState(eRenderState_DepthTest, 0);
    // Given the same capacity as mPanels, so Submit's upload always fits.
    mpBuffer = device->CreateVertexBuffer(GetStandardVertexDeclaration(), static_cast<int32_t>(maxVertices),
                                          VertexBuffer::eUsageFlag_Dynamic, nullptr);
    mFragment.SetVertexBuffer(mpBuffer);
    mFragment.SetPrimitiveType(ePrimitive_TriangleList);
    // The fragment is handed the addresses of members, so this object has to stay where it was
    // built.
    mFragment.SetMaterial(&mMaterial);
    mFragment.SetRenderStateBlock(&mStates);
    SetFont(fontName);
}

// Needs the device and the resource manager to be alive still. Either pointer can be null after a
// failed construction step.
VarDirectoryGraphics::~VarDirectoryGraphics()
{
    if (mpBuffer != nullptr)
        mpDevice->DestroyVertexBuffer(mpBuffer);
    if (mpEffect != nullptr)
        ResourceManager::GetInstance().Release(mpEffect);
}

void VarDirectoryGraphics::SetFont(const char* fontName)
{
    // Built with the same capacity as before, so the limit checked in Print stays right for the
    // new font. The old renderable is freed only once the new one exists.
    mpText = std::make_unique<TextRenderable>(mpDevice, fontName, mMaxCharacters);
}

void VarDirectoryGraphics::BeginFrame()
{
    mPanels.Clear();
    mCharacters = 0;
}

bool VarDirectoryGraphics::Print(const char* text, const Rect& rect, const Colour& colour, uint32_t flags)
{
    const WideString wide(text);
    // Empty text counts as printed and uses up nothing, even when the frame is full.
    if (wide.GetLength() == 0)
        return true;
    // Compared by subtraction, which cannot wrap because mCharacters never passes the maximum.
    // With a maximum of 100 and 95 used, a text of 5 fits and one of 6 is skipped whole.
    if (wide.GetLength() > mMaxCharacters - mCharacters)
        return false;
    mpText->Print(wide, rect, colour, flags, eDirection_LeftToRight);
    mCharacters += wide.GetLength();
    return true;
}

void VarDirectoryGraphics::Submit(ViewportBase* viewport, Renderer* renderer, const Matrix44& transform)
{
    // Missing panels do not hold back the texts, which are rendered either way.
    if (mpEffect != nullptr && mpBuffer != nullptr && mPanels.GetCount() > 0) {
        mpBuffer->SetData(mPanels.GetData(), 0, static_cast<int32_t>(mPanels.GetCount()));
        mFragment.SetRange(0, mPanels.GetCount());
        renderer->DrawFragment(viewport, &mFragment, transform);
    }
    mpText->Render(viewport, renderer);
}

} // namespace hxGame
