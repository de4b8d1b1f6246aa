// The Parasitics page's rules: thresholds shown with "%#g", read as engineering numbers and
// refused when negative, the order in which leaving the page stores and checks, and model
// lists.
#include "setupui/ParasiticsPageRules.h"

#include "setupui/PageTestSupport.h"

#include <gtest/gtest.h>

namespace
{

constexpr const char* kNotPositive = "Illegal value entered.\n\nPlease enter positive value";

// The texts the page's edits show for its values.
TParasiticsTexts gShownTexts(const TSetupParasitics& page)
{
    TParasiticsTexts texts;
    for (TParasiticThreshold row : {kThresholdRmin, kThresholdRmax, kThresholdCmax, kThresholdCmin})
        texts.thresholds[row] = gThresholdText(page, row);
    for (TParasiticList row : {kRemoveModelsList, kShortModelsList})
        texts.lists[row] = gParasiticListText(page, row);
    return texts;
}

} // namespace

TEST(ParasiticsPageRules, ANegativeThresholdBlocksTheLeaveAndStopsStoring)
{
    TSetupParasitics section;
    section.rmin = 2.0;
    section.cmin = 7.0;
    TSetupParasitics page = section;
    page.rminEnable = page.rmaxEnable = page.cminEnable = 1;
    page.shortModelsEnable = 1;
    TParasiticsTexts texts = gShownTexts(page);
    texts.thresholds[kThresholdRmin] = CStringU("5");
    texts.thresholds[kThresholdRmax] = CStringU("-1");
    texts.thresholds[kThresholdCmin] = CStringU("9");
    texts.lists[kShortModelsList] = CStringU("rshort");

    const TPageOutcome outcome = gLeaveParasiticsPage(page, &section, texts);
    EXPECT_FALSE(outcome.isAccepted);
    EXPECT_EQ(gUtf8Text(outcome.message), kNotPositive);
    EXPECT_EQ(outcome.icon, kPageIconExclamation);
    EXPECT_EQ(outcome.focusControl, kParasiticsRmaxEdit);
    EXPECT_TRUE(outcome.setsControlText);
    EXPECT_EQ(gUtf8Text(outcome.controlText), "0.00000") << "the last valid value shows again";
    EXPECT_TRUE(outcome.isModified);
    // Enables, lists and the thresholds before the failing one are stored; the ones after
    // it keep their section values.
    EXPECT_EQ(section.rmaxEnable, 1);
    EXPECT_EQ(section.shortModels, u"rshort");
    EXPECT_EQ(section.rmin, 5.0);
    EXPECT_EQ(section.cmin, 7.0);
}

TEST(ParasiticsPageRules, AcceptedThresholdTexts)
{
    struct TCase
    {
        const char* typed;
        double stored;
        const char* shown;
    } const cases[] = {
        {"0", 0.0, "0.00000"},
        {"1k", 1000.0, "1000.00"},
        {"abc", 0.0, "0.00000"},
        {"1e-15", 1e-15, "1.00000e-15"},
    };
    for (const TCase& c : cases)
    {
        TSetupParasitics section;
        section.rmax = 3.0;
        TSetupParasitics page = section;
        page.rmaxEnable = 1;
        TParasiticsTexts texts;
        texts.thresholds[kThresholdRmax] = CStringU(c.typed);
        const TPageOutcome outcome = gLeaveParasiticsPage(page, &section, texts);
        EXPECT_TRUE(outcome.isAccepted) << c.typed;
        EXPECT_TRUE(outcome.isModified) << c.typed;
        EXPECT_EQ(section.rmax, c.stored);
        EXPECT_EQ(gUtf8Text(gThresholdText(section, kThresholdRmax)), c.shown);
    }
}

