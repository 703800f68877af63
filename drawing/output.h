// Group output of a drawing file: each group is a line with the code in decimal and a line with
// the value, every line ended by CR LF. Collects the text in memory and, when given a file,
// passes it on in large pieces.
#pragma once

#include "drawing/geometry.h"

#include <cstdio>
#include <string>
#include <string_view>

class DXF_Output {
public:
    // Keeps everything in memory (text() gives it).
    DXF_Output();
    // Passes the text on to file (not owned) whenever a piece is full, and on flush().
    explicit DXF_Output(std::FILE *file);
    DXF_Output(const DXF_Output &) = delete;
    DXF_Output &operator=(const DXF_Output &) = delete;

    void text(int code, std::string_view value);
    void integer(int code, long long value);
    // The value as DxfNumberText.
    void number(int code, double value);
    // Groups n, n + 10 and n + 20 with the coordinates as DxfNumberText.
    void point(int n, const Point3D &p);

    // Hands what is held on to the file; false when the file refused it (error() says why;
    // from then on nothing more is written).
    bool flush();
    const std::string &error() const { return FError; }
    // What is held and not yet handed on (everything, without a file).
    std::string_view text() const { return {FBuffer.data(), FLength}; }

private:
    // Room for n more bytes: what is held goes to the file first, or the buffer grows.
    char *room(std::size_t n);
    // The code line of a group; returns where the value goes, with room for value_room bytes.
    char *code(int code, std::size_t value_room);
    void line_end(char *end);

    std::FILE *FFile = nullptr;
    std::string FBuffer;
    std::size_t FLength = 0;
    std::string FError;
};
