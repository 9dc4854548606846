#pragma once

#include <cstdint>

// The automatic shader parameters: each semantic name with when its value is computed.
namespace EffectSemantics {

enum Kind : std::uint32_t { eKind_Never = 0, eKind_PerPass = 1, eKind_PerDraw = 2 };

constexpr std::uint32_t cCount = 49;
constexpr std::uint32_t cUnknown = 48;

// Index of the first entry whose name equals name without regard to case; cUnknown when none does.
std::uint32_t FindSemantic(const char* name);
const char* GetName(std::uint32_t index);
Kind GetKind(std::uint32_t index);
inline std::uint32_t GetCount() { return cCount; }

} // namespace EffectSemantics
