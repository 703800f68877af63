// Cutting a delimited line into fields, one at a time.
#pragma once

#include <string_view>

// The next field of line up to the delimiter; line then starts past that delimiter. A line that
// begins with the delimiter gives the delimiter itself as the field (it stands for an empty
// field, so a caller can tell it from "no field"). A line without the delimiter gives an empty
// field and stays as it is: the text after the last delimiter is left in line.
std::string_view CutField(std::string_view &line, char delimiter);
