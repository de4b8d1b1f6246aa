// The rules of the Merge Devices page: for each of ten device classes whether parallel (for
// R, L and C also series) devices are merged never, always or only for listed models, the
// series-MOSFET optimisation with its model list and two options that exclude each other,
// and the removal of shorted and of disconnected devices (the merge-devices section).
//
// The page works on the section itself: most handlers write into it at once, and leaving
// the page stores the modes, lists and flags the controls show (a class not in "Model" mode
// leaves with an empty list). The rows on screen are not in the section's class order: Q and
// Z stand before the parallel and the stacked MOSFETs (kMergeRows maps them).
#pragma once

#include "setup/Setup.h"
#include "setupui/PageCommon.h"

#include <array>
#include <vector>

// Control ids of the page that its rules name, besides the rows of kMergeRows.
enum TMergeControl : int
{
    kMergeSeriesCombo = 1189,
    kMergeSeriesEdit = 1199,
    kMergeFindDifferingCheck = 1200,
    kMergeRemoveShortedCheck = 1201,
    kMergeRemoveDisconnectedCheck = 1202,
    kMergeSetAllButton = 1205,
    kMergeSetNoneButton = 1206,
    kMergeSplitGateCheck = 1224,
};

// One class row of the page: its label, its mode combo and model-list edit, and the class
// of the section it edits.
struct TMergeRow
{
    const char* label;
    int combo;
    int edit;
    TMergeClass mergeClass;
};

// The ten class rows, top to bottom.
inline constexpr std::array<TMergeRow, kMergeClassCount> kMergeRows = {{
    {"R :", 1180, 1190, kMergeClassR},
    {"L :", 1181, 1191, kMergeClassL},
    {"C :", 1182, 1192, kMergeClassC},
    {"B :", 1183, 1193, kMergeClassB},
    {"D :", 1184, 1194, kMergeClassD},
    {"J :", 1185, 1195, kMergeClassJ},
    {"Q :", 1187, 1197, kMergeClassQ},
    {"Z :", 1188, 1198, kMergeClassZ},
    {"Mp :", 1186, 1196, kMergeClassM},
    {"Ms :", 1203, 1204, kMergeClassS},
}};

// The items of every mode combo, in TMergeMode order: "None", "All", "Model".
std::vector<CStringU> gMergeModeNames();

// What the page's controls show. Class values are indexed by TMergeClass.
struct TMergePageValues
{
    std::array<int, kMergeClassCount> mode{};      // the selection of each class's combo
    std::array<CStringU, kMergeClassCount> list{}; // the text of each class's model edit
    int seriesMode = kMergeNone;                   // the selection of the series combo
    CStringU seriesList;                           // the text of the series model edit
    int findDiffering = 0;                         // find series MOSFETs that differ in order or values
    int splitGate = 0;                             // merge split-gate series MOSFETs
    int removeShorted = 0;
    int removeDisconnected = 0;
};

// Which controls the page enables.
struct TMergeEnables
{
    std::array<bool, kMergeClassCount> edit{}; // a class's model edit: its combo shows "Model"
    bool seriesEdit = false;                   // the series combo shows "Model"
    bool seriesBoxes = false;                  // the two series options: the series combo is not "None"
};

// The section shown by the page (on every activation). A class in "Model" mode shows its
// list; the other classes keep what their edits held. The two series options show
// unchecked while the series combo is "None".
void gLoadMergePage(const TSetupMergeDevices& section, TMergePageValues& values);

TMergeEnables gMergePageEnables(const TMergePageValues& values);

// A class's mode chosen: into the section with the class's list, which a mode other than
// "Model" empties; "Model" puts the focus on the class's edit. The document is modified.
TPageOutcome gOnMergeModeChosen(TSetupMergeDevices& section, TMergePageValues& values, TMergeClass mergeClass,
                                int mode);
// The series mode chosen: the same for the series combo, edit and list.
TPageOutcome gOnSeriesModeChosen(TSetupMergeDevices& section, TMergePageValues& values, int mode);

// The text a class's (or the series) model edit shows when it gains the focus: the
// section's list.
CStringU gMergeListOnFocus(const TSetupMergeDevices& section, TMergeClass mergeClass);
CStringU gSeriesListOnFocus(const TSetupMergeDevices& section);

// A class's (or the series) model edit lost the focus: when the text differs from the
// section's list other than in letter case, it is stored and the document is modified.
TPageOutcome gOnMergeListFocusLost(TSetupMergeDevices& section, TMergeClass mergeClass,
                                   const CStringU& typed);
TPageOutcome gOnSeriesListFocusLost(TSetupMergeDevices& section, const CStringU& typed);

// The check boxes clicked: each flips its value into the page and the section and modifies
// the document. Checking one of the two series options clears the other.
TPageOutcome gOnFindDifferingClicked(TSetupMergeDevices& section, TMergePageValues& values);
TPageOutcome gOnSplitGateClicked(TSetupMergeDevices& section, TMergePageValues& values);
TPageOutcome gOnRemoveShortedClicked(TSetupMergeDevices& section, TMergePageValues& values);
TPageOutcome gOnRemoveDisconnectedClicked(TSetupMergeDevices& section, TMergePageValues& values);

// "Set All" (kMergeAll) or "Set None" (kMergeNone): every class combo shows the mode and
// every class list is emptied, on the page and in the section; the series controls are left
// alone. The modes reach the section when the page is left. The document is modified when
// this changes a mode or empties a list, so that closing the setup asks before it is lost.
TPageOutcome gOnSetAllMergeModes(TSetupMergeDevices& section, TMergePageValues& values, int mode);

// Leaving the page (never refused): the modes, lists and flags the page shows into the
// section. The document is modified when a list in "Model" mode differs from the section's
// other than in letter case, as when its edit had lost the focus.
TPageOutcome gLeaveMergePage(TSetupMergeDevices& section, const TMergePageValues& values);
