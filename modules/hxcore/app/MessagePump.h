#pragma once

namespace hxCore {

// The platform's message queue as the frame loop sees it.
class MessagePump {
public:
    virtual ~MessagePump() = default;
    // Drains every pending message; true when a quit request was among them.
    virtual bool Pump() = 0;
};

} // namespace hxCore
