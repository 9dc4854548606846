/*
 * Turns a failed check into dialog text and acts on the choice that comes back. FatalCheck and
 * AssertMessage read the call site stored for their thread, so SetAssertLocation has to run before
 * them on that same thread; AssertFailed is passed its own. All three end in ShowDialog, which
 * does not return after Abort.
 */
#include "hxcore/debug/Assert.h"

#include "hxcore/debug/DialogHandler.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kTitle = "Halcyx Runtime";

thread_local const char* tFile = "";
thread_local int tLine = 0;

// Linux lists the tracing process as TracerPid, 0 when there is none. A file that cannot be opened
// or lacks the line counts as no debugger.
bool DebuggerAttached()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return false;
    char line[256];
    int tracer = 0;
    while (std::fgets(line, sizeof(line), status))
        if (std::sscanf(line, "TracerPid: %d", &tracer) == 1)
            break;
    std::fclose(status);
    return tracer != 0;
}

void ShowDialog(const char* text)
{
    switch (GetDialogHandler().Show(kTitle, text)) {
    case DialogChoice::Abort: std::abort();
    case DialogChoice::Retry:
        // Without a debugger the trap would kill the process; carry on instead.
        if (DebuggerAttached())
            std::raise(SIGTRAP);
        break;
    case DialogChoice::Ignore: break;
    }
}

void ShowCheck(const char* heading, const char* format, va_list args)
{
    // Longer messages are cut to 255 characters, and the finished text to 383, so a long path can
    // cost the end of the message.
    char message[256];
    std::vsnprintf(message, sizeof(message), format, args);
    char text[384];
    std::snprintf(text, sizeof(text), "%s\n\nFile: %s\nLine: %d\n\n%s\n\n( Press Retry to Launch Debugger )\n", heading,
                  tFile, tLine, message);
    ShowDialog(text);
}

} // namespace

void SetAssertLocation(const char* file, int line)
{
    // The pointer is kept, not the text, so it must outlive the check, as __FILE__ does.
    tFile = file ? file : "";
    tLine = line;
}

void FatalCheck(bool condition, const char* format, ...)
{
    if (condition)
        return;
    va_list args;
    va_start(args, format);
    ShowCheck("Fatal Exception!", format, args);
    va_end(args);
}

void AssertMessage(bool condition, const char* format, ...)
{
    if (condition)
        return;
    va_list args;
    va_start(args, format);
    ShowCheck("Assertion Failed!", format, args);
    va_end(args);
}

void AssertFailed(const char* condition, const char* file, int line)
{
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "Assertion Failed!\n\nCondition: %s\nFile: %s\nLine: %d\n\n( Press Retry to Launch Debugger )\n",
                  condition ? condition : "", file ? file : "", line);
    ShowDialog(text);
}
