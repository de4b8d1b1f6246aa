// The Parasitics page's threshold and list rules over the page's values and the section.
#include "setupui/ParasiticsPageRules.h"

#include "setupui/PageNumbers.h"
#include "strings/Translate.h"

#include <cmath>

namespace
{

// Shared by the two refusals below, on leaving an edit and on leaving the page, which differ in
// the icon they pass.
constexpr char16_t kNotPositiveText[] =
    u"__$$Translatable$$_Illegal value entered.\n\nPlease enter positive value";

// A row holds pointers to members, not values, so the same row can address the page's copy and the
// section in turn.
struct TThresholdRow
{
    int TSetupParasitics::*enable;
    double TSetupParasitics::*value;
    int edit;
};

// Indexed directly by TParasiticThreshold, so the order must stay Rmin, Rmax, Cmax, Cmin. The
// control ids run Cmin before Cmax and are no guide to it.
const TThresholdRow kThresholds[] = {
    {&TSetupParasitics::rminEnable, &TSetupParasitics::rmin, kParasiticsRminEdit},
    {&TSetupParasitics::rmaxEnable, &TSetupParasitics::rmax, kParasiticsRmaxEdit},
    {&TSetupParasitics::cmaxEnable, &TSetupParasitics::cmax, kParasiticsCmaxEdit},
    {&TSetupParasitics::cminEnable, &TSetupParasitics::cmin, kParasiticsCminEdit},
};

struct TListRow
{
    int TSetupParasitics::*enable;
    CStringW TSetupParasitics::*list;
    int edit;
};

// Indexed directly by TParasiticList: the removed models are row 0, the shorted models row 1.
const TListRow kLists[] = {
    {&TSetupParasitics::removeModelsEnable, &TSetupParasitics::removeModels, kParasiticsRemoveModelsEdit},
    {&TSetupParasitics::shortModelsEnable, &TSetupParasitics::shortModels, kParasiticsShortModelsEdit},
};

// A NaN counts as a change, as it never equals anything.
bool gDiffers(double a, double b)
{
    return !(a == b);
}

} // namespace

int gThresholdEdit(TParasiticThreshold row)
{
    return kThresholds[row].edit;
}

int gParasiticListEdit(TParasiticList row)
{
    return kLists[row].edit;
}

CStringU gThresholdText(const TSetupParasitics& page, TParasiticThreshold row)
{
    const TThresholdRow& r = kThresholds[row];
    return page.*r.enable ? gFormatThreshold(page.*r.value) : CStringU();
}

CStringU gParasiticListText(const TSetupParasitics& page, TParasiticList row)
{
    const TListRow& r = kLists[row];
    return page.*r.enable ? CStringU(page.*r.list) : CStringU();
}

TPageOutcome gOnThresholdClicked(TSetupParasitics& page, TParasiticThreshold row, const CStringU& editText)
{
    const TThresholdRow& r = kThresholds[row];
    TPageOutcome outcome;
    outcome.isModified = true;
    gToggleFlag(page.*r.enable);
    // Tested after the flip, so it holds just for a row switched on. Text already in the edit
    // stays, and a row switched off leaves the edit alone.
    if (page.*r.enable && editText.IsEmpty())
    {
        outcome.setsControlText = true;
        outcome.controlText = gFormatThreshold(page.*r.value);
    }
    return outcome;
}

TPageOutcome gOnParasiticListClicked(TSetupParasitics& page, TParasiticList row)
{
    const TListRow& r = kLists[row];
    TPageOutcome outcome;
    outcome.isModified = true;
    gToggleFlag(page.*r.enable);
    // Set for both directions of the flip, unlike the threshold rows: whatever was in the edit
    // gives way to the page's list.
    outcome.setsControlText = true;
    outcome.controlText = CStringU(page.*r.list);
    return outcome;
}

TPageOutcome gOnThresholdFocusLost(TSetupParasitics& page, TParasiticThreshold row, const CStringU& text)
{
    const TThresholdRow& r = kThresholds[row];
    const double value = gReadThreshold(text);
    // Empty text reads as 0 and passes here, although leaving the page refuses it for an enabled
    // row. "1k" stores 1000; "-5" stores nothing and brings the old value back.
    if (!gIsAcceptedThreshold(value))
        return gRefusedOutcome(gTranslateU(kNotPositiveText), kPageIconNone, r.edit,
                               gFormatThreshold(page.*r.value));
    page.*r.value = value;
    return TPageOutcome();
}

TPageOutcome gOnParasiticListFocusLost(TSetupParasitics& page, TParasiticList row, const CStringU& typed)
{
    CStringW& list = page.*kLists[row].list;
    TPageOutcome outcome;
    if (gModelListChanged(list, typed))
    {
        // The list is assigned inside this branch alone, so retyping a name in other letter case
        // keeps the earlier spelling and does not mark the document.
        outcome.isModified = true;
        list = typed.ToWide();
    }
    return outcome;
}

TPageOutcome gLeaveParasiticsPage(TSetupParasitics& page, TSetupParasitics* section,
                                  const TParasiticsTexts& texts)
{
    if (!section)
        return gSilentRefusal();
    // The enables are stored before any check, so they stay in the section even when a threshold
    // below refuses the leave. They raise no modified flag here, as the click on a box has done
    // so.
    for (int TSetupParasitics::*enable :
         {&TSetupParasitics::rminEnable, &TSetupParasitics::rmaxEnable, &TSetupParasitics::cmaxEnable,
          &TSetupParasitics::cminEnable, &TSetupParasitics::shortModelsEnable,
          &TSetupParasitics::removeModelsEnable})
        section->*enable = page.*enable;

    TPageOutcome outcome;
    for (TParasiticList row : {kShortModelsList, kRemoveModelsList})
    {
        const TListRow& r = kLists[row];
        // A disabled row counts as the empty list, whatever its edit holds.
        CStringW text = page.*r.enable ? texts.lists[row].ToWide() : CStringW();
        // The comparison is exact, so a change of letter case counts here. Emptying a disabled
        // row's list does not mark the document.
        if (text != section->*r.list)
            outcome.isModified = outcome.isModified || page.*r.enable;
        page.*r.list = text;
        // The move comes last because the page needs its copy of the text first.
        section->*r.list = std::move(text);
    }
    for (TParasiticThreshold row : {kThresholdRmin, kThresholdRmax, kThresholdCmax, kThresholdCmin})
    {
        const TThresholdRow& r = kThresholds[row];
        // A disabled threshold is neither read nor checked, so bad text in its edit cannot hold
        // the page. Zeroing it does not mark the document.
        if (!(page.*r.enable))
        {
            page.*r.value = 0.0;
            section->*r.value = 0.0;
            continue;
        }
        const CStringU& text = texts.thresholds[row];
        const double value = gReadThreshold(text);
        // Emptiness needs its own test, since empty text reads as 0 and 0 is an accepted value.
        if (text.IsEmpty() || !gIsAcceptedThreshold(value))
        {
            TPageOutcome refusal = gRefusedOutcome(gTranslateU(kNotPositiveText), kPageIconExclamation,
                                                   r.edit, gFormatThreshold(page.*r.value));
            // Lists and earlier thresholds may already be in the section. With a new Rmin stored
            // and "-1" for Rmax, the refusal still reports the document as modified.
            refusal.isModified = outcome.isModified;
            return refusal;
        }
        page.*r.value = value;
        // Compared with the section rather than the page, whose value may already have been
        // updated when the edit lost the focus.
        if (gDiffers(value, section->*r.value))
        {
            outcome.isModified = true;
            section->*r.value = value;
        }
    }
    return outcome;
}
