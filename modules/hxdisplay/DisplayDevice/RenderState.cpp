/*
 * Holds the default of each render state kind and the blocks that send lists of states to a
 * device, either with their own values or with the defaults.
 */
#include "hxdisplay/DisplayDevice/RenderState.h"

#include "hxdisplay/DisplayDevice/DisplayDevice.h"

#include <algorithm>

namespace {

// Indexed by RenderStateKind, so entries must follow the enum's order: DepthFunc is kind 2 and
// gets 3.
constexpr std::int32_t kDefaults[eRenderState_Count] = {31, 1, 3, 0, 0, 0, 0, 1, 0, 0, 0, 1,
                                                        1,  0, 0, 0, 0, 0, 0, 0, 0, 1, 0};

} // namespace

std::int32_t GetDefaultRenderState(std::int32_t kind)
{
    return kind >= 0 && kind < eRenderState_Count ? kDefaults[kind] : 0;
}

void RenderStateBlock::Apply(DisplayDevice* device) const
{
    for (const Entry& e : mEntries) {
        device->SetRenderState(e.kind, e.value);
    }
}

void RenderStateBlock::Restore(DisplayDevice* device) const
{
    for (const Entry& e : mEntries) {
        device->SetRenderState(e.kind, GetDefaultRenderState(e.kind));
    }
}

// Duplicates are kept; Apply lets the later entry win, and RemoveState drops them all.
void RenderStateBlock::AddState(std::int32_t kind, std::int32_t value) { mEntries.push_back({kind, value}); }

void RenderStateBlock::RemoveState(std::int32_t kind)
{
    std::erase_if(mEntries, [kind](const Entry& e) { return e.kind == kind; });
}

RenderStateBlock* NewRenderStateBlock() { return new RenderStateBlock(); }

void DeleteRenderStateBlock(RenderStateBlock* block) { delete block; }
