// The natural order of names: digit runs by value across scripts, leading zeros as the
// last tie-break (the first number that differs in them decides), case folding, and the
// mode of the case-sensitive form that orders longer digit runs first.
#include "strings/CStringU.h"
#include "strings/StringEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

struct OrderCase
{
    CStringU a;
    CStringU b;
    int sign; // of the comparison of a with b
};

TEST(NaturalOrder, CaseInsensitiveOrderTable)
{
    const OrderCase cases[] = {
        {"file2", "file10", -1},
        {"File10", "file9", 1},
        {"a01", "a001", -1},     // equal values: fewer zeros first
        {"a001b", "a01c", -1},   // the later 'b' < 'c' decides before the zeros
        {"x1z", "x01y", 1},      // likewise, against the zeros
        {"a01b001", "a1b01", 1}, // the first number with different zeros decides
        {"a1b001", "a01b1", -1},
        {CStringU(u"x\u0667"), "x7", 0}, // Arabic-Indic seven equals 7
        {CStringU(u"x\u0661\u0660"), "x9", 1},
        {CStringU(u"x\uFF107"), "x7", 1}, // a fullwidth leading zero counts as a zero
        {"abc", "abc0", -1},
        {"0", "00", -1},
        {"x0", "x00", -1},
        {"a10", "a12", -1}, // the common prefix ends inside a number
        {"a123", "a13", 1},
        {"a100", "a10x", 1}, // ... inside a run of zeros
        {"a0012", "a0013", -1},
        {"a0012", "a012", 1},
        {"a_b", "aB", -1}, // punctuation below 'a' sorts before letters
        {"ABC", "abc", 0},
        {CStringU(u"\u00C91"), CStringU(u"\u00E92"), -1},
        {"", "", 0},
        {"", "a", -1},
        {"9", "", 1},
        {"0", "9", -1}, // a zero at the very start is compared, not skipped
        {"0a", "1", -1},
        {CStringU(u"\u0661x"), "0y", 1},
    };
    for (const OrderCase& c : cases)
    {
        const std::string label = c.a.GetRaw() + " vs " + c.b.GetRaw();
        EXPECT_EQ(Sign(gNaturalCompareNoCase(c.a, c.b)), c.sign) << label;
        EXPECT_EQ(Sign(gNaturalCompareNoCase(c.b, c.a)), -c.sign) << label << " (swapped)";
        EXPECT_EQ(gNaturalLessNoCase(c.a, c.b), c.sign < 0) << label;
    }
}

TEST(NaturalOrder, CaseSensitiveModes)
{
    struct Case
    {
        const char* a;
        const char* b;
        int mode;
        int sign;
    };
    const Case cases[] = {
        {"x10", "x9", 0, 1},    {"x10", "x9", 1, -1},  // the longer run sorts first
        {"x12", "x13", 0, -1},  {"x12", "x13", 1, -1}, // the first differing digit keeps its sign
        {"a01", "a001", 0, -1}, {"a01", "a001", 1, 1}, // the zero tie follows the mode
        {"B", "a", 0, -1},                             // no folding: 'B' < 'a'
        {"b", "a", 1, 1},       {"x7", "x7", 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sign(gNaturalCompare(CStringU(c.a), CStringU(c.b), c.mode)), c.sign)
            << c.a << " vs " << c.b << " mode " << c.mode;
    EXPECT_EQ(Sign(gNaturalCompareShortFirst(CStringU("x10"), CStringU("x9"))), 1);
    EXPECT_EQ(Sign(gNaturalCompareLongFirst(CStringU("x10"), CStringU("x9"))), -1);
    EXPECT_EQ(Sign(gNaturalCompareNoCase(CStringU("B"), CStringU("a"))), 1);
}

TEST(NaturalOrder, SkipLeadingZerosKeepsTheLastZero)
{
    struct Case
    {
        CStringU text;
        int count;
        std::int64_t position;
        char16_t current;
    };
    const Case cases[] = {
        {"007", 2, 2, u'7'},
        {"00", 1, 1, u'0'},
        {"0", 0, 0, u'0'},
        {"00x", 1, 1, u'0'},
        {"5", 0, 0, u'5'}, // not on a zero: nothing moves
        {CStringU(u"\u0660\u0660\u0663"), 2, 4, u'3'},
    };
    for (const Case& c : cases)
    {
        for (const bool noCase : {false, true})
        {
            TUtf8Iter it = c.text.Begin();
            char16_t current = u'?';
            const int count = noCase ? it.SkipLeadingZerosNoCase(&current) : it.SkipLeadingZeros(&current);
            const std::string label = c.text.GetRaw() + (noCase ? " (no case)" : "");
            EXPECT_EQ(count, c.count) << label;
            EXPECT_EQ(it.GetPosition(), c.position) << label;
            EXPECT_EQ(current, c.current) << label;
        }
    }
}

TEST(NaturalOrder, SortsANameList)
{
    std::vector<CStringU> names = {CStringU("file10"), CStringU("File2"), CStringU("file1"), CStringU("a"),
                                   CStringU("file02")};
    std::sort(names.begin(), names.end(), gNaturalLessNoCase);
    std::vector<std::string> sorted;
    for (const CStringU& name : names)
        sorted.push_back(name.GetRaw());
    EXPECT_EQ(sorted, (std::vector<std::string>{"a", "file1", "File2", "file02", "file10"}));
}

} // namespace
