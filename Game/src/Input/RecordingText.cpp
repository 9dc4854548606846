/*
 * Turns input frames into lines of text and parses such text back, one line at a time. The parser
 * trims each line, matches it against the few allowed forms and tracks with three flags whether
 * the list has begun, a frame is open or the list has ended. A frame is appended when its opening
 * line is read, and the value lines after it fill that last entry through SetValue. The caller's
 * frames are replaced only once the whole text has passed.
 */
#include "Input/RecordingText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

std::string Format(const char* format, const char* name, double value)
{
    // Even the largest float printed with %f, 39 digits before the point and 6 after, fits here
    // with its name.
    char line[96];
    std::snprintf(line, sizeof line, format, name, value);
    return line;
}

std::string Trim(const std::string& s)
{
    // Dropping the carriage return lets text with CRLF line ends parse, as getline cuts only at
    // the newline.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The text between open and close at the line's ends, or false.
bool Between(const std::string& line, const char* open, const char* close, std::string& inner)
{
    const std::size_t o = std::strlen(open), c = std::strlen(close);
    // The length test comes first so that open and close cannot overlap and the subtractions
    // cannot wrap below zero.
    if (line.size() < o + c || line.compare(0, o, open) != 0 || line.compare(line.size() - c, c, close) != 0)
        return false;
    inner = line.substr(o, line.size() - o - c);
    return true;
}

// A whole-text number in quotes that is finite as a float: replay refuses infinite times and values.
bool ParseNumber(const std::string& quoted, double& value)
{
    // Three characters are the least that hold a digit; a lone quote would pass as both front and
    // back.
    if (quoted.size() < 3 || quoted.front() != '"' || quoted.back() != '"')
        return false;
    const std::string digits = quoted.substr(1, quoted.size() - 2);
    char* end = nullptr;
    value = std::strtod(digits.c_str(), &end);
    // strtod stops at the first character it cannot use, so "0.5x" ends before the terminator and
    // is refused. 1e39 is finite as a double but not as a float.
    return end != digits.c_str() && *end == '\0' && std::isfinite(static_cast<float>(value));
}

bool SetValue(InputSample& sample, const std::string& name, double value)
{
    for (int i = 0; i < InputSample::kAnalogCount + InputSample::kNamedFlagCount; ++i) {
        if (name != InputSample::GetName(i))
            continue;
        if (i < InputSample::kAnalogCount) {
            sample.analog[i] = static_cast<float>(value);
        } else if (value == 0.0 || value == 1.0) {
            sample.SetFlag(i - InputSample::kAnalogCount, value == 1.0);
        } else {
            // A flag takes exactly 0 or 1, so "0.5" for JumpHeld fails the line instead of being
            // rounded.
            return false;
        }
        return true;
    }
    return false;
}

} // namespace

std::vector<std::string> FormatRecordingFrame(float time, const InputSample& sample)
{
    std::vector<std::string> lines;
    lines.reserve(InputSample::kAnalogCount + InputSample::kNamedFlagCount + 2);
    // Nine significant digits read back as the same float: replay compares times with the playback
    // time, and a rounded one moves a frame to the update before or after its own.
    lines.push_back(Format("\t<Input %s=\"%.9g\">", "Time", static_cast<double>(time)));
    for (int i = 0; i < InputSample::kAnalogCount; ++i)
        lines.push_back(
            Format("\t\t<Input %s=\"%f\"/>", InputSample::GetName(i), static_cast<double>(sample.analog[i])));
    // The dash-block flags, which have no words of their own, are written only while set.
    for (int flag = 0; flag < InputSample::kNamedFlagCount; ++flag) {
        if (flag >= InputSample::kFlagCount && !sample.GetFlag(flag))
            continue;
        char line[96];
        std::snprintf(line, sizeof line, "\t\t<Input %s=\"%i\"/>",
                      InputSample::GetName(InputSample::kAnalogCount + flag), sample.GetFlag(flag) ? 1 : 0);
        lines.push_back(line);
    }
    lines.push_back("\t</Input>");
    return lines;
}

bool ParseRecordingText(const std::string& text, std::vector<DemFrame>& frames, std::string& error)
{
    std::vector<DemFrame> parsed;
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    bool inList = false, inFrame = false, ended = false;
    auto fail = [&](const char* reason) {
        error = "line " + std::to_string(lineNumber) + ": " + reason;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNumber;
        const std::string line = Trim(raw);
        std::string inner;
        // Skipped before the end check, so blank lines may follow the end of the list; they still
        // count in lineNumber.
        if (line.empty())
            continue;
        if (ended)
            return fail("text after </InputList>");
        if (line == "<InputList>") {
            if (inList)
                return fail("nested <InputList>");
            inList = true;
        } else if (!inList) {
            return fail("expected <InputList>");
        } else if (line == "</InputList>") {
            if (inFrame)
                return fail("</InputList> inside a frame");
            ended = true;
        } else if (line == "</Input>") {
            if (!inFrame)
                return fail("</Input> outside a frame");
            inFrame = false;
        } else if (Between(line, "<Input Time=", ">", inner) && (inner.empty() || inner.back() != '/')) {
            // The slash test in the condition keeps a self-closed Time line out of this branch; it
            // falls to the value branch, where "Time" is no known name, and is refused there.
            double time = 0;
            if (inFrame)
                return fail("frame not closed");
            if (!ParseNumber(inner, time))
                return fail("bad time");
            // Compared as floats, the precision that is stored, so two times that round to the
            // same float pass.
            if (!parsed.empty() && static_cast<float>(time) < parsed.back().time)
                return fail("time goes backwards");
            parsed.push_back(DemFrame{static_cast<float>(time), InputSample{}});
            inFrame = true;
        } else if (Between(line, "<Input ", "/>", inner)) {
            const auto equals = inner.find('=');
            double value = 0;
            if (!inFrame)
                return fail("value outside a frame");
            if (equals == std::string::npos || !ParseNumber(inner.substr(equals + 1), value) ||
                !SetValue(parsed.back().sample, inner.substr(0, equals), value))
                return fail("bad value line");
        } else {
            return fail("unknown line");
        }
    }
    if (!ended)
        return fail("missing </InputList>");
    frames = std::move(parsed);
    return true;
}
