#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace hxTest {

// The demo data's own type list, as level text a test level can carry.
inline std::string GameTypes()
{
    std::ifstream in(HX_LEVEL_SOURCES "/types.lvl");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace hxTest
