// Splits a text into its non-empty pieces at any of a set of delimiter bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TGetTokens {
public:
    std::string Source;
    std::string Delimiters;
    int MaxTokens = 100;
    std::vector<std::string> Tokens;

    // Appends the pieces of Source to Tokens (without emptying it first) and returns Tokens.
    // At most MaxTokens + 1 pieces are appended.
    std::vector<std::string> &Tokenize();
    // The next piece, or an empty text when there is none. A non-empty text starts a new
    // scan of that text; an empty text continues the current scan.
    std::string NextToken(std::string_view text, std::string_view delimiters);
    // First index (from 1) at or after index whose byte is not a delimiter; length + 1 if none.
    static int SkipDelimiters(std::string_view text, int index, std::string_view delimiters);
    // First index (from 1) at or after index whose byte is a delimiter; 0 if none.
    static int FindDelimiter(std::string_view text, int index, std::string_view delimiters);

private:
    std::string FScanText;
    int FScanPos = 1;
    int FScanLen = 0;
};
