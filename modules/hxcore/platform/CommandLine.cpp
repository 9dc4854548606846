/*
 * Keeps a pointer to the process's arguments and answers option queries by scanning them from the
 * front. Until Set has run the count is 0, so lookups find nothing.
 */
#include "hxcore/platform/CommandLine.h"

#include <climits>
#include <cstdlib>
#include <cstring>

CommandLine& CommandLine::GetInstance()
{
    static CommandLine instance;
    return instance;
}

void CommandLine::Set(int count, const char* const* arguments)
{
    // A null vector counts as no arguments, so the scans never touch the pointer; IsSet still
    // becomes true.
    mCount = arguments && count > 0 ? count : 0;
    mArguments = arguments;
    mSet = true;
}

const char* CommandLine::GetArgument(int index) const
{
    return index >= 0 && index < mCount ? mArguments[index] : nullptr;
}

bool CommandLine::HasArgument(const char* text) const
{
    for (int i = 0; i < mCount; ++i)
        if (mArguments[i] && std::strcmp(mArguments[i], text) == 0)
            return true;
    return false;
}

bool CommandLine::GetIntArgument(const char* flag, int& value) const
{
    // Stops one short of the end so that i + 1 is a valid index; a flag in last place is thus not
    // found.
    for (int i = 0; i + 1 < mCount; ++i) {
        if (!mArguments[i] || std::strcmp(mArguments[i], flag) != 0)
            continue;
        if (!mArguments[i + 1])
            return false;
        // strtol instead of atoi: atoi is undefined on overflow.
        const long parsed = std::strtol(mArguments[i + 1], nullptr, 10);
        // "3000000000" gives 2147483647; text without digits gives 0 and still counts as found.
        value = parsed < INT_MIN ? INT_MIN : parsed > INT_MAX ? INT_MAX : static_cast<int>(parsed);
        return true;
    }
    return false;
}
