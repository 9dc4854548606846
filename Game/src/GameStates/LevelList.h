#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The lines of the debug level list "levels.txt": a line ends at a carriage return, a line feed or the
// end of the data; blank lines give no entry; each entry keeps at most 63 characters.
std::vector<std::string> SplitLevelList(const char* data, std::size_t size);
