// The Options page's tool tips, list edits and leave.
#include "setupui/OptionsPageRules.h"

#include "strings/Translate.h"

namespace
{

// The tool tip of an exception list under its check box.
struct TListToolTip
{
    // Identifies the row: gFindToolTip matches on this id alone, so an edit may appear in the
    // table only once to be found.
    int edit;
    int checkBox;
    const char16_t* checkedText;
    const char16_t* uncheckedText;
};

// The soft connection list has no row here, so a lookup for kOptionsSoftConnectionsEdit finds no
// tip. The strings stay untranslated in the table; gOptionsToolTip translates the chosen one on
// each request.
const TListToolTip kToolTips[] = {
    {kOptionsFetExceptionsEdit, kOptionsFetSwappableCheck,
     u"__$$Translatable$$_FET drains and sources are equivalent by default; list LDD models here",
     u"__$$Translatable$$_FETs are LDD by default; list symmetric device models here"},
    {kOptionsBjtExceptionsEdit, kOptionsBjtSwappableCheck,
     u"__$$Translatable$$_BJT collectors and emitters are equivalent by default; list asymmetric models here",
     u"__$$Translatable$$_BJTs are asymmetric by default; list symmetric device models here"},
    {kOptionsResistorExceptionsEdit, kOptionsResistorsCheck,
     u"__$$Translatable$$_Resistors are polarized by default; list asymmetric models here",
     u"__$$Translatable$$_Resistors are symmetric by default; list polarized device models here"},
    {kOptionsCapacitorExceptionsEdit, kOptionsCapacitorsCheck,
     u"__$$Translatable$$_Capacitors are polarized by default; list asymmetric models here",
     u"__$$Translatable$$_Capacitors are symmetric by default; list polarized device models here"},
    {kOptionsInductorExceptionsEdit, kOptionsInductorsCheck,
     u"__$$Translatable$$_Inductors are polarized by default; list asymmetric models here",
     u"__$$Translatable$$_Inductors are symmetric by default; list polarized device models here"},
};

// The result points into the static table, so it stays valid for the whole run. Null means the
// control has no tip, and both callers test for it.
const TListToolTip* gFindToolTip(int controlId)
{
    for (const TListToolTip& tip : kToolTips)
    {
        if (tip.edit == controlId)
            return &tip;
    }
    return nullptr;
}

// The six lists of the section, in its order.
constexpr CStringW TSetupOptions::*kLists[] = {
    &TSetupOptions::fetExceptions,      &TSetupOptions::bjtExceptions,
    &TSetupOptions::resistorExceptions, &TSetupOptions::capacitorExceptions,
    &TSetupOptions::inductorExceptions, &TSetupOptions::softConnectionModels,
};

} // namespace

TSetupOptions gNewOptionsPageValues()
{
    // Only the seven flags are set; the model lists keep whatever TSetupOptions constructs them
    // with.
    TSetupOptions values;
    values.considerBulk = 1;
    values.fetSwappable = 1;
    values.bjtSwappable = 0;
    values.resistorsPolarized = 0;
    values.capacitorsPolarized = 0;
    values.inductorsPolarized = 0;
    values.findSoftConnections = 0;
    return values;
}

int gOptionsToolTipCheckBox(int controlId)
{
    const TListToolTip* tip = gFindToolTip(controlId);
    // For example, 1190 (the FET exceptions edit) gives 1200. No control of TOptionsControl has
    // the id 0, so 0 can stand for "no tip".
    return tip ? tip->checkBox : 0;
}

CStringU gOptionsToolTip(int controlId, bool isCheckBoxChecked)
{
    const TListToolTip* tip = gFindToolTip(controlId);
    if (!tip)
        return CStringU();
    return gTranslateU(isCheckBoxChecked ? tip->checkedText : tip->uncheckedText);
}

TPageOutcome gOnOptionsListFocusLost(CStringW& pageList, const CStringU& typed)
{
    TPageOutcome outcome;
    // With "nch" in the page's list, typing "NCH" leaves both the list and the flag alone, while
    // typing "nch2" replaces the list and sets the flag.
    if (gModelListChanged(pageList, typed))
    {
        outcome.isModified = true;
        pageList = typed.ToWide();
    }
    return outcome;
}

TPageOutcome gLeaveOptionsPage(const TSetupOptions& page, TSetupOptions* section)
{
    if (!section)
        return gSilentRefusal();
    TPageOutcome outcome;
    // The comparison has to come before the copy below: once the section equals the page, no list
    // would differ. The flag accumulates, so one changed list is enough.
    for (CStringW TSetupOptions::*list : kLists)
        outcome.isModified |= gModelListChanged(section->*list, CStringU(page.*list));
    *section = page;
    return outcome;
}
