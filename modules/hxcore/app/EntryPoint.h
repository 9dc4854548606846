#pragma once

class Timer;

namespace hxCore {

class MessagePump;

// The program's body around the application singleton: tracking on, command line stored,
// Initialise and Start (results ignored), the frame loop, Shutdown, then the memory and
// tracker reports through the log. Non-zero when there is no application or no frame timer.
// The frame timer is the caller's when given (a fixed frame time); otherwise a real clock.
int RunApplication(int argc, const char* const* argv, MessagePump& pump, Timer* frameTimer = nullptr);

} // namespace hxCore
