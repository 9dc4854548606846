#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace hxTools {

// One line of a tool's readable source: a keyword, then plain words and key=value options.
struct SourceLine {
    std::string keyword;
    std::vector<std::string> plain;
    std::map<std::string, std::string> options;
};

// Splits a line at white space, '#' starting a comment; false for a line with nothing on it.
inline bool SplitSourceLine(const std::string& text, SourceLine& out)
{
    std::istringstream in(text.substr(0, text.find('#')));
    out = {};
    if (!(in >> out.keyword))
        return false;
    for (std::string word; in >> word;) {
        const auto eq = word.find('=');
        if (eq == std::string::npos)
            out.plain.push_back(word);
        else
            out.options[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return true;
}

} // namespace hxTools
