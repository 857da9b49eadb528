// Small text helpers of the profile reader and the reply parser.
#pragma once

#include <string_view>

namespace instrument {

// Without leading and trailing blanks, tabs and line ends.
constexpr std::string_view trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace instrument