TEST(ParasiticsPageRules, EmptyAndNegativeThresholdsLosingTheFocus)
{
    TSetupParasitics page;
    page.cmaxEnable = 1;
    page.cmax = 4.0;
    // Emptying the field and tabbing away: no message, the page's value becomes 0.
    TPageOutcome outcome = gOnThresholdFocusLost(page, kThresholdCmax, CStringU());
    EXPECT_TRUE(outcome.isAccepted);
    EXPECT_TRUE(outcome.message.IsEmpty());
    EXPECT_EQ(page.cmax, 0.0);
    // Leaving the page then refuses and fills the field with that 0.
    TSetupParasitics section;
    section.cmax = 4.0;
    outcome = gLeaveParasiticsPage(page, &section, TParasiticsTexts());
    EXPECT_FALSE(outcome.isAccepted);
    EXPECT_EQ(gUtf8Text(outcome.controlText), "0.00000");
    EXPECT_EQ(section.cmax, 4.0);

    // A negative number losing the focus: a plain message, the value shown again.
    page.cmax = 2.5;
    outcome = gOnThresholdFocusLost(page, kThresholdCmax, CStringU("-3"));
    EXPECT_FALSE(outcome.isAccepted);
    EXPECT_EQ(gUtf8Text(outcome.message), kNotPositive);
    EXPECT_EQ(outcome.icon, kPageIconNone);
    EXPECT_EQ(outcome.focusControl, kParasiticsCmaxEdit);
    EXPECT_EQ(gUtf8Text(outcome.controlText), "2.50000");
    EXPECT_EQ(page.cmax, 2.5);
    // An overflowing exponent is no usable threshold either.
    EXPECT_FALSE(gOnThresholdFocusLost(page, kThresholdCmax, CStringU("1e999")).isAccepted);
}

TEST(ParasiticsPageRules, UncheckingARowStoresZeroAndCheckingItAgainShowsIt)
{
    TSetupParasitics section;
    section.rminEnable = 1;
    section.rmin = 8.0;
    TSetupParasitics page = section;
    TPageOutcome outcome = gOnThresholdClicked(page, kThresholdRmin, CStringU("8.00000"));
    EXPECT_TRUE(outcome.isModified);
    EXPECT_FALSE(outcome.setsControlText) << "the text stays in the disabled edit";
    EXPECT_TRUE(gLeaveParasiticsPage(page, &section, gShownTexts(page)).isAccepted);
    EXPECT_EQ(section.rminEnable, 0);
    EXPECT_EQ(section.rmin, 0.0);
    EXPECT_TRUE(gThresholdText(section, kThresholdRmin).IsEmpty());

    page = section;
    outcome = gOnThresholdClicked(page, kThresholdRmin, CStringU());
    EXPECT_TRUE(outcome.setsControlText);
    EXPECT_EQ(gUtf8Text(outcome.controlText), "0.00000");
}

TEST(ParasiticsPageRules, ModelLists)
{
    TSetupParasitics section;
    section.removeModelsEnable = section.shortModelsEnable = 1;
    section.removeModels = u"CPAR";
    section.shortModels = u"RSHORT";
    TSetupParasitics page = section;
    // A change of letter case is no modification when the edit loses the focus...
    EXPECT_FALSE(gOnParasiticListFocusLost(page, kRemoveModelsList, CStringU("cpar")).isModified);
    // ...but leaving the page stores the new spelling and marks the document.
    TParasiticsTexts texts = gShownTexts(page);
    texts.lists[kRemoveModelsList] = CStringU("cpar");
    EXPECT_TRUE(gLeaveParasiticsPage(page, &section, texts).isModified);
    EXPECT_EQ(section.removeModels, u"cpar");

    // Unchecking a list shows it still, and leaving stores it empty.
    const TPageOutcome outcome = gOnParasiticListClicked(page, kShortModelsList);
    EXPECT_TRUE(outcome.isModified);
    EXPECT_EQ(gUtf8Text(outcome.controlText), "RSHORT");
    texts.lists[kShortModelsList] = CStringU("RSHORT");
    gLeaveParasiticsPage(page, &section, texts);
    EXPECT_TRUE(section.shortModels.empty());
    EXPECT_EQ(section.shortModelsEnable, 0);

    EXPECT_FALSE(gLeaveParasiticsPage(page, nullptr, texts).isAccepted);
}
