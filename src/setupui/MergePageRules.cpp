// The Merge Devices page's rules over the page's values and the section.
#include "setupui/MergePageRules.h"

#include "strings/Translate.h"

namespace
{

// The class row of a class.
const TMergeRow& gRowOf(TMergeClass mergeClass)
{
    // Searched rather than indexed, because the rows stand in screen order and a class number is
    // not a row number. Each class has its row, so the fallback to the first row only serves a
    // value outside the enumeration.
    for (const TMergeRow& row : kMergeRows)
    {
        if (row.mergeClass == mergeClass)
            return row;
    }
    return kMergeRows[0];
}

// The case-insensitive comparison of the section's class lists (UTF-8).
bool gListChanged(const CStringU& stored, const CStringU& typed)
{
    return typed.CompareNoCase(stored) != 0;
}

// One of the two series options clicked: it flips, and when it is now on the other is off.
TPageOutcome gToggleExclusive(int& flag, int& sectionFlag, int& other, int& sectionOther)
{
    // Each option is passed as a pair, the page's flag and the section's, and both must change
    // together. With the first off and the second on, a click gives 1 and 0; another click gives 0
    // and 0, so both may be off but a click never leaves both on.
    gToggleFlag(flag);
    sectionFlag = flag;
    if (flag)
    {
        other = 0;
        sectionOther = 0;
    }
    TPageOutcome outcome;
    outcome.isModified = true;
    return outcome;
}

TPageOutcome gToggleStored(int& flag, int& sectionFlag)
{
    gToggleFlag(flag);
    sectionFlag = flag;
    TPageOutcome outcome;
    outcome.isModified = true;
    return outcome;
}

} // namespace

std::vector<CStringU> gMergeModeNames()
{
    // NOTE: translated at each call, so that a page made after a language switch shows the
    // new language.
    return {gTranslateU(u"__$$Translatable$$_None"), gTranslateU(u"__$$Translatable$$_All"),
            gTranslateU(u"__$$Translatable$$_Model")};
}

void gLoadMergePage(const TSetupMergeDevices& section, TMergePageValues& values)
{
    values.mode = section.mergeMode;
    values.seriesMode = section.seriesMode;
    values.removeShorted = section.removeShorted;
    values.removeDisconnected = section.removeDisconnected;
    // With the series mode at None, a stored 1 is shown as 0, and the leave of the page then
    // writes that 0 into the section.
    const bool seriesOn = section.seriesMode != kMergeNone;
    values.findDiffering = seriesOn ? section.findSeriesDiffering : 0;
    values.splitGate = seriesOn ? section.mergeSplitGates : 0;
    for (int c = 0; c < kMergeClassCount; ++c)
    {
        if (section.mergeMode[c] == kMergeListed)
            values.list[c] = section.modelList[c];
    }
    // The section holds the series list as a wide string, unlike the class lists, so it is
    // converted here and back with ToWide when stored.
    if (section.seriesMode == kMergeListed)
        values.seriesList = CStringU(section.seriesModels);
}

// Computed from the page's values alone, so it has to be asked again after a change of mode. The
// series boxes stay enabled in "All" mode too, while the series edit needs "Model".
TMergeEnables gMergePageEnables(const TMergePageValues& values)
{
    TMergeEnables enables;
    for (int c = 0; c < kMergeClassCount; ++c)
        enables.edit[c] = values.mode[c] == kMergeListed;
    enables.seriesEdit = values.seriesMode == kMergeListed;
    enables.seriesBoxes = values.seriesMode != kMergeNone;
    return enables;
}

TPageOutcome gOnMergeModeChosen(TSetupMergeDevices& section, TMergePageValues& values, TMergeClass mergeClass,
                                int mode)
{
    TPageOutcome outcome;
    outcome.isModified = true;
    values.mode[mergeClass] = mode;
    // The list is emptied before it is copied below, so leaving "Model" mode clears it in the
    // section as well. Entering "Model" mode stores whatever text the page's values hold at that
    // moment.
    if (mode == kMergeListed)
        outcome.focusControl = gRowOf(mergeClass).edit;
    else
        values.list[mergeClass].Empty();
    section.mergeMode[mergeClass] = mode;
    section.modelList[mergeClass] = values.list[mergeClass];
    return outcome;
}

