#pragma once

#include "hxcore/platform/SystemInformation.h"

namespace hxCore {

// The system information of this platform: English system language, kernel version as the OS version.
class PCSystemInfo : public SystemInformation {
public:
    PCSystemInfo();

    static PCSystemInfo& GetInstance();

    void PrintInfo() override;
    void ApplyLanguage() override;

    int GetMajorVersion() const { return mMajorVersion; }
    int GetMinorVersion() const { return mMinorVersion; }

private:
    int mMajorVersion = 0;
    int mMinorVersion = 0;
};

} // namespace hxCore
