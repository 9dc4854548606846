#pragma once

#include "hxcore/maths/Matrix44.h"
#include "hxdisplay/Shader/ShaderProgram.h"

#include <cstdint>

// One automatic parameter of one program: which semantic feeds which constant, with the element
// count light arrays use.
struct SemanticBinding {
    std::uint32_t semantic;
    ShaderParameter handle;
    std::uint8_t count;
};

// The automatic shader parameters: each semantic name with when its value is computed.
namespace EffectSemantics {

enum Kind : std::uint32_t { eKind_Never = 0, eKind_PerPass = 1, eKind_PerDraw = 2 };

constexpr std::uint32_t kCount = 49;
constexpr std::uint32_t kUnknown = 48;

// Index of the first entry whose name equals name without regard to case; kUnknown when none does.
std::uint32_t FindSemantic(const char* name);
const char* GetName(std::uint32_t index);
Kind GetKind(std::uint32_t index);
inline std::uint32_t GetCount() { return kCount; }

// The product of the view and projection transforms, kept by a caller that sends matrix semantics for
// many draws under one camera: each draw then multiplies in only its own world transform. It holds for
// one device, while that device's camera changes stay as counted here.
struct ViewProjectionCache {
    const DisplayDevice* device = nullptr;
    std::uint64_t cameraChanges = 0;
    Matrix44 product;
};

// The semantics below this index send a matrix made of the world, view and projection transforms.
constexpr std::uint32_t kMatrixCount = 24;

// A matrix semantic's value, from the device's transforms (the view-projection product through cache).
void SendMatrix(DisplayDevice* device, ShaderProgram* program, const SemanticBinding& binding,
                ViewProjectionCache& cache);
// Any other semantic's value, from the device's lights, states and configuration.
void SendOther(DisplayDevice* device, ShaderProgram* program, const SemanticBinding& binding);

// Computes the binding's value and sets it on the program's constant. Inline: passes send their
// per-draw semantics for every draw.
inline void Apply(DisplayDevice* device, ShaderProgram* program, const SemanticBinding& binding,
                  ViewProjectionCache* cache = nullptr)
{
    if (!device || !program)
        return;
    if (binding.semantic >= kMatrixCount) {
        SendOther(device, program, binding);
    } else if (cache) {
        SendMatrix(device, program, binding, *cache);
    } else {
        ViewProjectionCache once;
        SendMatrix(device, program, binding, once);
    }
}

} // namespace EffectSemantics
