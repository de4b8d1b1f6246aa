// The Device Parameters page's check boxes, tolerance edits and leave.
#include "setupui/DeviceParamsPageRules.h"

#include "setupui/PageNumbers.h"
#include "strings/Format.h"
#include "strings/Translate.h"

namespace
{

// Turns box clicks, tolerance edits and the leave of the page into changes of the page's own copy,
// and only on the leave into changes of the section. Each handler answers with a TPageOutcome that
// says whether the document changed, what an edit should show and whether the step is refused. A
// pointer to member picks the tolerance of a group, so the same code serves both groups, on the
// page's copy and on the section alike. A refused text is never stored, so the last good tolerance
// can be put back into the edit.
constexpr char16_t kIllegalRangeText[] =
    u"__$$Translatable$$_Illegal value entered.\n\nPlease enter value between %.2f and %.2f";
constexpr char16_t kEnterRangeText[] = u"__$$Translatable$$_Please enter value between %.2f and %.2f";

// The format must take two floating-point values, the lower bound first; translations have to keep
// both placeholders in that order.
CStringU gRangeMessage(const char16_t* format)
{
    return gFormat(gTranslateU(format), 0.0, kMaxTolerance);
}

double TSetupDeviceParams::*gToleranceOf(TToleranceGroup group)
{
    return group == kValueTolerance ? &TSetupDeviceParams::valueTolerance
                                    : &TSetupDeviceParams::geometricTolerance;
}

// The page's tolerance shown again in its edit, with the focus on it.
TPageOutcome gRestored(const TSetupDeviceParams& page, TToleranceGroup group, const char16_t* format,
                       TPageMessageIcon icon)
{
    // The text put back comes from the page's copy, so a caller must refuse before it assigns
    // anything to that tolerance.
    return gRefusedOutcome(gRangeMessage(format), icon, gToleranceEdit(group),
                           gFormatTolerance(page.*gToleranceOf(group)));
}

// The check of one tolerance in use when the page is left.
TPageOutcome gLeaveTolerance(TSetupDeviceParams& page, TSetupDeviceParams& section, TToleranceGroup group,
                             const CStringU& text)
{
    // Tested before the text is read, so that an empty edit gets the plain request and not the
    // "illegal value" message.
    if (text.IsEmpty())
        return gRestored(page, group, kEnterRangeText, kPageIconExclamation);
    const std::optional<double> value = gReadTolerance(text);
    if (!value)
        return gRestored(page, group, kIllegalRangeText, kPageIconExclamation);
    TPageOutcome outcome;
    double TSetupDeviceParams::*tolerance = gToleranceOf(group);
    page.*tolerance = *value;
    // A NaN in the section counts as different.
    if (!(*value == section.*tolerance))
    {
        // The comparison is exact: with 2.0 in the section, a text read as 2.5 is stored and marks
        // the document, while one read as 2.0 leaves both alone.
        outcome.isModified = true;
        section.*tolerance = *value;
    }
    return outcome;
}

} // namespace

// The group column must agree with what gAnyElementValueCheck and gAnyGeometricCheck count, since
// gIsToleranceInUse asks those and not this table.
const std::array<TParameterBox, 8> kParameterBoxes = {{
    {kParamsElementValuesCheck, &TSetupDeviceParams::elementValues, kValueTolerance},
    {kParamsLengthWidthCheck, &TSetupDeviceParams::mosLengthWidth, kGeometricTolerance},
    {kParamsAreaPerimeterCheck, &TSetupDeviceParams::mosAreaPerimeter, kGeometricTolerance},
    {kParamsSquaresCheck, &TSetupDeviceParams::mosSquares, kGeometricTolerance},
    {kParamsDeviceAreasCheck, &TSetupDeviceParams::deviceAreas, kGeometricTolerance},
    {kParamsLineImpedanceCheck, &TSetupDeviceParams::lineImpedance, kValueTolerance},
    {kParamsLineDelayCheck, &TSetupDeviceParams::lineDelay, kValueTolerance},
    {kParamsSubcircuitCheck, &TSetupDeviceParams::subcircuitParams, kValueTolerance},
}};

int gToleranceEdit(TToleranceGroup group)
{
    return group == kValueTolerance ? kParamsValueToleranceEdit : kParamsGeometricToleranceEdit;
}

bool gIsToleranceInUse(const TSetupDeviceParams& page, TToleranceGroup group)
{
    return group == kValueTolerance ? gAnyElementValueCheck(page) != 0 : gAnyGeometricCheck(page) != 0;
}

CStringU gToleranceText(const TSetupDeviceParams& page, TToleranceGroup group)
{
    return gIsToleranceInUse(page, group) ? gFormatTolerance(page.*gToleranceOf(group)) : CStringU();
}

TPageOutcome gOnParameterBoxClicked(TSetupDeviceParams& page, int checkBox, const CStringU& editText)
{
    TPageOutcome outcome;
    for (const TParameterBox& box : kParameterBoxes)
    {
        if (box.checkBox != checkBox)
            continue;
        gToggleFlag(page.*box.flag);
        outcome.isModified = true;
        // Asked after the flip, so the clicked box counts in its new state. Unchecking the last
        // box of a group empties the edit; checking a second box while the edit holds "5.000"
        // takes neither branch and leaves the text as it is.
        if (!gIsToleranceInUse(page, box.group))
        {
            outcome.setsControlText = true; // emptied; the page disables the edit
        }
        else if (editText.IsEmpty())
        {
            outcome.setsControlText = true;
            outcome.controlText = gFormatTolerance(page.*gToleranceOf(box.group));
        }
    }
    return outcome;
}

TPageOutcome gOnToleranceFocusLost(TSetupDeviceParams& page, TToleranceGroup group, const CStringU& text)
{
    const std::optional<double> value = gReadTolerance(text);
    if (!value)
        return gRestored(page, group, kIllegalRangeText, kPageIconNone);
    page.*gToleranceOf(group) = *value;
    // The document is not marked here: gLeaveTolerance compares the value with the section later
    // and reports the change then.
    return TPageOutcome();
}

TPageOutcome gLeaveDeviceParamsPage(TSetupDeviceParams& page, TSetupDeviceParams* section,
                                    const CStringU& valueText, const CStringU& geometricText)
{
    if (!section)
        return gSilentRefusal();
    // The flags are copied before the tolerances are checked, so they reach the section even when
    // the leave is then refused. Their change was already reported by gOnParameterBoxClicked.
    for (const TParameterBox& box : kParameterBoxes)
        section->*box.flag = page.*box.flag;
    TPageOutcome outcome;
    // A tolerance not in use is skipped: its text is not read and the section keeps its old value.
    if (gIsToleranceInUse(page, kValueTolerance))
    {
        outcome = gLeaveTolerance(page, *section, kValueTolerance, valueText);
        if (!outcome.isAccepted)
            return outcome;
    }
    if (gIsToleranceInUse(page, kGeometricTolerance))
    {
        TPageOutcome geometric = gLeaveTolerance(page, *section, kGeometricTolerance, geometricText);
        // The element-value tolerance may already be stored by now. If it went from 5 to 6 and the
        // geometric text is refused, the refusal must still report the document as modified.
        geometric.isModified = geometric.isModified || outcome.isModified;
        return geometric;
    }
    return outcome;
}
