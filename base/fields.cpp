/*
 * Cuts fields off the front of a line and trims text, working on string views; only TrimBlanks
 * makes a copy.
 */
#include "base/fields.h"

std::string_view CutField(std::string_view &line, char delimiter)
{
    const std::size_t p = line.find(delimiter);
    if (p == std::string_view::npos)
        return {};
    // An empty field comes back as the one-character delimiter, which keeps it apart from the
    // empty no-delimiter result.
    const std::string_view field = p == 0 ? line.substr(0, 1) : line.substr(0, p);
    line.remove_prefix(p + 1);
    return field;
}

std::string TrimBlanks(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) < 33)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 33)
        text.remove_suffix(1);
    return std::string(text);
}
