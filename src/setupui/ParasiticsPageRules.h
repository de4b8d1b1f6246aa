// The rules of the Parasitics page: four thresholds below or above which resistors and
// capacitors are shorted out or removed, and two lists of models removed or shorted out by
// name, each row with its own enable (the parasitics section).
//
// The page works on the section itself: it shows the section on every activation, and
// stores what changed when it is left. A threshold is shown with "%#g" and read as an
// engineering number ("1k" is 1000); an enabled threshold must be a number of at least 0,
// otherwise the page says so and cannot be left (and a run or a save started from it does
// not go on).
#pragma once

#include "setup/Setup.h"
#include "setupui/PageCommon.h"

#include <array>

// Control ids of the page that its rules name.
enum TParasiticsControl : int
{
    kParasiticsRminEdit = 1190,
    kParasiticsRmaxEdit = 1191,
    kParasiticsCminEdit = 1192,
    kParasiticsCmaxEdit = 1193,
    kParasiticsRemoveModelsEdit = 1194,
    kParasiticsShortModelsEdit = 1195,
};

// The threshold rows, in the order the page checks them when it is left.
enum TParasiticThreshold : int
{
    kThresholdRmin = 0, // resistors at or below it are shorted out
    kThresholdRmax = 1, // resistors at or above it are removed
    kThresholdCmax = 2, // capacitors at or above it are shorted out
    kThresholdCmin = 3, // capacitors at or below it are removed
};

// The model-list rows.
enum TParasiticList : int
{
    kRemoveModelsList = 0,
    kShortModelsList = 1,
};

// The texts of the page's edits when it is left.
struct TParasiticsTexts
{
    std::array<CStringU, 4> thresholds; // TParasiticThreshold order
    std::array<CStringU, 2> lists;      // TParasiticList order
};

// The edit of a row.
int gThresholdEdit(TParasiticThreshold row);
int gParasiticListEdit(TParasiticList row);

// What a row's edit shows on activation: the threshold ("%#g") or the list when the row is
// enabled, else nothing.
CStringU gThresholdText(const TSetupParasitics& page, TParasiticThreshold row);
CStringU gParasiticListText(const TSetupParasitics& page, TParasiticList row);

// A threshold's box clicked: the enable flips and the document is modified; a row switched
// on with an empty edit shows its value.
TPageOutcome gOnThresholdClicked(TSetupParasitics& page, TParasiticThreshold row, const CStringU& editText);
// A model list's box clicked: the enable flips, the document is modified, and the edit shows
// the page's list.
TPageOutcome gOnParasiticListClicked(TSetupParasitics& page, TParasiticList row);

// A threshold's edit lost the focus: a negative (or infinite) number is refused with a
// message and the edit shows the page's value again; anything else becomes the page's value
// (a text that is no number, the empty text included, reads as 0).
TPageOutcome gOnThresholdFocusLost(TSetupParasitics& page, TParasiticThreshold row, const CStringU& text);
// A model list's edit lost the focus: the document is modified when the text differs from
// the page's list other than in letter case, and then the list takes it.
TPageOutcome gOnParasiticListFocusLost(TSetupParasitics& page, TParasiticList row, const CStringU& typed);

// Leaving the page: the six enables, then the lists, then the thresholds in row order into
// the section. An enabled threshold that is empty, negative or infinite refuses the leave
// with its message, its edit showing the page's value again; the thresholds after it are not
// stored. A disabled row stores 0, respectively the empty list. The document is modified
// when a list or threshold changes. Refused without a section.
TPageOutcome gLeaveParasiticsPage(TSetupParasitics& page, TSetupParasitics* section,
                                  const TParasiticsTexts& texts);
