// Text in the code pages of other programs (Windows-874 Thai, Windows-1252 and the like) to and
// from UTF-8, through the C library's converters (iconv).
#pragma once

#include <memory>
#include <string>
#include <string_view>

class TCodePage {
public:
    // The code page of that name as the C library knows it ("WINDOWS-874", "CP1252", "GBK").
    explicit TCodePage(const char *name);
    ~TCodePage();
    TCodePage(const TCodePage &) = delete;
    TCodePage &operator=(const TCodePage &) = delete;

    // False when the system cannot convert the code page; the conversions then add nothing.
    bool Valid() const;
    // Appends the code page's bytes as UTF-8. A byte the code page does not define, or a
    // multi-byte sequence it cannot finish, becomes U+FFFD.
    void AppendUtf8(std::string_view bytes, std::string &out);
    // Appends the character in the code page; false, with nothing appended, when the code page
    // has no such character.
    bool AppendChar(char32_t c, std::string &out);

private:
    struct Handles;
    std::unique_ptr<Handles> FHandles;
};

// Windows-874 (Thai) text to UTF-16. A byte the code page does not define becomes U+FFFD. False,
// with the reason, when the system has no such converter.
bool Windows874ToUtf16(std::string_view text, std::u16string &out, std::string &error);
