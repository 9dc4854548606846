/*
 * Lists the known semantics and says how often each is sent. A name's position in kTable is its
 * index, which FindSemantic returns and GetName and GetKind accept. EffectPass uses the kind to
 * sort its bindings: per-pass ones are sent once in Begin, per-draw ones on each Apply.
 */
#include "hxrender/Effect/EffectSemantics.h"

#include <strings.h>

namespace EffectSemantics {
namespace {

struct Entry {
    const char* name;
    Kind kind;
};

// The kind must match how often the value changes: a matrix that differs between draws would keep
// its value from Begin if marked per pass. The table needs exactly kCount rows, since a missing
// one would be filled with a null name, which strcasecmp cannot take.
constexpr Entry kTable[kCount] = {
    {"world", eKind_PerDraw},
    {"view", eKind_PerDraw},
    {"projection", eKind_PerDraw},
    {"worldtranspose", eKind_PerDraw},
    {"viewtranspose", eKind_PerPass},
    {"projectiontranspose", eKind_PerPass},
    {"worldview", eKind_PerDraw},
    {"worldviewprojection", eKind_PerDraw},
    {"worldinverse", eKind_PerDraw},
    {"viewinverse", eKind_PerPass},
    {"projectioninverse", eKind_PerPass},
    {"worldinversetranspose", eKind_PerDraw},
    {"viewinversetranspose", eKind_PerPass},
    {"projectioninversetranspose", eKind_PerPass},
    {"worldviewinverse", eKind_PerDraw},
    {"worldviewtranspose", eKind_PerDraw},
    {"worldviewinversetranspose", eKind_PerDraw},
    {"worldviewprojectioninverse", eKind_PerDraw},
    {"worldviewprojectiontranspose", eKind_PerDraw},
    {"worldviewprojectioninversetranspose", eKind_PerDraw},
    {"viewprojection", eKind_PerPass},
    {"viewprojectiontranspose", eKind_PerPass},
    {"viewprojectioninverse", eKind_PerPass},
    {"viewprojectioninversetranspose", eKind_PerPass},
    {"time", eKind_PerPass},
    {"lasttime", eKind_PerPass},
    {"elapsedtime", eKind_PerPass},
    {"cameraposition", eKind_PerPass},
    {"cameradirection", eKind_PerPass},
    {"viewportpixelsize", eKind_PerPass},
    {"worldmatrixarray", eKind_PerDraw},
    {"pointlightposition", eKind_PerPass},
    {"pointlightdiffuse", eKind_PerPass},
    {"directionallightposition", eKind_PerPass},
    {"directionallightdiffuse", eKind_PerPass},
    {"shadowcastlightposition", eKind_PerPass},
    {"shadowcastlightdirection", eKind_PerPass},
    {"shadowcastlightprojection", eKind_PerPass},
    {"skinnedbonecount", eKind_PerDraw},
    {"lightingenabled", eKind_PerPass},
    {"ambientcolour", eKind_PerPass},
    {"bloompower", eKind_PerPass},
    {"bloomrange", eKind_PerPass},
    {"fogenabled", eKind_PerPass},
    {"fograngestart", eKind_PerPass},
    {"fograngeend", eKind_PerPass},
    {"fogcolour", eKind_PerPass},
    {"fogdensity", eKind_PerPass},
    {"unknown", eKind_Never},
};

} // namespace

// Case is ignored, so "WorldView" gives 6; a name not listed gives kUnknown.
std::uint32_t FindSemantic(const char* name)
{
    for (std::uint32_t i = 0; i < kCount; ++i)
        if (strcasecmp(kTable[i].name, name) == 0)
            return i;
    return kUnknown;
}

const char* GetName(std::uint32_t index) { return index < kCount ? kTable[index].name : kTable[kUnknown].name; }

// An index out of range counts as never sent, a kind that EffectPass::BuildSemanticBindings skips.
Kind GetKind(std::uint32_t index) { return index < kCount ? kTable[index].kind : eKind_Never; }

} // namespace EffectSemantics
