/*
 * Draws the console as a blended panel with rows of text over it, and creates and releases the
 * objects this needs. Initialise builds the text renderer, material, render states, vertex buffer
 * and fragment; Render refills the quad for the current number of visible lines, then prints the
 * history and the edit line. Vertical positions count upward from the bottom of a 1280 by 720
 * layout, so rows move down by subtracting. Without a device nothing is built and nothing is
 * drawn.
 */
#include "hxgame/Console/Console.h"

#include "hxcore/Application.h"
#include "hxcore/debug/DebugPrim.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxcore/string/WideString.h"
#include "hxdisplay/Display/VertexDeclaration.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Font/TextRenderable.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Material/Material.h"

#include <algorithm>
#include <cstring>

namespace hxGame {

namespace {

// The reference screen every overlay is laid out on.
constexpr float kScreenWidth = 1280.0f;
constexpr float kScreenHeight = 720.0f;
constexpr float kRowHeight = 26.0f;
constexpr float kBackgroundMargin = 40.0f;
// Rows are this high; the first is centred this far below the top, every row starts this far from the left.
constexpr float kTextHeight = 20.0f;
constexpr float kTextTop = 20.0f;
constexpr float kTextLeft = 20.0f;
constexpr uint32_t kQuadVertices = 6;
// Engine blend factor values.
constexpr int32_t kBlendSourceAlpha = 4;
constexpr int32_t kBlendInverseSourceAlpha = 5;

} // namespace

void Console::Initialise(DisplayDevice* device, int32_t callerValue, InputDevice* keyboard, const char* fontName,
                         const char* effectName)
{
    // Runs while mDevice is still the previous device, which has to destroy the buffer it created.
    ReleaseGraphics();
    // This also empties the handler list, so handlers have to be added after Initialise.
    Reset();
    mDevice = device;
    mCallerValue = callerValue;
    mKeyboard = keyboard;
    if (mDevice == nullptr)
        return;
    SetFont(fontName);

    mMaterial = std::make_unique<Material>();
    mMaterial->mEffect = static_cast<Effect*>(ResourceManager::GetInstance().Load("effect", effectName));
    // A missing effect is only reported; DrawBackground then skips the panel, while the text does
    // not depend on it.
    if (mMaterial->mEffect == nullptr)
        hxCore::Print("ERROR!  Console: effect %s did not load\n", effectName);

    mRenderStates = std::make_unique<RenderStateBlock>();
    mRenderStates->AddState(eRenderState_AlphaBlend, 1);
    mRenderStates->AddState(eRenderState_SrcBlend, kBlendSourceAlpha);
    mRenderStates->AddState(eRenderState_DestBlend, kBlendInverseSourceAlpha);
    mRenderStates->AddState(eRenderState_DepthTest, 0);

    mVertexBuffer = mDevice->CreateVertexBuffer(GetStandardVertexDeclaration(), kQuadVertices,
                                                VertexBuffer::eUsageFlag_Dynamic, nullptr);
    mBackground = std::make_unique<hxRender::Fragment>();
    mBackground->SetPrimitiveType(ePrimitive_TriangleList);
    mBackground->SetVertexBuffer(mVertexBuffer);
    mBackground->SetMaterial(mMaterial.get());
    mBackground->SetRenderStateBlock(mRenderStates.get());
}

void Console::SetFont(const char* fontName)
{
    mText.reset();
    if (mDevice != nullptr)
        mText = std::make_unique<TextRenderable>(mDevice, fontName, kTextCapacity);
}

// Undoes what Initialise built and leaves the pointers null, so a repeated call finds nothing to
// release. The effect goes back to the resource manager before the material that holds its pointer
// is destroyed.
void Console::ReleaseGraphics()
{
    mText.reset();
    if (mMaterial && mMaterial->mEffect)
        ResourceManager::GetInstance().Release(mMaterial->mEffect);
    mMaterial.reset();
    mBackground.reset();
    mRenderStates.reset();
    if (mVertexBuffer != nullptr)
        mDevice->DestroyVertexBuffer(mVertexBuffer);
    mVertexBuffer = nullptr;
}

const Matrix44* Console::GetTransform() const
{
    static const Matrix44 identity = Matrix44::Identity();
    return &identity;
}

void Console::Render(ViewportBase* viewport, Renderer* renderer)
{
    if (!mShown)
        return;
    DrawBackground(viewport, renderer);
    DrawLines(viewport, renderer);
}

void Console::DrawBackground(ViewportBase* viewport, Renderer* renderer)
{
    // mMaterial is created and released along with mBackground, so testing the fragment also
    // covers the material pointer.
    if (!mBackground || mMaterial->mEffect == nullptr)
        return;
    // Two visible lines give 26 * 2 + 40 = 92, centred at 720 - 46 = 674, so the panel spans 628
    // to 720.
    const float height = kRowHeight * static_cast<float>(mVisibleLines) + kBackgroundMargin;
    StandardVertex quad[kQuadVertices] = {};
    DebugPrim::Quad(quad, Vector3(kScreenWidth * 0.5f, kScreenHeight - height * 0.5f, 0.0f), Vector3(0, 0, 0),
                    kScreenWidth, height, mBackgroundColour);
    mVertexBuffer->SetData(quad, 0, kQuadVertices);
    mBackground->SetRange(0, kQuadVertices);
    renderer->DrawFragment(viewport, mBackground.get(), *GetTransform());
}

// The newest history lines that fit, oldest first, then the edit line with the cursor.
void Console::DrawLines(ViewportBase* viewport, Renderer* renderer)
{
    if (!mText)
        return;
    const uint32_t shown = std::min(mLineCount, mVisibleLines);
    float centreY = kScreenHeight - kTextTop;
    // With two lines shown, age 1 is printed at 700 and age 0 at 674, which leaves centreY at 648
    // for the edit line. The old value is compared before the decrement, so GetLine never gets a
    // wrapped age.
    for (uint32_t age = shown; age-- > 0; centreY -= kRowHeight)
        PrintRow(GetLine(age), centreY);

    // The cursor mark goes into a copy, so it cannot end up in a committed line or a command.
    Line edit;
    std::memcpy(edit, mEditLine, sizeof(Line));
    if (mCursorShown)
        edit[mCursor] = '_';
    PrintRow(edit, centreY);
    renderer->DrawRenderable(viewport, mText.get());
}

// Trailing padding is left out: it draws nothing and would only make the text shrink to fit.
void Console::PrintRow(const char* text, float centreY)
{
    const std::string row = Trimmed(text);
    const Rect rect(centreY + kTextHeight * 0.5f, kTextLeft, centreY - kTextHeight * 0.5f, kTextLeft + kScreenWidth);
    mText->Print(WideString(row.c_str()), rect, mTextColour, eAlign_CentreVertical | eAlign_Left,
                 eDirection_LeftToRight);
}

} // namespace hxGame
