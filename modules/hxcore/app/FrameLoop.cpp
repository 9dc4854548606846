/*
 * Runs the application pass by pass: messages first, then an update when one is due, then a
 * render.
 */
#include "hxcore/app/FrameLoop.h"

#include "hxcore/Application.h"
#include "hxcore/app/MessagePump.h"
#include "hxcore/platform/Timer.h"

namespace hxCore {

void RunFrameLoop(Application& app, Timer& timer, MessagePump& pump)
{
    double accumulated = 0.0;
    int result = 1;
    while (result == 1) {
        if (pump.Pump())
            return;
        const double dt = static_cast<double>(timer.GetDeltaMicroseconds()) * 0.001 * 0.001;
        if (app.mFixedTimeStep) {
            accumulated += dt;
            // The whole accumulated time is handed over, not equal slices: two passes of 5 ms give
            // one Update of 10 ms and carry nothing forward.
            if (accumulated - kFixedStepSeconds >= 0) {
                result = app.Update(static_cast<float>(accumulated));
                accumulated = 0.0;
            }
        } else {
            result = app.Update(static_cast<float>(dt));
        }
        if (result != 0)
            app.Render();
    }
}

} // namespace hxCore
