/*
 * Keeps one stored value per render state kind and turns the stored values into graphics-layer
 * calls. SetRenderState stores first, then either sends the kind through ApplyRenderState or,
 * while a block is being applied, marks a grouped kind in mPendingKinds for one later send.
 * Pushing and popping blocks goes through ApplyBlockStates, which opens and closes that batch.
 * ResetRenderStates empties the block stack and sends the defaults. A send reads its whole group
 * from mRenderStates, so the store has to be up to date before the call.
 */
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"

#include "hxcore/Application.h"
#include "platform/gpu/Device.h"

namespace {

bool InRange(std::int32_t value, std::int32_t last) { return value >= 0 && value <= last; }

// The highest value that passes for each sort of setting. A value within its limit is cast
// straight to the hxGpu enum, so the stored numbers and the order of that enum have to stay in
// step.
constexpr std::int32_t kLastCompare = 7;
constexpr std::int32_t kLastBlendFactor = 9;
constexpr std::int32_t kLastBlendOp = 4;
constexpr std::int32_t kLastStencilOp = 7;
constexpr std::int32_t kLastCull = 2;

// The kind that sends a group, for the kinds the graphics layer takes together; -1 for kinds sent alone.
std::int32_t GroupLead(std::int32_t kind)
{
    switch (kind) {
    case eRenderState_DepthTest:
    case eRenderState_DepthFunc: return eRenderState_DepthTest;
    case eRenderState_AlphaTest:
    case eRenderState_AlphaFunc:
    case eRenderState_AlphaRef: return eRenderState_AlphaTest;
    case eRenderState_AlphaBlend:
    case eRenderState_SrcBlend:
    case eRenderState_DestBlend:
    case eRenderState_BlendOp:
    case eRenderState_BlendOpAlpha: return eRenderState_AlphaBlend;
    case eRenderState_StencilEnable:
    case eRenderState_StencilFunc:
    case eRenderState_StencilRef:
    case eRenderState_StencilMask:
    case eRenderState_StencilWriteMask:
    case eRenderState_StencilFail:
    case eRenderState_StencilZFail:
    case eRenderState_StencilPass: return eRenderState_StencilEnable;
    default: return -1;
    }
}

} // namespace

std::int32_t PCDisplayDevice::GetRenderState(std::int32_t kind) const
{
    return kind >= 0 && kind < eRenderState_Count ? mRenderStates[static_cast<std::size_t>(kind)] : 0;
}

void PCDisplayDevice::SetRenderState(std::int32_t kind, std::int32_t value)
{
    if (kind < 0 || kind >= eRenderState_Count) {
        return;
    }
    // Stored before the batch test, because the send at the end of a batch reads its values from
    // here.
    mRenderStates[static_cast<std::size_t>(kind)] = value;
    // Kinds without a group, such as the write mask and the two cull kinds, are sent at once even
    // during a batch.
    if (mBatchingStates && GroupLead(kind) >= 0) {
        mPendingKinds |= 1u << kind;
        return;
    }
    ApplyRenderState(kind);
}

void PCDisplayDevice::ApplyBlockStates(const RenderStateBlock* restore, const RenderStateBlock* apply)
{
    // A block's states of one group reach the graphics layer as one call, however many the block lists.
    mBatchingStates = true;
    // Defaults go in first, so a kind listed in both blocks ends with the value from apply.
    if (restore != nullptr) {
        restore->Restore(this);
    }
    if (apply != nullptr) {
        apply->Apply(this);
    }
    mBatchingStates = false;
    std::uint32_t sent = 0; // group leads
    // The first pending kind of a group sends it and the sent bit stops the rest. With DepthFunc
    // (2), StencilFunc (14) and StencilRef (15) pending, 2 sends the depth group, 14 the stencil
    // group, and 15 finds bit 13 set. A lead of -1 is not used as a shift, because kinds without a
    // group do not become pending and fail the first test.
    for (std::int32_t kind = 0; kind < eRenderState_Count; ++kind) {
        const std::int32_t lead = GroupLead(kind);
        if ((mPendingKinds & (1u << kind)) != 0 && (sent & (1u << lead)) == 0) {
            ApplyRenderState(kind);
            sent |= 1u << lead;
        }
    }
    mPendingKinds = 0;
}

void PCDisplayDevice::ResetRenderStates()
{
    mStateStack.clear();
    // All defaults are in place before the first send, since one send reads several kinds.
    for (std::int32_t kind = 0; kind < eRenderState_Count; ++kind) {
        mRenderStates[static_cast<std::size_t>(kind)] = GetDefaultRenderState(kind);
    }
    // One kind from each group the graphics layer sets together.
    for (std::int32_t kind : {eRenderState_WriteMask, eRenderState_DepthTest, eRenderState_AlphaTest,
                              eRenderState_AlphaBlend, eRenderState_CullEnable, eRenderState_StencilEnable}) {
        ApplyRenderState(kind);
    }
}

