// The Merge Devices page's rules: the rows on screen and the classes they edit, modes and
// model lists, the two series options that exclude each other, and "Set All"/"Set None".
#include "setupui/MergePageRules.h"

#include "setupui/PageTestSupport.h"

#include <gtest/gtest.h>

TEST(MergePageRules, RowsMapToTheirClasses)
{
    // Screen order; Q and Z stand before the two MOSFET rows, unlike the section's order.
    const char* labels[] = {"R :", "L :", "C :", "B :", "D :", "J :", "Q :", "Z :", "Mp :", "Ms :"};
    const char letters[] = "rlcbdjqzms";
    const int combos[] = {1180, 1181, 1182, 1183, 1184, 1185, 1187, 1188, 1186, 1203};
    const int edits[] = {1190, 1191, 1192, 1193, 1194, 1195, 1197, 1198, 1196, 1204};
    for (std::size_t i = 0; i < kMergeRows.size(); ++i)
    {
        const TMergeRow& row = kMergeRows[i];
        EXPECT_STREQ(row.label, labels[i]);
        EXPECT_EQ(kMergeClassLetters[row.mergeClass], letters[i]) << row.label;
        EXPECT_EQ(row.combo, combos[i]) << row.label;
        EXPECT_EQ(row.edit, edits[i]) << row.label;
    }
}

TEST(MergePageRules, ModesAndListsShownAndChosen)
{
    TSetupMergeDevices section;
    section.mergeMode[kMergeClassR] = kMergeListed;
    section.modelList[kMergeClassR] = CStringU("rpoly");
    section.mergeMode[kMergeClassQ] = kMergeAll;
    section.modelList[kMergeClassQ] = CStringU("stale");
    TMergePageValues values;
    gLoadMergePage(section, values);
    TMergeEnables enables = gMergePageEnables(values);
    EXPECT_EQ(values.mode[kMergeClassR], kMergeListed);
    EXPECT_TRUE(enables.edit[kMergeClassR]);
    EXPECT_EQ(gUtf8Text(values.list[kMergeClassR]), "rpoly");
    EXPECT_EQ(values.mode[kMergeClassQ], kMergeAll);
    EXPECT_FALSE(enables.edit[kMergeClassQ]);
    EXPECT_TRUE(values.list[kMergeClassQ].IsEmpty());

    // "Model" puts the caret into the row's edit, which shows the stored list.
    TPageOutcome outcome = gOnMergeModeChosen(section, values, kMergeClassZ, kMergeListed);
    EXPECT_TRUE(outcome.isModified);
    EXPECT_EQ(outcome.focusControl, 1198);
    EXPECT_EQ(section.mergeMode[kMergeClassZ], kMergeListed);
    // "None" afterwards empties the edit and the stored list at once.
    outcome = gOnMergeModeChosen(section, values, kMergeClassR, kMergeNone);
    EXPECT_TRUE(outcome.isModified);
    EXPECT_TRUE(values.list[kMergeClassR].IsEmpty());
    EXPECT_TRUE(section.modelList[kMergeClassR].IsEmpty());
    EXPECT_EQ(section.mergeMode[kMergeClassR], kMergeNone);

    // A list changed only in letter case is no modification; leaving stores the spelling.
    section.mergeMode[kMergeClassD] = values.mode[kMergeClassD] = kMergeListed;
    section.modelList[kMergeClassD] = CStringU("DIO");
    EXPECT_EQ(gUtf8Text(gMergeListOnFocus(section, kMergeClassD)), "DIO");
    EXPECT_FALSE(gOnMergeListFocusLost(section, kMergeClassD, CStringU("dio")).isModified);
    EXPECT_TRUE(gOnMergeListFocusLost(section, kMergeClassD, CStringU("dio2")).isModified);
    values.list[kMergeClassD] = CStringU("Dio2");
    EXPECT_FALSE(gLeaveMergePage(section, values).isModified);
    EXPECT_EQ(gUtf8Text(section.modelList[kMergeClassD]), "Dio2");
    // The class stored with mode 1 and a list comes out of the visit with an empty list.
    EXPECT_TRUE(section.modelList[kMergeClassQ].IsEmpty());
}

