// Group output of a drawing file: each group is a line with the code in decimal and a line with
// the value, every line ended by CR LF. Collects the text in memory and, when given a file,
// passes it on in large pieces.
//
// Texts are written in the code page the header declares, with escapes for the characters it
// lacks (drawing/dxftext.h); numbers in at most MaxTextBytes bytes. A number that is not finite
// is never written: it spoils the record it stands in, which is then left out.
#pragma once

#include "drawing/dxftext.h"
#include "drawing/geometry.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The most bytes of a name, a text or a description in the model, and of a number's value line.
inline constexpr std::size_t MaxTextBytes = 255;
// The most bytes of a value line. A text of MaxTextBytes bytes of UTF-8 takes at most 893 in
// the file: the escape of a character is 7 bytes, of one beyond U+FFFF 14, where UTF-8 takes 2
// and 4 of them.
inline constexpr std::size_t MaxValueBytes = 1024;

class DXF_Output {
public:
    struct Trial {};

    // Keeps everything in memory (text() gives it).
    DXF_Output();
    // Writes nothing: only tells, record by record, which records would be left out.
    explicit DXF_Output(Trial);
    // Passes the text on to file (not owned) whenever a piece is full, and on flush().
    explicit DXF_Output(std::FILE *file);
    DXF_Output(const DXF_Output &) = delete;
    DXF_Output &operator=(const DXF_Output &) = delete;

    // The value as the text encoder writes it, in at most MaxValueBytes bytes (ASCII without line
    // breaks and backslashes goes as it is).
    void text(int code, std::string_view value);
    void integer(int code, long long value);
    // The value as DxfNumberText, or, when that would pass MaxTextBytes, in exponent form with
    // the digits that read back as the same number ("1E+308").
    void number(int code, double value);
    // A scale factor or a size: as number() writes it, or, when its three decimals would make
    // a value that is not 0 into 0 ("0.000" for 0.0004), in the exponent form above ("4E-04").
    void nonzero_number(int code, double value);
    // The value as GeneralNumberText, or in the exponent form above when that text would not
    // read back as a number.
    void general_number(int code, double value);
    // The value as ScientificNumberText.
    void scientific_number(int code, double value);
    // Groups n, n + 10 and n + 20 with the coordinates as number() writes them.
    void point(int n, const Point3D &p);

    // The groups from here to the matching end_record are one record (an entity's; records may
    // hold records). A record in which a number that is not finite was to be written is taken
    // back whole at its end (the number itself is written as 0 until then, and outside every
    // record); end_record then returns false and left_out() counts it.
    void begin_record();
    bool end_record();
    int left_out() const { return FLeftOut; }

    // Hands what is held on to the file, up to the start of a record still open; false when the
    // file refused it (error() says why; from then on nothing more is written).
    bool flush();
    const std::string &error() const { return FError; }
    // What is held and not yet handed on (everything, without a file).
    std::string_view text() const { return {FBuffer.data(), FLength}; }

private:
    // number() and nonzero_number(): the value with three decimals, or in exponent form when
    // that passes MaxTextBytes or (keep_nonzero) turns a value that is not 0 into 0.
    void fixed_number(int code, double value, bool keep_nonzero);
    // Room for n more bytes: what is held goes to the file first, or the buffer grows.
    char *room(std::size_t n);
    // The code line of a group; returns where the value goes, with room for value_room bytes.
    char *code(int code, std::size_t value_room);
    void line_end(char *end);
    // The value as it is written; the open record is spoilt when it is not finite.
    double usable(double value);

    struct Record {
        std::size_t start = 0;
        bool spoilt = false;
    };

    std::FILE *FFile = nullptr;
    bool FTrial = false;
    std::string FBuffer;
    std::size_t FLength = 0;
    std::string FError;
    std::vector<Record> FRecords;
    int FLeftOut = 0;
    DXF_Text_encoder FEncoder;
    std::string FEncoded;
};
