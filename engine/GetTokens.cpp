/*
 * Splits text into non-empty pieces using 1-based byte indices. NextToken keeps its scan in
 * FScanText, FScanPos and FScanLen: a call with a non-empty text starts over, and later calls with
 * an empty text continue from where the last one stopped. Tokenize drives NextToken over Source.
 */
#include "engine/GetTokens.h"

int TGetTokens::SkipDelimiters(std::string_view text, int index, std::string_view delimiters)
{
    const int len = static_cast<int>(text.size());
    // Indices below 1 start at 1. Example: ",,ab" with "," from index 1 gives 3, while ",," gives
    // 3, one past the end.
    int i = index < 1 ? 1 : index;
    while (i <= len && delimiters.find(text[static_cast<std::size_t>(i - 1)]) != std::string_view::npos)
        ++i;
    return i > len ? len + 1 : i;
}

int TGetTokens::FindDelimiter(std::string_view text, int index, std::string_view delimiters)
{
    const int len = static_cast<int>(text.size());
    for (int i = index < 1 ? 1 : index; i <= len; ++i)
        if (delimiters.find(text[static_cast<std::size_t>(i - 1)]) != std::string_view::npos)
            return i;
    return 0;
}

std::string TGetTokens::NextToken(std::string_view text, std::string_view delimiters)
{
    if (!text.empty()) {
        // A non-empty text replaces the scan; an empty text with no scan yet gives nothing.
        FScanText.assign(text);
        FScanPos = 1;
        FScanLen = static_cast<int>(FScanText.size());
    } else if (FScanText.empty()) {
        return {};
    }
    const int p = SkipDelimiters(FScanText, FScanPos, delimiters);
    if (p <= 0)
        return {};
    FScanPos = p;
    int q = FindDelimiter(FScanText, p, delimiters);
    // With no delimiter after the piece, the piece runs to the end of the text.
    if (q == 0)
        q = FScanLen + 1;
    std::string piece;
    // At the end of the text p is length + 1 and q equals it, so the piece is empty and the scan
    // ends.
    if (q > p)
        piece = FScanText.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(q - p));
    FScanPos = q;
    return piece;
}

std::vector<std::string> &TGetTokens::Tokenize()
{
    std::string piece = NextToken(Source, Delimiters);
    if (Source.empty())
        return Tokens; // nothing to split (and no earlier scan to continue)
    int count = 0;
    if (!piece.empty()) {
        Tokens.push_back(piece);
        ++count;
    }
    // Example: "a,,b" with "," appends "a" and "b"; the empty piece at the end stops the loop.
    while (!piece.empty()) {
        piece = NextToken({}, Delimiters);
        if (!piece.empty()) {
            Tokens.push_back(piece);
            ++count;
        }
        // count can reach MaxTokens + 1 before the break.
        if (count > MaxTokens)
            break;
    }
    return Tokens;
}
