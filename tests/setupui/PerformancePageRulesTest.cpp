// The Performance page's rules: a fresh page, the modified mark, and leaving the page.
#include "setupui/PerformancePageRules.h"

#include <gtest/gtest.h>

TEST(PerformancePageRules, ChoicesMarkTheDocumentAndReachTheSection)
{
    TSetupPerformance page = gNewPerformancePageValues();
    EXPECT_EQ(page.iterationMode, 0);
    EXPECT_EQ(page.detailedTrialMatching + page.continueOnMismatch, 0);

    // A new iteration mode marks the document, or closing the setup would drop it silently.
    EXPECT_TRUE(gOnIterationModeChosen(page, 1).isModified);
    EXPECT_FALSE(gOnIterationModeChosen(page, 1).isModified);
    EXPECT_TRUE(gOnContinueClicked(page).isModified);
    EXPECT_TRUE(gOnTrialMatchingClicked(page).isModified);

    TSetupPerformance section;
    section.iterationMode = 0;
    EXPECT_TRUE(gLeavePerformancePage(page, &section).isAccepted);
    EXPECT_EQ(section.iterationMode, 1);
    EXPECT_EQ(section.continueOnMismatch, 1);
    EXPECT_EQ(section.detailedTrialMatching, 1);
    EXPECT_FALSE(gLeavePerformancePage(page, nullptr).isAccepted);
}
