/*
 * Formats each log call into its own string and appends it to mLines under the mutex that Logged
 * and All also take, so lines may arrive while a test searches.
 */
#include "RecordingApp.h"

#include <cstdio>

namespace hxTest {

void RecordingApp::VPrint(const char* format, va_list args)
{
    // Measuring uses up a va_list, so the first pass reads a copy and args stays fresh for the
    // second.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(line.data(), line.size() + 1, format, args);
    std::lock_guard<std::mutex> lock(mMutex);
    mLines.push_back(std::move(line));
}

bool RecordingApp::Logged(const std::string& fragment) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const std::string& line : mLines)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

std::string RecordingApp::All() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::string all;
    for (const std::string& line : mLines)
        all += line;
    return all;
}

} // namespace hxTest
