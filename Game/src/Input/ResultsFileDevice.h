#pragma once

#include "hxcore/filesystem/PC/PCFileDevice.h"

// The folder a run's results and recordings are written to, reached as "rslt:<file>". Nothing else
// is written outside the data folder.
class ResultsFileDevice : public PCFileDevice {
public:
    static constexpr const char* kPrefix = "rslt:";
    DeviceId GetDeviceId() const override { return MakeDeviceId("rslt"); }
};
