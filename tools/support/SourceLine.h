#pragma once

#include "tools/support/NumberText.h"

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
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

// A finite number filling all of text; std::invalid_argument ("not a number: ...") when not.
inline float ParseNumber(const std::string& text)
{
    float value = 0.0f;
    if (!TryParseNumber(text, value))
        throw std::invalid_argument("not a number: " + text);
    return value;
}

// The comma-separated items of text.
inline std::vector<std::string> SplitItems(const std::string& text)
{
    std::vector<std::string> items;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        items.push_back(item);
    return items;
}

// Comma-separated numbers, each read by ParseNumber; the caller checks how many it needs.
inline std::vector<float> ParseNumbers(const std::string& text)
{
    std::vector<float> values;
    for (const std::string& item : SplitItems(text))
        values.push_back(ParseNumber(item));
    return values;
}

// Hands each line of text to readLine, then calls finish. A std::logic_error thrown by either ends the
// reading: false, with its reason in error, after "line N: " when a line threw it.
template <class ReadLine, class Finish>
bool ReadSourceText(std::string_view text, ReadLine&& readLine, Finish&& finish, std::string& error)
{
    std::istringstream in{std::string(text)};
    int number = 0;
    try {
        for (std::string line; std::getline(in, line);) {
            ++number;
            readLine(line);
        }
        number = 0;
        finish();
    } catch (const std::logic_error& e) {
        error = (number ? "line " + std::to_string(number) + ": " : std::string()) + e.what();
        return false;
    }
    return true;
}

} // namespace hxTools
