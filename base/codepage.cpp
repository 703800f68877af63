/*
 * Converts between a named code page and UTF-8 through two iconv descriptors, one each way, opened
 * by the constructor and closed by the destructor. When either descriptor failed to open, both
 * conversions do nothing. Each conversion resets its descriptor's shift state first. AppendUtf8
 * converts in rounds through a fixed buffer and replaces each rejected byte. AppendChar encodes
 * one code point and flushes it. Windows874ToUtf16 runs the byte conversion and then a UTF-8 to
 * UTF-16 step.
 */
#include "base/codepage.h"

#include "base/utf.h"

#include <cerrno>
#include <iconv.h>

namespace {

const iconv_t NoHandle = reinterpret_cast<iconv_t>(-1);
constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

struct TCodePage::Handles {
    iconv_t toUtf8 = NoHandle;
    iconv_t fromUtf8 = NoHandle;
};

TCodePage::TCodePage(const char *name) : FHandles(std::make_unique<Handles>())
{
    FHandles->toUtf8 = iconv_open("UTF-8", name);
    FHandles->fromUtf8 = iconv_open(name, "UTF-8");
}

TCodePage::~TCodePage()
{
    for (iconv_t h : {FHandles->toUtf8, FHandles->fromUtf8})
        if (h != NoHandle)
            iconv_close(h);
}

bool TCodePage::Valid() const { return FHandles->toUtf8 != NoHandle && FHandles->fromUtf8 != NoHandle; }

void TCodePage::AppendUtf8(std::string_view bytes, std::string &out)
{
    if (!Valid())
        return;
    const iconv_t cd = FHandles->toUtf8;
    // Resets the shift state, so state left by an earlier call does not carry over.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Copied because iconv takes a non-const input pointer.
    std::string input(bytes);
    char *in = input.data();
    std::size_t inLeft = input.size();
    char buffer[1024];
    for (;;) {
        char *o = buffer;
        std::size_t oLeft = sizeof buffer;
        // With no input left, the call hands over what a stateful code page still holds.
        const std::size_t r =
            inLeft > 0 ? iconv(cd, &in, &inLeft, &o, &oLeft) : iconv(cd, nullptr, nullptr, &o, &oLeft);
        const int err = errno;
        out.append(buffer, static_cast<std::size_t>(o - buffer));
        if (r != static_cast<std::size_t>(-1)) {
            // A flush that succeeds and writes nothing means all output, including any closing
            // shift sequence, is out.
            if (inLeft == 0 && o == buffer)
                return;
            continue;
        }
        // The buffer filled; its bytes are already appended, so the next round starts with it
        // empty.
        if (err == E2BIG)
            continue;
        if (inLeft == 0)
            return;
        // A byte the code page leaves undefined, or a sequence cut short: mark it and go on.
        out += Replacement;
        // Skips only the rejected byte, so conversion resumes at the next one.
        ++in;
        --inLeft;
    }
}

bool TCodePage::AppendChar(char32_t c, std::string &out)
{
    if (!Valid())
        return false;
    const iconv_t cd = FHandles->fromUtf8;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string input;
    AppendCodePoint(input, c);
    char *in = input.data();
    std::size_t inLeft = input.size();
    char buffer[32];
    char *o = buffer;
    std::size_t oLeft = sizeof buffer;
    // Both the conversion and the flush must succeed; on failure the buffer is dropped and out is
    // left as it was.
    if (iconv(cd, &in, &inLeft, &o, &oLeft) == static_cast<std::size_t>(-1) ||
        iconv(cd, nullptr, nullptr, &o, &oLeft) == static_cast<std::size_t>(-1))
        return false;
    out.append(buffer, static_cast<std::size_t>(o - buffer));
    return true;
}

bool Windows874ToUtf16(std::string_view text, std::u16string &out, std::string &error)
{
    TCodePage codePage("WINDOWS-874");
    if (!codePage.Valid()) {
        error = "Thai (Windows-874) text cannot be converted on this system.";
        return false;
    }
    std::string utf8;
    utf8.reserve(text.size() * 3);
    codePage.AppendUtf8(text, utf8);
    out = Utf8ToUtf16(utf8);
    return true;
}
