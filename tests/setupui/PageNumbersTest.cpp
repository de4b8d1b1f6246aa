// Thresholds and tolerances as the pages show and read them: the formats, the acceptance of
// typed tolerances, the engineering reader, the same texts in a comma-decimal locale, and
// the engine's option parser taking exactly the numbers the pages accept.
#include "setupui/PageNumbers.h"

#include "run/CommandLine.h"
#include "run/EngineReset.h"
#include "run/RunTestSupport.h"
#include "setup/Setup.h"
#include "setupui/PageTestSupport.h"
#include "support/RecordingOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace
{

struct TShownCase
{
    double value;
    const char* threshold;
    const char* tolerance;
};

constexpr TShownCase kShown[] = {
    {1.0, "1.00000", "1.000"},       {0.001, "0.00100000", "0.001"}, {1e-15, "1.00000e-15", "0.000"},
    {1000.0, "1000.00", "1000.000"}, {0.5, "0.500000", "0.500"},     {5.0, "5.00000", "5.000"},
};

struct TToleranceCase
{
    const char* text;
    bool isAccepted;
    double value;
};

constexpr TToleranceCase kTolerances[] = {
    {"100", true, 100.0},
    {"100.5", false, 0},
    {"0", true, 0.0},
    {"5.5", true, 5.5},
    {"-1", false, 0},
    {"5%", false, 0},
    {"1e1", false, 0},
    {"5,5", false, 0},
    {" 5", false, 0},
    {"", false, 0},
    {"1.2.3", false, 0},
    {".", true, 0.0},
    {"99.99999", true, 99.9999}, // only the first seven characters are read
    {"12345678", false, 0},      // read as 1234567
};

void gExpectShownAndRead()
{
    for (const TShownCase& c : kShown)
    {
        EXPECT_EQ(gUtf8Text(gFormatThreshold(c.value)), c.threshold) << c.value;
        EXPECT_EQ(gUtf8Text(gFormatTolerance(c.value)), c.tolerance) << c.value;
    }
    for (const TToleranceCase& c : kTolerances)
    {
        const std::optional<double> value = gReadTolerance(CStringU(c.text));
        EXPECT_EQ(value.has_value(), c.isAccepted) << '"' << c.text << '"';
        if (value && c.isAccepted)
        {
            EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
        }
    }
    EXPECT_DOUBLE_EQ(gReadThreshold(CStringU("0.5")), 0.5);
    EXPECT_DOUBLE_EQ(gReadThreshold(CStringU("1k")), 1000.0);
}

} // namespace

TEST(PageNumbers, ShownAndReadTexts)
{
    gExpectShownAndRead();
}

TEST(PageNumbers, ShownAndReadTextsIgnoreACommaDecimalLocale)
{
    TDecimalCommaLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << "no comma-decimal locale is installed";
    gExpectShownAndRead();
}

TEST(PageNumbers, ToleranceOf1e20FromASetupFileShowsWhole)
{
    // Setup files may hold any double; the text is not cut to a fixed buffer.
    EXPECT_EQ(gUtf8Text(gFormatTolerance(1e20)), "100000000000000000000.000");
    EXPECT_EQ(gUtf8Text(gFormatTolerance(-1.7976931348623157e308)).size(), 314u);
}

TEST(PageNumbers, ThresholdsReadAsEngineeringNumbers)
{
    EXPECT_DOUBLE_EQ(gReadThreshold(CStringU("2.2meg")), 2.2e6);
    EXPECT_EQ(gReadThreshold(CStringU("abc")), 0.0);
    EXPECT_EQ(gReadThreshold(CStringU("")), 0.0);
    EXPECT_TRUE(gIsAcceptedThreshold(0.0));
    EXPECT_FALSE(gIsAcceptedThreshold(gReadThreshold(CStringU("-1"))));
    EXPECT_FALSE(gIsAcceptedThreshold(gReadThreshold(CStringU("1e999"))));
}

namespace
{

// Whether the engine's option parser takes the argument vector the setup builds.
bool gEngineTakes(const TSetup& setup)
{
    TArgumentVector args;
    if (!setup.BuildCommandArgs(args))
        return false;
    TRecordingOutputScope output;
    gResetEngineState();
    bool isTaken = true;
    try
    {
        gParseCommandLineOptions(args, nullptr);
    }
    catch (const std::runtime_error&)
    {
        isTaken = false;
    }
    gCloseTestRunFiles();
    gResetEngineState();
    return isTaken && output.Texts(TDelivery::kError).empty();
}

} // namespace

// A setup holds any double; the engine refuses the tolerances and thresholds the pages
// refuse, and takes the others, as the setup writes them into the command line.
TEST(PageNumbers, TheEngineTakesTheNumbersThePagesAccept)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    TSetup setup;
    setup.files->layoutNetlist = CStringU("lay.sp");
    setup.files->schematicNetlist = CStringU("sch.sp");
    setup.deviceParams->elementValues = setup.deviceParams->mosLengthWidth = 1;
    for (const double value : {0.0, 0.001, 5.0, 99.9994, 100.0, 100.0006, 150.0, -1.0, 1e20, kInfinity, nan})
    {
        SCOPED_TRACE(value);
        const bool isAccepted = gReadTolerance(gFormatTolerance(value)).has_value();
        EXPECT_EQ(isAccepted, value >= 0 && value <= 100.0005);
        setup.deviceParams->valueTolerance = value;
        EXPECT_EQ(gEngineTakes(setup), isAccepted);
        setup.deviceParams->valueTolerance = 5;
        setup.deviceParams->geometricTolerance = value;
        EXPECT_EQ(gEngineTakes(setup), isAccepted);
        setup.deviceParams->geometricTolerance = 5;
    }
    TSetupParasitics& p = *setup.parasitics;
    p.rminEnable = p.rmaxEnable = p.cminEnable = p.cmaxEnable = 1;
    for (const double value :
         {0.0, 1e-15, 2.2e6, 1.7976931348623157e308, -1e-300, -kInfinity, kInfinity, nan})
    {
        SCOPED_TRACE(value);
        const bool isAccepted = gIsAcceptedThreshold(value);
        for (double* threshold : {&p.rmin, &p.rmax, &p.cmin, &p.cmax})
        {
            *threshold = value;
            EXPECT_EQ(gEngineTakes(setup), isAccepted);
            *threshold = 1;
        }
    }
}
