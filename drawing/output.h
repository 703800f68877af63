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
    const std::string &text() const { return FBuffer; }

private:
    void code(int code);
    void reserve_room();

    std::FILE *FFile = nullptr;
    std::string FBuffer;
    std::string FError;
};