// The graphics layer takes related states together, so a kind re-sends its whole group from the
// stored values. Values outside a translation table are stored but not sent.
void PCDisplayDevice::ApplyRenderState(std::int32_t kind)
{
    const auto v = [this](std::int32_t k) { return mRenderStates[static_cast<std::size_t>(k)]; };
    const auto refuse = [kind, &v]() {
        hxCore::Print("ERROR!  Render state %d has no translation for %d\n", kind, v(kind));
    };
    const std::int32_t lead = GroupLead(kind);
    switch (lead >= 0 ? lead : kind) {
    case eRenderState_WriteMask: {
        // Bits 0 to 4 become the five flags in order; the default 31 turns all five on.
        const std::int32_t m = v(kind);
        mGpu->SetWriteMask((m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0, (m & 16) != 0);
        break;
    }
    case eRenderState_DepthTest:
        // The function is checked even when the test is off, and a refusal leaves the graphics
        // layer with the settings it had.
        if (!InRange(v(eRenderState_DepthFunc), kLastCompare)) {
            return refuse();
        }
        mGpu->SetDepthTest(v(eRenderState_DepthTest) == 1, static_cast<hxGpu::Compare>(v(eRenderState_DepthFunc)));
        break;
    case eRenderState_AlphaTest:
        if (!InRange(v(eRenderState_AlphaFunc), kLastCompare)) {
            return refuse();
        }
        mGpu->SetAlphaTest(v(eRenderState_AlphaTest) == 1, static_cast<hxGpu::Compare>(v(eRenderState_AlphaFunc)),
                           v(eRenderState_AlphaRef));
        break;
    case eRenderState_AlphaBlend:
        if (!InRange(v(eRenderState_SrcBlend), kLastBlendFactor) ||
            !InRange(v(eRenderState_DestBlend), kLastBlendFactor) || !InRange(v(eRenderState_BlendOp), kLastBlendOp) ||
            !InRange(v(eRenderState_BlendOpAlpha), kLastBlendOp)) {
            return refuse();
        }
        mGpu->SetBlend({v(eRenderState_AlphaBlend) == 1, static_cast<hxGpu::BlendFactor>(v(eRenderState_SrcBlend)),
                        static_cast<hxGpu::BlendFactor>(v(eRenderState_DestBlend)),
                        static_cast<hxGpu::BlendOp>(v(eRenderState_BlendOp)),
                        static_cast<hxGpu::BlendOp>(v(eRenderState_BlendOpAlpha))});
        break;
    // Neither cull kind is batched, so their order in a block matters: mode 2 and then enable 0
    // ends with no culling, while enable 0 and then mode 2 ends with mode 2 in force.
    case eRenderState_CullMode:
    case eRenderState_CullEnable:
        // The mode applies at once whatever the enable says; enabling re-applies the stored mode.
        if (kind == eRenderState_CullEnable && v(kind) != 1) {
            mGpu->SetCullMode(hxGpu::CullMode::None);
        } else if (!InRange(v(eRenderState_CullMode), kLastCull)) {
            return refuse();
        } else {
            mGpu->SetCullMode(static_cast<hxGpu::CullMode>(v(eRenderState_CullMode)));
        }
        break;
    case eRenderState_StencilEnable:
        if (!InRange(v(eRenderState_StencilFunc), kLastCompare) ||
            !InRange(v(eRenderState_StencilFail), kLastStencilOp) ||
            !InRange(v(eRenderState_StencilZFail), kLastStencilOp) ||
            !InRange(v(eRenderState_StencilPass), kLastStencilOp)) {
            return refuse();
        }
        mGpu->SetStencil({v(eRenderState_StencilEnable) == 1, static_cast<hxGpu::Compare>(v(eRenderState_StencilFunc)),
                          v(eRenderState_StencilRef), static_cast<std::uint32_t>(v(eRenderState_StencilMask)),
                          static_cast<std::uint32_t>(v(eRenderState_StencilWriteMask)),
                          static_cast<hxGpu::StencilOp>(v(eRenderState_StencilFail)),
                          static_cast<hxGpu::StencilOp>(v(eRenderState_StencilZFail)),
                          static_cast<hxGpu::StencilOp>(v(eRenderState_StencilPass))});
        break;
    default:
        // Shade mode has no counterpart in core GL (programs choose interpolation); kind 22 is stored only.
        break;
    }
}

void PCDisplayDevice::PushRenderStateBlock(const RenderStateBlock* block)
{
    if (block == nullptr) {
        return;
    }
    // Only the pointer is kept, so the block must stay alive while it is on the stack.
    mStateStack.push_back(block);
    ApplyBlockStates(nullptr, block);
}

const RenderStateBlock* PCDisplayDevice::PopRenderStateBlock()
{
    if (mStateStack.empty()) {
        return nullptr;
    }
    const RenderStateBlock* top = mStateStack.back();
    mStateStack.pop_back();
    // The popped block's kinds return to their defaults, then the new top is applied again to
    // bring back its own values. Blocks further down are not re-applied.
    ApplyBlockStates(top, mStateStack.empty() ? nullptr : mStateStack.back());
    return top;
}
