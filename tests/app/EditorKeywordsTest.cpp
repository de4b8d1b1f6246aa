// The log editor's keyword rule: which words of a log line are coloured as warnings or
// errors, at which byte positions.
#include "app/EditorKeywords.h"

#include <gtest/gtest.h>

namespace
{

constexpr TLogKeywordKind W = TLogKeywordKind::kWarning;
constexpr TLogKeywordKind E = TLogKeywordKind::kError;

TEST(EditorKeywords, WholeWordsInAnyCaseBetweenBoundaries)
{
    struct TCase
    {
        const char* line;
        std::vector<TLogKeyword> expected;
    };
    const TCase cases[] = {
        {"Warning: net VDD is floating", {{0, 7, W}}},
        {"  WARNINGS = 3, errors = 0\r\n", {{2, 8, W}, {16, 6, E}}},
        {"Parse Error: line 12", {{6, 5, E}}},
        {"(2 warnings)", {{3, 8, W}}},
        {"x_Error.y", {{2, 5, E}}},
        {"a/warning\\b[error]<Errors>", {{2, 7, W}, {12, 5, E}, {19, 6, E}}},
        {"eRrOr", {{0, 5, E}}},
        {"Internal error:", {{9, 5, E}}},
        // Not whole words: letters or digits touch the keyword.
        {"Errorless warning1 myError 2errors Warningss", {}},
        {"", {}},
        {"No problems found.", {}},
        // A multibyte character is part of the word.
        {"\xC3\xA9"
         "Error Error\xC3\xA9",
         {}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(gFindLogKeywords(c.line), c.expected) << c.line;
}

// A translated interface colours its own words, not the English ones.
TEST(EditorKeywords, TranslatedKeywordsReplaceTheEnglishOnes)
{
    TLogKeywordSet german;
    german.warnings = {"Warnung", "Warnungen"};
    german.errors = {"Fehler"};
    EXPECT_EQ(gFindLogKeywords("Warnung: Fehler, Warning", german),
              (std::vector<TLogKeyword>{{0, 7, W}, {9, 6, E}}));
}

} // namespace
