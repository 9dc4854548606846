#pragma once

#include "Input/InputSample.h"

#include <string>
#include <vector>

// The recorder's text form of frames, which is also how input is written by hand:
//   <InputList>
//   \t<Input Time="0.5">
//   \t\t<Input AnalogLeftX="0.250000"/>  ... one line per value, by name (the dash-block flags only while set) ...
//   \t</Input>
//   </InputList>
// Values a frame does not name are 0. Times are written to read back as the same float; any decimal
// form reads.

// The lines of one frame, without line ends.
std::vector<std::string> FormatRecordingFrame(float time, const InputSample& sample);

// Refuses (with the line and reason in error) unknown names, malformed lines, times that are not
// finite or go backwards, and stick values that are not finite as floats.
bool ParseRecordingText(const std::string& text, std::vector<DemFrame>& frames, std::string& error);
