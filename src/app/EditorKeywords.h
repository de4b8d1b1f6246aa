// The keyword rule of the log editor: where the words "Warning", "Warnings", "Error" and
// "Errors" stand in a line of a log, so that the log view colours warnings blue and errors
// red.
//
// A keyword is found in any letter case (ASCII letters are folded; other bytes compare as
// they are) where it stands as a whole word: the byte before it is the line start or a
// boundary byte, and so is the byte after it. Boundary bytes are white space, the delimiter
// set "!#$%*+-/<>[]_.\" and the punctuation that ends a word in a log's sentences
// (":,;()\"'="), so that "Warning:", "(2 warnings)", "Parse_Error" and "ERRORS." are found
// while "Errorless", "warning1" and "myError" are not. The same rule holds for both keyword
// groups. A line is scanned once, left to right; matches do not overlap. Nothing here
// touches the toolkit.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

enum class TLogKeywordKind
{
    kWarning, // "Warning", "Warnings"
    kError,   // "Error", "Errors"
};

// One keyword found in a line.
struct TLogKeyword
{
    std::size_t start = 0;  // byte offset in the line
    std::size_t length = 0; // bytes
    TLogKeywordKind kind = TLogKeywordKind::kWarning;
    bool operator==(const TLogKeyword&) const = default;
};

// The keywords of the two groups; by default the English words. A translated interface
// gives its own words (UTF-8), which then are the ones coloured.
struct TLogKeywordSet
{
    std::vector<std::string_view> warnings{"Warning", "Warnings"};
    std::vector<std::string_view> errors{"Error", "Errors"};
};

// True when the byte ends a word for the keyword rule.
bool gIsLogKeywordBoundary(char c);

// The keywords of the line (its text without or with its line end), in line order.
std::vector<TLogKeyword> gFindLogKeywords(std::string_view line, const TLogKeywordSet& set = {});
