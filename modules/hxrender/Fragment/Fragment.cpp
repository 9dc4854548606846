/*
 * Draws the stored range through the device, passing the index buffer along even when it is null.
 */
#include "hxrender/Fragment/Fragment.h"

#include "hxdisplay/DisplayDevice/DisplayDevice.h"

namespace hxRender {

Fragment::Fragment() = default;

void Fragment::Render(DisplayDevice* device)
{
    device->DrawPrimitives(mVertexBuffer, static_cast<std::int32_t>(mPrimitiveType), static_cast<std::int32_t>(mStart),
                           static_cast<std::int32_t>(mCount), mIndexBuffer);
}

} // namespace hxRender
