#pragma once

// Checks of broken invariants. Each shows the "Halcyx Runtime" dialog through the current
// DialogHandler: Abort ends the process, Retry traps into an attached debugger, Ignore carries on.

// Records the call site the next FatalCheck / AssertMessage reports (per thread).
void SetAssertLocation(const char* file, int line);

void FatalCheck(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AssertMessage(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AssertFailed(const char* condition, const char* file, int line);

// The forms to use: they record the file and line of the check.
#define HX_FATAL_CHECK(condition, ...) (SetAssertLocation(__FILE__, __LINE__), FatalCheck((condition), __VA_ARGS__))
#define HX_ASSERT_MESSAGE(condition, ...)                                                                              \
    (SetAssertLocation(__FILE__, __LINE__), AssertMessage((condition), __VA_ARGS__))
#define HX_ASSERT(condition) ((condition) ? (void)0 : AssertFailed(#condition, __FILE__, __LINE__))
