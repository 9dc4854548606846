#pragma once

namespace hxCore {

class MessagePump;

// The program's body around the application singleton: tracking on, command line stored,
// Initialise and Start (results ignored), the frame loop, Shutdown, then the memory and
// tracker reports through the log. Non-zero when there is no application or no frame timer.
int RunApplication(int argc, const char* const* argv, MessagePump& pump);

} // namespace hxCore