TEST(MergePageRules, AListTypedAndLeftByACommandModifiesTheDocument)
{
    TSetupMergeDevices section;
    TMergePageValues values;
    gOnMergeModeChosen(section, values, kMergeClassJ, kMergeListed);
    values.list[kMergeClassJ] = CStringU("jfet1");
    EXPECT_TRUE(gLeaveMergePage(section, values).isModified);
    EXPECT_EQ(gUtf8Text(section.modelList[kMergeClassJ]), "jfet1");
    // A list left in another mode is not the user's edit: it is dropped silently.
    values.mode[kMergeClassB] = kMergeAll;
    values.list[kMergeClassB] = CStringU("old");
    section.modelList[kMergeClassB] = CStringU("old");
    values.list[kMergeClassB].Empty();
    EXPECT_FALSE(gLeaveMergePage(section, values).isModified);
}

TEST(MergePageRules, SetAllAndSetNoneLeaveTheSeriesControlsAlone)
{
    TSetupMergeDevices section;
    section.mergeMode[kMergeClassM] = kMergeListed;
    section.modelList[kMergeClassM] = CStringU("nch");
    section.seriesMode = kMergeListed;
    section.seriesModels = u"pch";
    section.findSeriesDiffering = 1;
    TMergePageValues values;
    gLoadMergePage(section, values);

    TPageOutcome outcome = gOnSetAllMergeModes(section, values, kMergeAll);
    // NOTE: the modes reach the section when the page is left; the document is marked at
    // once, or closing the setup right after the click would drop the change.
    EXPECT_TRUE(outcome.isModified);
    for (int c = 0; c < kMergeClassCount; ++c)
    {
        EXPECT_EQ(values.mode[c], kMergeAll);
        EXPECT_TRUE(values.list[c].IsEmpty());
        EXPECT_TRUE(section.modelList[c].IsEmpty());
        EXPECT_FALSE(gMergePageEnables(values).edit[c]);
    }
    EXPECT_EQ(section.mergeMode[kMergeClassM], kMergeListed);
    EXPECT_EQ(values.seriesMode, kMergeListed);
    EXPECT_EQ(gUtf8Text(values.seriesList), "pch");
    EXPECT_EQ(values.findDiffering, 1);
    gLeaveMergePage(section, values);
    EXPECT_EQ(section.mergeMode[kMergeClassM], kMergeAll);
    EXPECT_EQ(section.seriesModels, u"pch");

    // Nothing left to change: no modification.
    EXPECT_FALSE(gOnSetAllMergeModes(section, values, kMergeAll).isModified);
    EXPECT_TRUE(gOnSetAllMergeModes(section, values, kMergeNone).isModified);
}

TEST(MergePageRules, SeriesOptionsExcludeEachOther)
{
    TSetupMergeDevices section;
    TMergePageValues values;
    gOnSeriesModeChosen(section, values, kMergeAll);
    EXPECT_TRUE(gMergePageEnables(values).seriesBoxes);
    gOnSplitGateClicked(section, values);
    EXPECT_EQ(section.mergeSplitGates, 1);
    EXPECT_TRUE(gOnFindDifferingClicked(section, values).isModified);
    EXPECT_EQ(values.findDiffering, 1);
    EXPECT_EQ(section.findSeriesDiffering, 1);
    EXPECT_EQ(values.splitGate, 0);
    EXPECT_EQ(section.mergeSplitGates, 0);
    gOnSplitGateClicked(section, values);
    EXPECT_EQ(section.findSeriesDiffering, 0);
    EXPECT_EQ(section.mergeSplitGates, 1);

    // With the series mode at "None" the options are disabled, show unchecked on the next
    // activation, and leaving then stores both as 0.
    gOnSeriesModeChosen(section, values, kMergeNone);
    EXPECT_FALSE(gMergePageEnables(values).seriesBoxes);
    gLoadMergePage(section, values);
    EXPECT_EQ(values.splitGate, 0);
    gLeaveMergePage(section, values);
    EXPECT_EQ(section.mergeSplitGates, 0);

    // The removal boxes touch only their own flag.
    gOnRemoveDisconnectedClicked(section, values);
    EXPECT_EQ(section.removeDisconnected, 1);
    EXPECT_EQ(section.removeShorted, 0);
    gOnRemoveShortedClicked(section, values);
    EXPECT_EQ(section.removeShorted, 1);
    EXPECT_EQ(section.removeDisconnected, 1);
}
