// The Device Parameters page's rules: tolerance edits that follow their groups of check
// boxes, the acceptance of typed tolerances, and the messages of leaving the page.
#include "setupui/DeviceParamsPageRules.h"

#include "setupui/PageTestSupport.h"

#include <gtest/gtest.h>

namespace
{

constexpr const char* kIllegalRange = "Illegal value entered.\n\nPlease enter value between 0.00 and 100.00";
constexpr const char* kEnterRange = "Please enter value between 0.00 and 100.00";

} // namespace

TEST(DeviceParamsPageRules, ToleranceEditsFollowTheirGroups)
{
    TSetupDeviceParams page;
    EXPECT_FALSE(gIsToleranceInUse(page, kGeometricTolerance));
    EXPECT_TRUE(gToleranceText(page, kGeometricTolerance).IsEmpty());

    TPageOutcome outcome = gOnParameterBoxClicked(page, kParamsLengthWidthCheck, CStringU());
    EXPECT_TRUE(outcome.isModified);
    EXPECT_TRUE(outcome.setsControlText);
    EXPECT_EQ(gUtf8Text(outcome.controlText), "5.000");
    EXPECT_TRUE(gIsToleranceInUse(page, kGeometricTolerance));
    EXPECT_FALSE(gIsToleranceInUse(page, kValueTolerance));

    // A second box of the group leaves a filled edit alone.
    outcome = gOnParameterBoxClicked(page, kParamsDeviceAreasCheck, CStringU("7.5"));
    EXPECT_FALSE(outcome.setsControlText);
    gOnParameterBoxClicked(page, kParamsDeviceAreasCheck, CStringU("7.5"));
    // The last box of the group unchecked: the edit is emptied, the tolerance kept.
    page.geometricTolerance = 7.5;
    outcome = gOnParameterBoxClicked(page, kParamsLengthWidthCheck, CStringU("7.5"));
    EXPECT_TRUE(outcome.setsControlText);
    EXPECT_TRUE(outcome.controlText.IsEmpty());
    EXPECT_FALSE(gIsToleranceInUse(page, kGeometricTolerance));
    EXPECT_EQ(page.geometricTolerance, 7.5);

    // Each box belongs to the group of its parameters.
    for (const TParameterBox& box : kParameterBoxes)
    {
        TSetupDeviceParams one;
        one.*box.flag = 1;
        EXPECT_TRUE(gIsToleranceInUse(one, box.group)) << box.checkBox;
        EXPECT_FALSE(
            gIsToleranceInUse(one, box.group == kValueTolerance ? kGeometricTolerance : kValueTolerance));
    }
}

TEST(DeviceParamsPageRules, ToleranceLosingTheFocus)
{
    TSetupDeviceParams page;
    page.mosSquares = 1;
    EXPECT_TRUE(gOnToleranceFocusLost(page, kGeometricTolerance, CStringU("12.5")).isAccepted);
    EXPECT_EQ(page.geometricTolerance, 12.5);
    for (const char* refused : {"100.5", "", "-1", "5%"})
    {
        const TPageOutcome outcome = gOnToleranceFocusLost(page, kGeometricTolerance, CStringU(refused));
        EXPECT_FALSE(outcome.isAccepted) << refused;
        EXPECT_EQ(gUtf8Text(outcome.message), kIllegalRange);
        EXPECT_EQ(outcome.icon, kPageIconNone);
        EXPECT_EQ(outcome.focusControl, kParamsGeometricToleranceEdit);
        EXPECT_EQ(gUtf8Text(outcome.controlText), "12.500");
    }
    EXPECT_EQ(page.geometricTolerance, 12.5);
}

TEST(DeviceParamsPageRules, LeavingThePageChecksTheTolerancesInUse)
{
    TSetupDeviceParams section;
    TSetupDeviceParams page = section;
    page.elementValues = 1;
    page.mosLengthWidth = 1;

    // Empty element-value field: the range message without "Illegal", the value restored.
    TPageOutcome outcome = gLeaveDeviceParamsPage(page, &section, CStringU(), CStringU("5.000"));
    EXPECT_FALSE(outcome.isAccepted);
    EXPECT_EQ(gUtf8Text(outcome.message), kEnterRange);
    EXPECT_EQ(outcome.icon, kPageIconExclamation);
    EXPECT_EQ(outcome.focusControl, kParamsValueToleranceEdit);
    EXPECT_EQ(gUtf8Text(outcome.controlText), "5.000");
    EXPECT_EQ(section.elementValues, 1) << "the flags are stored first";

    // A refused geometric value after an accepted element value.
    outcome = gLeaveDeviceParamsPage(page, &section, CStringU("2.5"), CStringU("1e1"));
    EXPECT_FALSE(outcome.isAccepted);
    EXPECT_EQ(gUtf8Text(outcome.message), kIllegalRange);
    EXPECT_EQ(outcome.focusControl, kParamsGeometricToleranceEdit);
    EXPECT_TRUE(outcome.isModified);
    EXPECT_EQ(section.valueTolerance, 2.5);

    outcome = gLeaveDeviceParamsPage(page, &section, CStringU("2.5"), CStringU("100"));
    EXPECT_TRUE(outcome.isAccepted);
    EXPECT_TRUE(outcome.isModified);
    EXPECT_EQ(section.geometricTolerance, 100.0);
    EXPECT_FALSE(gLeaveDeviceParamsPage(page, &section, CStringU("2.5"), CStringU("100")).isModified);

    // A group not in use is not looked at.
    page.elementValues = 0;
    EXPECT_TRUE(gLeaveDeviceParamsPage(page, &section, CStringU("garbage"), CStringU("100")).isAccepted);
    EXPECT_FALSE(gLeaveDeviceParamsPage(page, nullptr, CStringU(), CStringU()).isAccepted);
}
