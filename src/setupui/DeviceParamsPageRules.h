// The rules of the Device Parameters page: the eight groups of device parameters that must
// match between the netlists, and the two largest deviations allowed, in percent, one for
// element values and one for geometric values (the device-parameters section).
//
// The page keeps its own copy of the section (TSetupDeviceParams); the view fills it when a
// setup is opened and copies it back before a run or a save, and the page copies it back
// whenever it is left. A tolerance is in use, shown and checked only while a check box of
// its group is checked; in use it must be a plain decimal from 0 to 100, or the page cannot
// be left (and a run or a save started from it does not go on).
#pragma once

#include "setup/Setup.h"
#include "setupui/PageCommon.h"

#include <array>

// Control ids of the page that its rules name.
enum TDeviceParamsControl : int
{
    kParamsValueToleranceEdit = 1034,
    kParamsGeometricToleranceEdit = 1035,
    kParamsElementValuesCheck = 1083,
    kParamsLengthWidthCheck = 1084,
    kParamsAreaPerimeterCheck = 1085,
    kParamsSquaresCheck = 1086,
    kParamsDeviceAreasCheck = 1087,
    kParamsLineImpedanceCheck = 1088,
    kParamsLineDelayCheck = 1089,
    kParamsSubcircuitCheck = 1090,
};

// The two tolerances, each with its group of check boxes.
enum TToleranceGroup : int
{
    kValueTolerance = 0,     // R, C and L values, transmission lines, X parameters
    kGeometricTolerance = 1, // MOSFET lengths, widths, areas, perimeters and squares; device areas
};

// A check box of the page: the section flag it edits and the tolerance that applies.
struct TParameterBox
{
    int checkBox;
    int TSetupDeviceParams::*flag;
    TToleranceGroup group;
};

// The eight check boxes, in control id order.
extern const std::array<TParameterBox, 8> kParameterBoxes;

// The edit of a tolerance.
int gToleranceEdit(TToleranceGroup group);

// True when a check box of the group is checked: the tolerance's edit is enabled and shown.
bool gIsToleranceInUse(const TSetupDeviceParams& page, TToleranceGroup group);
// What a tolerance's edit shows: the tolerance with three decimals while it is in use, else
// nothing.
CStringU gToleranceText(const TSetupDeviceParams& page, TToleranceGroup group);

// A check box clicked, with the text of its group's edit: the flag flips and the document is
// modified. A group left without a checked box empties its edit (the page's tolerance stays);
// a box checked into an empty edit shows the page's tolerance.
TPageOutcome gOnParameterBoxClicked(TSetupDeviceParams& page, int checkBox, const CStringU& editText);

// A tolerance's edit lost the focus: an accepted text becomes the page's tolerance (the
// section takes it when the page is left); anything else is refused with the range message,
// and the edit shows the page's tolerance again.
TPageOutcome gOnToleranceFocusLost(TSetupDeviceParams& page, TToleranceGroup group, const CStringU& text);

// Leaving the page: the eight flags into the section, then each tolerance in use checked
// (the element-value one first) and stored; the document is modified when a stored
// tolerance changes. An empty or refused tolerance refuses the leave with its message, its
// edit showing the page's tolerance again. Refused without a section.
TPageOutcome gLeaveDeviceParamsPage(TSetupDeviceParams& page, TSetupDeviceParams* section,
                                    const CStringU& valueText, const CStringU& geometricText);