TPageOutcome gOnSeriesModeChosen(TSetupMergeDevices& section, TMergePageValues& values, int mode)
{
    TPageOutcome outcome;
    outcome.isModified = true;
    values.seriesMode = mode;
    if (mode == kMergeListed)
        outcome.focusControl = kMergeSeriesEdit;
    else
        values.seriesList.Empty();
    section.seriesMode = mode;
    // Follows the emptying above for the same reason: a mode other than "Model" must store an
    // empty list.
    section.seriesModels = values.seriesList.ToWide();
    return outcome;
}

CStringU gMergeListOnFocus(const TSetupMergeDevices& section, TMergeClass mergeClass)
{
    return section.modelList[mergeClass];
}

CStringU gSeriesListOnFocus(const TSetupMergeDevices& section)
{
    return CStringU(section.seriesModels);
}

TPageOutcome gOnMergeListFocusLost(TSetupMergeDevices& section, TMergeClass mergeClass, const CStringU& typed)
{
    TPageOutcome outcome;
    // Letter case alone is no change: with "NMOS" in the section, typing "nmos" neither marks the
    // document nor replaces the stored text.
    if (gListChanged(section.modelList[mergeClass], typed))
    {
        outcome.isModified = true;
        section.modelList[mergeClass] = typed;
    }
    return outcome;
}

TPageOutcome gOnSeriesListFocusLost(TSetupMergeDevices& section, const CStringU& typed)
{
    TPageOutcome outcome;
    if (gModelListChanged(section.seriesModels, typed))
    {
        outcome.isModified = true;
        section.seriesModels = typed.ToWide();
    }
    return outcome;
}

TPageOutcome gOnFindDifferingClicked(TSetupMergeDevices& section, TMergePageValues& values)
{
    // The clicked option goes first and the one to clear second; gOnSplitGateClicked passes the
    // same four flags with the pairs swapped.
    return gToggleExclusive(values.findDiffering, section.findSeriesDiffering, values.splitGate,
                            section.mergeSplitGates);
}

TPageOutcome gOnSplitGateClicked(TSetupMergeDevices& section, TMergePageValues& values)
{
    return gToggleExclusive(values.splitGate, section.mergeSplitGates, values.findDiffering,
                            section.findSeriesDiffering);
}

TPageOutcome gOnRemoveShortedClicked(TSetupMergeDevices& section, TMergePageValues& values)
{
    return gToggleStored(values.removeShorted, section.removeShorted);
}

TPageOutcome gOnRemoveDisconnectedClicked(TSetupMergeDevices& section, TMergePageValues& values)
{
    return gToggleStored(values.removeDisconnected, section.removeDisconnected);
}

TPageOutcome gOnSetAllMergeModes(TSetupMergeDevices& section, TMergePageValues& values, int mode)
{
    TPageOutcome outcome;
    for (int c = 0; c < kMergeClassCount; ++c)
    {
        // NOTE: the buttons leave the modes to the leave of the page, as the combos show
        // them until then; but the setup has changed, so the document is marked here, or
        // closing it right after the click would drop the change without asking.
        outcome.isModified =
            outcome.isModified || section.mergeMode[c] != mode || !section.modelList[c].IsEmpty();
        // Only the page gets the mode. The section keeps the old one until gLeaveMergePage, so a
        // second click before then reports a change again if the modes differ.
        values.mode[c] = mode;
        values.list[c].Empty();
        section.modelList[c].Empty();
    }
    return outcome;
}

TPageOutcome gLeaveMergePage(TSetupMergeDevices& section, const TMergePageValues& values)
{
    TPageOutcome outcome;
    for (int c = 0; c < kMergeClassCount; ++c)
    {
        // Compared before the section is overwritten two lines down. A changed mode is not
        // reported here, because the handlers that change modes have already done so.
        if (values.mode[c] == kMergeListed && gListChanged(section.modelList[c], values.list[c]))
            outcome.isModified = true;
        section.mergeMode[c] = values.mode[c];
        section.modelList[c] = values.list[c];
    }
    // The series list follows the same order, comparison first and storing after, but uses
    // gModelListChanged for its wide string.
    if (values.seriesMode == kMergeListed && gModelListChanged(section.seriesModels, values.seriesList))
        outcome.isModified = true;
    section.seriesMode = values.seriesMode;
    section.seriesModels = values.seriesList.ToWide();
    // The four flags are copied without marking the document; a click on their boxes already did
    // that and wrote them to the section.
    section.findSeriesDiffering = values.findDiffering;
    section.mergeSplitGates = values.splitGate;
    section.removeShorted = values.removeShorted;
    section.removeDisconnected = values.removeDisconnected;
    return outcome;
}
