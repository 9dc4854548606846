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

// Computes the binding's value from the device's transforms, lights, states and configuration and
// sets it on the program's constant.
void Apply(DisplayDevice* device, ShaderProgram* program, const SemanticBinding& binding,
           ViewProjectionCache* cache = nullptr);

} // namespace EffectSemantics
