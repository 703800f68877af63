/*
 * Tests a converter made from a code page name. AppendChar turns one character into that page's
 * bytes and reports whether the page has the character. AppendUtf8 turns the page's bytes into
 * UTF-8, appended after whatever the output already holds. The first test sweeps characters to
 * check that each round-trips through one byte of its own; the second feeds byte strings through
 * several pages; the last checks that an unknown page converts nothing.
 */
#include "base/codepage.h"

#include "base/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePage, Windows874TakesEachCharacterItDefinesAndGivesItBack)
{
    TCodePage cp("WINDOWS-874");
    ASSERT_TRUE(cp.Valid());
    // Every character the code page takes is one byte from 0x80 up, and that byte reads as the
    // character again; no two characters share a byte.
    int taken = 0;
    bool byteUsed[256] = {};
    // Surrogates are skipped because they are not characters on their own; the sweep stops at
    // 0x10000, so characters beyond that are covered only by the single case further down.
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string bytes;
        if (!cp.AppendChar(c, bytes))
            continue;
        ++taken;
        ASSERT_EQ(bytes.size(), 1u) << std::hex << static_cast<unsigned long>(c);
        const auto b = static_cast<unsigned char>(bytes[0]);
        ASSERT_GE(b, 0x80) << std::hex << static_cast<unsigned long>(c);
        EXPECT_FALSE(byteUsed[b]) << std::hex << static_cast<unsigned long>(c);
        byteUsed[b] = true;
        std::string back, character;
        cp.AppendUtf8(bytes, back);
        AppendCodePoint(character, c);
        EXPECT_EQ(back, character) << std::hex << static_cast<unsigned long>(c);
    }
    // 0x80 (euro), 0x85, 0x91-0x97, 0xA0-0xDA and 0xDF-0xFB.
    EXPECT_EQ(taken, 1 + 1 + 7 + 59 + 29);
    std::string thai;
    EXPECT_TRUE(cp.AppendChar(U'\u0E01', thai));
    EXPECT_TRUE(cp.AppendChar(U'\u0E5B', thai));
    EXPECT_EQ(thai, "\xA1\xFB");
    std::string none;
    // Both refusals must leave the output untouched, which the empty none checks afterwards.
    EXPECT_FALSE(cp.AppendChar(U'\u00F6', none));
    EXPECT_FALSE(cp.AppendChar(U'\U0001D11E', none));
    EXPECT_EQ(none, "");
}

TEST(CodePage, BytesBecomeUtf8AndWhatTheCodePageLacksBecomesTheReplacementCharacter)
{
    struct Case {
        const char *codePage;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"WINDOWS-874", "", ""},
        {"WINDOWS-874", "\xCB\xC1\xD8\xB4 \x80", "หมุด €"},
        {"WINDOWS-874",
         "x\xDB\xFC"
         "y",
         "x\uFFFD\uFFFDy"},
        {"CP1252",
         "Gr\xF6\xDF"
         "e \x80",
         "Größe €"},
        {"CP1252", "\x81", "\uFFFD"},
        {"CP932", "\x82\xA0\x82\xA2", "あい"},
        {"CP932", "a\x82", "a\uFFFD"}, // the second byte is missing
        {"GBK", std::string("\xD6\xD0\0z", 4), std::string("中\0z", 5)},
    };
    for (const Case &c : cases) {
        TCodePage cp(c.codePage);
        ASSERT_TRUE(cp.Valid()) << c.codePage;
        // The output starts non-empty to show that AppendUtf8 appends rather than replacing.
        std::string out = "kept ";
        cp.AppendUtf8(c.bytes, out);
        EXPECT_EQ(out, "kept " + c.text) << c.codePage << " " << c.bytes;
    }
    // A text longer than the conversion's buffer.
    TCodePage thai("WINDOWS-874");
    std::string out;
    // Each of the 5000 bytes reads back as the three-byte UTF-8 character below, so the output is
    // 15000 bytes.
    thai.AppendUtf8(std::string(5000, '\xA1'), out);
    std::string expected;
    for (int i = 0; i < 5000; ++i)
        expected += "ก";
    EXPECT_EQ(out, expected);
}

TEST(CodePage, ACodePageTheSystemDoesNotKnowConvertsNothing)
{
    TCodePage cp("NO-SUCH-CODE-PAGE");
    EXPECT_FALSE(cp.Valid());
    std::string out;
    cp.AppendUtf8("abc", out);
    EXPECT_FALSE(cp.AppendChar(U'a', out));
    EXPECT_EQ(out, "");
}

} // namespace
