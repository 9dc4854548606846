/*
 * Fills in the base class's language state for this platform and reads the kernel version once, at
 * construction. Until Configure supplies a list, language 0 is the only one available.
 */
#include "hxcore/platform/PCSystemInfo.h"

#include "hxcore/Application.h"

#include <cstdio>
#include <sys/utsname.h>

namespace hxCore {

PCSystemInfo::PCSystemInfo()
{
    mSystemLanguage = 0;
    // Must come from new[], because FreeLanguageList releases it with delete[].
    mAvailableIds = new int32_t[1]{0};
    mAvailableCount = 1;
    mLanguageTable = GetLanguageTable();

    utsname system{};
    // A release of "6.1.0" gives 6 and 1. A failed parse may already have stored the first number,
    // so both go back to 0.
    if (uname(&system) == 0 && std::sscanf(system.release, "%d.%d", &mMajorVersion, &mMinorVersion) != 2)
        mMajorVersion = mMinorVersion = 0;
}

PCSystemInfo& PCSystemInfo::GetInstance()
{
    static PCSystemInfo instance;
    return instance;
}

void PCSystemInfo::ApplyLanguage() { mCurrentLanguage = mSelectedLanguage; }

void PCSystemInfo::PrintInfo()
{
    const char* language = GetLanguageNameById(mSelectedLanguage);
    Print("------------------- System Info. ----------------------\n\n");
    // The name is null when the selected id is not in the available list, and %s must not get a
    // null.
    Print("%30s %s\n", "Game Language:", language ? language : "ERRRO! Couldn't set the game language!!!");
    Print("%30s %i.%i\n", "Windows OS:", mMajorVersion, mMinorVersion);
    Print("-------------------------------------------------------\n\n");
}

} // namespace hxCore
