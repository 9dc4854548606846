#pragma once

#include "hxcore/app/MessagePump.h"

namespace hxCore {

// SDL's event queue; SDL_QUIT is the quit request (closing the last window, SIGINT, SIGTERM).
// Window and input code see the events through SDL_AddEventWatch. Until SDL's events are started
// there is nothing to read and Pump reports no quit.
class SdlMessagePump : public MessagePump {
public:
    bool Pump() override;
};

} // namespace hxCore
