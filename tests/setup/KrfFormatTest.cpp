// The bytes of KRF files without a file: the header text, the decimal reals (the stored
// table both ways, rounding, values without a stored form, independence of the locale),
// the dates and the character-boundary cut of texts.
#include "setup/KrfFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace
{

TEST(KrfFormatTest, HeaderTextIsSeventyEightBytesFromTheMagicToTheEndMarks)
{
    const CStringA header = gKrfHeaderText();
    EXPECT_EQ(header.size(), kKrfGenericHeaderLength);
    EXPECT_EQ(header.substr(0, 4), "KRF ");
    EXPECT_EQ(header,
              CStringA("KRF File: Generic\r\nThis is a binary Quenby Database file.\tDO NOT EDIT!!!\r\n"
                       "\x07\x07\x07\x1A"));
    EXPECT_EQ(header.find('\0'), CStringA::npos);
}

struct TRealCase
{
    double value;
    KrfRealBytes bytes;
};

const TRealCase kRealTable[] = {
    {0.0, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {1.5, {0x01, 0x01, 0x50, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {-2.5, {0x01, 0x12, 0x50, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {5.0, {0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0.001, {0xFE, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {-0.05, {0xFF, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {2019.2, {0x04, 0x02, 0x01, 0x92, 0x00, 0x00, 0x00, 0x00}},
    {123456789.0, {0x09, 0x01, 0x23, 0x45, 0x67, 0x89, 0x00, 0x00}},
};

TEST(KrfFormatTest, RealTableEncodesAndDecodesBothWays)
{
    for (const TRealCase& c : kRealTable)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(gKrfEncodeReal(c.value), c.bytes);
        EXPECT_EQ(gKrfDecodeReal(c.bytes), c.value);
    }
}

TEST(KrfFormatTest, RealsAreRoundedToElevenSignificantDigits)
{
    const double cases[][2] = {
        {1.23456789012345, 1.2345678901},
        {9.999999999999, 10.0}, // the rounding carries into the
                                // exponent
        {-7.77777777777777e-30, -7.7777777778e-30},
        {1e126, 1e126},
        {1e-129, 1e-129},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(gKrfDecodeReal(gKrfEncodeReal(c[0])), c[1]);
    }
    EXPECT_EQ(gKrfEncodeReal(9.999999999999)[0], 0x02); // 1.0E+01
}

TEST(KrfFormatTest, RealsWithoutStoredFormGetZeroOrTheLargestStoredValue)
{
    const KrfRealBytes zero = gKrfEncodeReal(0.0);
    const KrfRealBytes largest = {0x7F, 0x09, 0x99, 0x99, 0x99, 0x99, 0x99, 0x00};
    KrfRealBytes negativeLargest = largest;
    negativeLargest[1] = 0x19;
    EXPECT_EQ(gKrfEncodeReal(std::numeric_limits<double>::quiet_NaN()), zero);
    EXPECT_EQ(gKrfEncodeReal(1e-200), zero);
    EXPECT_EQ(gKrfEncodeReal(-0.0), zero);
    EXPECT_EQ(gKrfEncodeReal(1e127), largest);
    EXPECT_EQ(gKrfEncodeReal(std::numeric_limits<double>::infinity()), largest);
    EXPECT_EQ(gKrfEncodeReal(-std::numeric_limits<double>::infinity()), negativeLargest);
    EXPECT_DOUBLE_EQ(gKrfDecodeReal(largest), 9.9999999999e126);
}

TEST(KrfFormatTest, StoredRealsFromOtherWritersDecodeByTheirDigits)
{
    // Two more digits in byte 7, a sign byte above 0x10, the lowest exponent byte.
    EXPECT_EQ(gKrfDecodeReal({0x01, 0x01, 0x23, 0x45, 0x67, 0x89, 0x01, 0x23}), 1.234567890123);
    EXPECT_EQ(gKrfDecodeReal({0x01, 0x25, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}), -5.0);
    EXPECT_EQ(gKrfDecodeReal({0x80, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}), 1e-129);
    // A nibble above 9 ends the number there, exponent included.
    EXPECT_EQ(gKrfDecodeReal({0x03, 0x01, 0x2A, 0x00, 0x00, 0x00, 0x00, 0x00}), 0.12);
}

TEST(KrfFormatTest, RealsIgnoreTheProcessLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no locale with a decimal comma";
    for (const TRealCase& c : kRealTable)
    {
        EXPECT_EQ(gKrfEncodeReal(c.value), c.bytes);
        EXPECT_EQ(gKrfDecodeReal(c.bytes), c.value);
    }
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(KrfFormatTest, DatesStoreTheYearFrom1900AndReadYearZeroAsNoDate)
{
    const KrfDateRec date{2019, 5, 14, 10, 30, 0};
    EXPECT_EQ(gKrfEncodeDate(date), (KrfDateBytes{0x00, 0x1E, 0x0A, 0x0E, 0x05, 0x77}));
    EXPECT_EQ(gKrfDecodeDate(gKrfEncodeDate(date)), date);
    EXPECT_EQ(gKrfDecodeDate(gKrfEncodeDate({2155, 12, 31, 23, 59, 59})).year, 2155);
    // 1900 is stored as the year byte 0, which means no date.
    EXPECT_EQ(gKrfEncodeDate({1900, 1, 1, 0, 0, 0})[5], 0);
    EXPECT_EQ(gKrfDecodeDate(gKrfEncodeDate({1900, 1, 1, 0, 0, 0})).year, 0);
    EXPECT_EQ(gKrfDecodeDate({0, 0, 0, 0, 0, 0}).year, 0);
    // A year below 1900 keeps its own low byte.
    EXPECT_EQ(gKrfEncodeDate({99, 1, 1, 0, 0, 0})[5], 99);
}

TEST(KrfFormatTest, TextsAreCutAtACharacterBoundaryAtOrBelowTheLimit)
{
    const std::string euro = "ab\xE2\x82\xAC"
                             "c"; // a, b, the euro sign (3 bytes), c
    const struct
    {
        std::string text;
        std::size_t limit;
        std::size_t cut;
    } cases[] = {
        {"abc", 5, 3},                                        // shorter than the limit
        {"abcdef", 4, 4},                                     // plain bytes
        {euro, 2, 2},                                         // at the start of the euro sign
        {euro, 3, 2},                                         // inside it: back to its start
        {euro, 4, 2},                                         // still inside it
        {euro, 5, 5},                                         // just after it
        {euro, 0, 0},     {"\x80\x80\x80\x80\x80\x80", 5, 5}, // no UTF-8 here: cut at the limit
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.limit));
        EXPECT_EQ(gKrfTextCutLength(c.text, c.limit), c.cut);
    }
}

} // namespace
