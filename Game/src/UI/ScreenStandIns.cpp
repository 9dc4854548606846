#include "UI/ScreenStandIns.h"

#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"

namespace {

constexpr std::int32_t kHudScaleCount = 4;

} // namespace

std::int32_t CycleHUDScale()
{
    // One HUD exists per run; its size index is the HUD's own setting.
    static std::int32_t sScale = 0;
    sScale = (sScale + 1) % kHudScaleCount;
    MessageHub::GetInstance().Send(CRC32String("PlayerHUDElementScaleChange"), static_cast<std::uintptr_t>(sScale), 0);
    return sScale;
}
