#pragma once

class Timer;

namespace hxCore {

class Application;
class MessagePump;

// The seconds a fixed-step update waits for.
constexpr double kFixedStepSeconds = 1.0 / 120.0;

// Pumps, updates and renders until a quit request or an Update result other than 1.
// Update returning 0 skips that pass's Render; the fixed-step flag is read on every pass.
void RunFrameLoop(Application& app, Timer& timer, MessagePump& pump);

} // namespace hxCore
