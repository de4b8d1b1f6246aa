// The log editor's keyword rule.
#include "app/EditorKeywords.h"

#include "strings/AsciiChars.h"

#include <cstring>

namespace
{

// The delimiter set of the warning group, then the punctuation that ends words in log texts.
const char kBoundaryBytes[] = "!#$%*+-/<>[]_.\\:,;()\"'=";

bool gMatchesAt(std::string_view line, std::size_t at, std::string_view word)
{
    if (word.empty() || at + word.size() > line.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (gAsciiToLower(line[at + i]) != gAsciiToLower(word[i]))
            return false;
    return true;
}

} // namespace

bool gIsLogKeywordBoundary(char c)
{
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f')
        return true;
    return c != '\0' && std::strchr(kBoundaryBytes, c) != nullptr;
}

std::vector<TLogKeyword> gFindLogKeywords(std::string_view line, const TLogKeywordSet& set)
{
    std::vector<TLogKeyword> found;
    std::size_t at = 0;
    while (at < line.size())
    {
        // NOTE: a keyword can only start at a word start; the rest of a word is skipped.
        if (gIsLogKeywordBoundary(line[at]))
        {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < line.size() && !gIsLogKeywordBoundary(line[end]))
            ++end;
        const std::size_t length = end - at;
        const auto matches = [&](const std::vector<std::string_view>& words)
        {
            for (std::string_view word : words)
                if (word.size() == length && gMatchesAt(line, at, word))
                    return true;
            return false;
        };
        if (matches(set.warnings))
            found.push_back({at, length, TLogKeywordKind::kWarning});
        else if (matches(set.errors))
            found.push_back({at, length, TLogKeywordKind::kError});
        at = end;
    }
    return found;
}
