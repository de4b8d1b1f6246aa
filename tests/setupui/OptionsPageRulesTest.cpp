// The Options page's rules: the tool tips that follow their check boxes, model lists that
// change only in letter case, and leaving the page.
#include "setupui/OptionsPageRules.h"

#include "setupui/PageTestSupport.h"

#include <gtest/gtest.h>

TEST(OptionsPageRules, ToolTipsFollowTheirCheckBoxes)
{
    struct TCase
    {
        int edit;
        int checkBox;
        const char* checked;
        const char* unchecked;
    } const cases[] = {
        {kOptionsFetExceptionsEdit, kOptionsFetSwappableCheck,
         "FET drains and sources are equivalent by default; list LDD models here",
         "FETs are LDD by default; list symmetric device models here"},
        {kOptionsBjtExceptionsEdit, kOptionsBjtSwappableCheck,
         "BJT collectors and emitters are equivalent by default; list asymmetric models here",
         "BJTs are asymmetric by default; list symmetric device models here"},
        {kOptionsResistorExceptionsEdit, kOptionsResistorsCheck,
         "Resistors are polarized by default; list asymmetric models here",
         "Resistors are symmetric by default; list polarized device models here"},
        {kOptionsCapacitorExceptionsEdit, kOptionsCapacitorsCheck,
         "Capacitors are polarized by default; list asymmetric models here",
         "Capacitors are symmetric by default; list polarized device models here"},
        {kOptionsInductorExceptionsEdit, kOptionsInductorsCheck,
         "Inductors are polarized by default; list asymmetric models here",
         "Inductors are symmetric by default; list polarized device models here"},
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(gOptionsToolTipCheckBox(c.edit), c.checkBox);
        // Shown whole: the 82 characters of the BJT text included.
        EXPECT_EQ(gUtf8Text(gOptionsToolTip(c.edit, true)), c.checked);
        EXPECT_EQ(gUtf8Text(gOptionsToolTip(c.edit, false)), c.unchecked);
    }
    for (int control : std::initializer_list<int>{kOptionsFetSwappableCheck, kOptionsConsiderBulkCheck,
                                                  kOptionsSoftConnectionsEdit, 0})
    {
        EXPECT_EQ(gOptionsToolTipCheckBox(control), 0);
        EXPECT_TRUE(gOptionsToolTip(control, true).IsEmpty());
    }
}

TEST(OptionsPageRules, AListChangedInLetterCaseOnlyIsNoModification)
{
    CStringW list = u"NCH PCH";
    EXPECT_FALSE(gOnOptionsListFocusLost(list, CStringU("nch pch")).isModified);
    EXPECT_EQ(list, u"NCH PCH");
    EXPECT_TRUE(gOnOptionsListFocusLost(list, CStringU("nch")).isModified);
    EXPECT_EQ(list, u"nch");
}

TEST(OptionsPageRules, LeavingThePageCopiesEverything)
{
    const TSetupOptions fresh = gNewOptionsPageValues();
    EXPECT_EQ(fresh.considerBulk, 1);
    EXPECT_EQ(fresh.fetSwappable, 1);
    EXPECT_EQ(fresh.bjtSwappable + fresh.resistorsPolarized + fresh.capacitorsPolarized +
                  fresh.inductorsPolarized,
              0);

    EXPECT_FALSE(gLeaveOptionsPage(fresh, nullptr).isAccepted);

    TSetupOptions section;
    section.fetExceptions = u"LDD";
    TSetupOptions page = section;
    page.bjtSwappable = 0;
    page.fetExceptions = u"ldd"; // a new spelling reaches the section without modifying
    TPageOutcome outcome = gLeaveOptionsPage(page, &section);
    EXPECT_TRUE(outcome.isAccepted);
    EXPECT_FALSE(outcome.isModified);
    EXPECT_EQ(section.bjtSwappable, 0);
    EXPECT_EQ(section.fetExceptions, u"ldd");
}

TEST(OptionsPageRules, AListTypedAndLeftByACommandModifiesTheDocument)
{
    // F5, Save or closing the setup leave the page while the caret is still in the edit, so
    // the edit never lost the focus; the typed list must still mark the document.
    TSetupOptions section;
    TSetupOptions page = section;
    page.softConnectionModels = u"nwell";
    EXPECT_TRUE(gLeaveOptionsPage(page, &section).isModified);
    EXPECT_EQ(section.softConnectionModels, u"nwell");
}
