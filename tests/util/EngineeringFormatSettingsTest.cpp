// The number-format settings object: its documented defaults, how each GetValid... member
// resolves a caller's request against the user's setting, and the limits and reading of
// the digit counts.
#include "util/EngineeringFormatSettings.h"

#include <gtest/gtest.h>

namespace
{

using boost::logic::indeterminate;

TEST(EngineeringFormatSettings, DocumentedDefaults)
{
    const TEngineeringFormatSettings settings;
    EXPECT_EQ(settings.GetDefaultEngineeringFormatDigits(), 4u);
    EXPECT_EQ(settings.GetDefaultEngineeringFormatUnitScale(), kUnitScaleSpice);
    // The flags are read by passing an open request, which a getter answers with the stored
    // setting.
    EXPECT_FALSE(settings.GetValidEngineeringFormatRemoveTrailingZeroes(indeterminate));
    EXPECT_TRUE(settings.GetValidEngineeringFormatRemoveZeroExponents(indeterminate));
    EXPECT_FALSE(settings.GetValidEngineeringFormatUseSiSuffixInsteadOfSpice(indeterminate));
}

TEST(EngineeringFormatSettings, DefiniteRequestsStandOpenOnesTakeTheSetting)
{
    // The three settings are moved off their defaults first, so an answer taken from the defaults
    // would show up as a failure.
    TEngineeringFormatSettings settings;
    settings.SetRemoveTrailingZeroes(true);
    settings.SetRemoveZeroExponents(false);
    settings.SetDefaultEngineeringFormatUnitScale(kUnitScaleSi);
    EXPECT_TRUE(settings.GetValidEngineeringFormatRemoveTrailingZeroes(indeterminate));
    EXPECT_FALSE(settings.GetValidEngineeringFormatRemoveTrailingZeroes(false));
    EXPECT_FALSE(settings.GetValidEngineeringFormatRemoveZeroExponents(indeterminate));
    EXPECT_TRUE(settings.GetValidEngineeringFormatRemoveZeroExponents(true));

    EXPECT_EQ(settings.GetValidEngineeringFormatUnitScale(kUnitScaleEngineering), kUnitScaleEngineering);
    EXPECT_EQ(settings.GetValidEngineeringFormatUnitScale(kUnitScaleHSpice), kUnitScaleHSpice);
    EXPECT_EQ(settings.GetValidEngineeringFormatUnitScale(kUnitScaleUndefined), kUnitScaleSi);
    // Numbers outside the enumeration are treated like the undefined scale: the request falls back
    // to the setting, here SI.
    EXPECT_EQ(settings.GetValidEngineeringFormatUnitScale(static_cast<TeUnitScale>(-1)), kUnitScaleSi);
    EXPECT_EQ(settings.GetValidEngineeringFormatUnitScale(static_cast<TeUnitScale>(42)), kUnitScaleSi);
}

TEST(EngineeringFormatSettings, StoredValuesStayInRange)
{
    TEngineeringFormatSettings settings;
    settings.SetDefaultEngineeringFormatDigits(0);
    EXPECT_EQ(settings.GetDefaultEngineeringFormatDigits(), 1u);
    // 4000000000 does not fit a 32-bit int. Turned into a negative number it would clamp to 1, so
    // the expected 18 pins that large unsigned counts go to the upper limit.
    settings.SetDefaultEngineeringFormatDigits(4000000000u);
    EXPECT_EQ(settings.GetDefaultEngineeringFormatDigits(), 18u);
    // Undefined is a request for the setting, not a setting.
    settings.SetDefaultEngineeringFormatUnitScale(kUnitScaleScientific);
    // Both calls must leave the stored scale alone. Scientific was stored first because it differs
    // from the SPICE default, so a reset to the default would be noticed as well.
    settings.SetDefaultEngineeringFormatUnitScale(kUnitScaleUndefined);
    settings.SetDefaultEngineeringFormatUnitScale(static_cast<TeUnitScale>(9));
    EXPECT_EQ(settings.GetDefaultEngineeringFormatUnitScale(), kUnitScaleScientific);
}

TEST(EngineeringFormatSettings, DigitCountsClampAndRead)
{
    EXPECT_EQ(gClampEngineeringDigits(-7), 1u);
    EXPECT_EQ(gClampEngineeringDigits(0), 1u);
    EXPECT_EQ(gClampEngineeringDigits(18), 18u);
    EXPECT_EQ(gClampEngineeringDigits(19), 18u);
    // Places run from 0 to 17 where digits run from 1 to 18, one lower at both ends.
    EXPECT_EQ(gClampEngineeringDecimals(-1), 0u);
    EXPECT_EQ(gClampEngineeringDecimals(17), 17u);
    EXPECT_EQ(gClampEngineeringDecimals(18), 17u);

    struct TCase
    {
        const char* text;
        unsigned digits;
        unsigned decimals;
    };
    // The whole text must be one integer with an optional sign; a blank, a letter or a point
    // anywhere gives the fallbacks, 4 digits and 6 places. A readable number is clamped instead:
    // "0" becomes 1 digit and 0 places. A number too long for an integer type still counts as
    // readable and lands on the limit of its sign, 18 and 17 or 1 and 0.
    const TCase cases[] = {
        {"", 4, 6},
        {"7", 7, 7},
        {"+7", 7, 7},
        {"0", 1, 0},
        {"-5", 1, 0},
        {"99", 18, 17},
        {"12a", 4, 6},
        {" 5", 4, 6},
        {"5 ", 4, 6},
        {"-", 4, 6},
        {"2.5", 4, 6},
        {"99999999999999999999999", 18, 17},
        {"-99999999999999999999999", 1, 0},
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(gParseEngineeringDigits(CStringU(c.text)), c.digits) << '"' << c.text << '"';
        EXPECT_EQ(gParseEngineeringDecimals(CStringU(c.text)), c.decimals) << '"' << c.text << '"';
    }
}

} // namespace
