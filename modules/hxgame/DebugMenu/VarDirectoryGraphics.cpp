#include "hxgame/DebugMenu/VarDirectoryGraphics.h"

#include "hxcore/Application.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Display/VertexDeclaration.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Renderer/Renderer.h"
#include "platform/gpu/Types.h"

namespace hxGame {

VarDirectoryGraphics::VarDirectoryGraphics(DisplayDevice* device, const char* effectName, uint32_t maxVertices)
    : mpDevice(device), mPanels(maxVertices)
{
    mpEffect = static_cast<Effect*>(ResourceManager::GetInstance().Load("effect", effectName));
    if (mpEffect == nullptr)
        hxCore::Print("ERROR!  VarDirectory: no effect %s, the panels are not drawn\n", effectName);
    mMaterial.mEffect = mpEffect;
    mStates.AddState(eRenderState_AlphaBlend, 1);
    mStates.AddState(eRenderState_SrcBlend, static_cast<int32_t>(hxGpu::BlendFactor::SrcAlpha));
    mStates.AddState(eRenderState_DestBlend, static_cast<int32_t>(hxGpu::BlendFactor::InvSrcAlpha));
    mStates.AddState(eRenderState_DepthTest, 0);
    mpBuffer = device->CreateVertexBuffer(GetStandardVertexDeclaration(), static_cast<int32_t>(maxVertices),
                                          VertexBuffer::eUsageFlag_Dynamic, nullptr);
    mFragment.SetVertexBuffer(mpBuffer);
    mFragment.SetPrimitiveType(ePrimitive_TriangleList);
    mFragment.SetMaterial(&mMaterial);
    mFragment.SetRenderStateBlock(&mStates);
}

VarDirectoryGraphics::~VarDirectoryGraphics()
{
    if (mpBuffer != nullptr)
        mpDevice->DestroyVertexBuffer(mpBuffer);
    if (mpEffect != nullptr)
        ResourceManager::GetInstance().Release(mpEffect);
}

void VarDirectoryGraphics::Submit(ViewportBase* viewport, Renderer* renderer, const Matrix44& transform)
{
    if (mpEffect == nullptr || mpBuffer == nullptr || mPanels.GetCount() == 0)
        return;
    mpBuffer->SetData(mPanels.GetData(), 0, static_cast<int32_t>(mPanels.GetCount()));
    mFragment.SetRange(0, mPanels.GetCount());
    renderer->DrawFragment(viewport, &mFragment, transform);
}

} // namespace hxGame
