// Cutting a delimited line into fields, one at a time, and trimming a field.
#pragma once

#include <string>
#include <string_view>

// The next field of line up to the delimiter; line then starts past that delimiter. A line that
// begins with the delimiter gives the delimiter itself as the field (it stands for an empty
// field, so a caller can tell it from "no field"). A line without the delimiter gives an empty
// field and stays as it is: the text after the last delimiter is left in line.
std::string_view CutField(std::string_view &line, char delimiter);

// The text without its leading and trailing characters below code 33. On UTF-8 text this is
// the same as trimming the UTF-16 units below 33, since every byte of a longer sequence is 128
// or above.
std::string TrimBlanks(std::string_view text);
