/*
 * Formats printf-style lines into a 512-byte stack buffer and passes them to the log, so longer
 * lines arrive cut to 511 characters.
 */
#include "platform/uikit/kit/KitSupport.h"

#include <cstdarg>
#include <cstdio>

namespace hxUiKit {

void VPrintTo(Log* log, const char* format, va_list args)
{
    if (!log)
        return;
    char text[512];
    std::vsnprintf(text, sizeof(text), format, args);
    log->LogMessage(text);
}

void PrintTo(Log* log, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrintTo(log, format, args);
    va_end(args);
}

} // namespace hxUiKit
