// How texts (names, tags, prompts, text values) travel in drawing files. The model holds them in
// UTF-8. A file of the version written here (AC1009) holds them in the code page its header names
// ($DWGCODEPAGE), with every character that code page lacks written as the escape \U+XXXX (the
// character's UTF-16 unit in four hexadecimal digits).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class TCodePage;

// The version the writer declares ($ACADVER) and the code page it declares and writes texts in:
// Windows-874 (Thai).
inline constexpr std::string_view WrittenVersion = "AC1009";
inline constexpr std::string_view WrittenCodePage = "ANSI_874";

// Texts as the writer puts them into value lines.
class DXF_Text_encoder {
public:
    DXF_Text_encoder();
    ~DXF_Text_encoder();
    DXF_Text_encoder(const DXF_Text_encoder &) = delete;
    DXF_Text_encoder &operator=(const DXF_Text_encoder &) = delete;

    // Whether the text goes into a value line as it is: at most max_bytes bytes of ASCII, with no
    // line break and no backslash.
    static bool plain(std::string_view text, std::size_t max_bytes);
    // Appends the text (UTF-8) as a value line holds it: each character of WrittenCodePage as its
    // byte, every other one as \U+XXXX (a character beyond U+FFFF as the escapes of its two UTF-16
    // surrogates, a byte that is no UTF-8 as \U+FFFD), CR and LF each as a blank, and a backslash
    // that a reader would take as the start of an escape as \U+005C. At most max_bytes bytes: a
    // text that needs more ends with the last character that fits whole.
    void append(std::string_view text, std::string &out, std::size_t max_bytes);

private:
    // Opened at the first character beyond ASCII; null when the system cannot convert the code
    // page (every such character is then escaped).
    std::unique_ptr<TCodePage> FCodePage;
    bool FOpened = false;
};

// Texts as the reader takes them from value lines, by what the file's header declares.
class DXF_Text_decoder {
public:
    DXF_Text_decoder();
    ~DXF_Text_decoder();
    DXF_Text_decoder(const DXF_Text_decoder &) = delete;
    DXF_Text_decoder &operator=(const DXF_Text_decoder &) = delete;

    // $DWGCODEPAGE ("ANSI_874", "ANSI_1252", ...): its number picks the Windows code page; a name
    // of no known number stands for ANSI_1252.
    void set_code_page(std::string_view name);
    // $ACADVER: from AC1021 on, files hold their texts in UTF-8 whatever the code page.
    void set_version(std::string_view version);

    // The value line's text in UTF-8, each \U+XXXX escape turned into its character (two escapes
    // of a surrogate pair into one; a surrogate alone into U+FFFD; CR and LF, as the writer
    // writes them, into a blank). The line's bytes are taken as UTF-8 when they are valid UTF-8
    // and the file's version says so or the file declares no code page (earlier versions of this
    // program wrote UTF-8 and no code page); otherwise as the declared code page, ANSI_1252 when
    // none is declared. A byte the code page does not define becomes U+FFFD.
    void decode(std::string_view raw, std::string &out);

private:
    std::string FCodePageName = "CP1252";
    bool FDeclared = false;
    bool FUtf8Version = false;
    // Opened at the first text that needs it.
    std::unique_ptr<TCodePage> FCodePage;
    std::string FBytes;
};
