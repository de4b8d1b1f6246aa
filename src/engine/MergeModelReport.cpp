// The merge model-list report. See MergeModelReport.h.
#include "engine/MergeModelReport.h"

#include "context/FormatReport.h"
#include "context/ModelList.h"
#include "context/RunState.h"
#include "model/ClassList.h"
#include "strings/Translate.h"
#include "strings/Utf8Iter.h"
#include "strings/Utf8Search.h"

namespace
{

const char16_t kTextNoSoftModel[] = u"__$$Translatable$$_No soft connection model found:";
const char16_t kTextNoResistorModel[] = u"__$$Translatable$$_No resistor model found to merge:";
const char16_t kTextNoInductorModel[] = u"__$$Translatable$$_No inductor model found to merge:";
const char16_t kTextNoCapacitorModel[] = u"__$$Translatable$$_No capacitor model found to merge:";
const char16_t kTextNoParallelMosModel[] = u"__$$Translatable$$_No parallel MOSFET model found to merge:";
const char16_t kTextNoStackedMosModel[] = u"__$$Translatable$$_No stacked MOSFET model found to merge:";
const char16_t kTextNoDiodeModel[] = u"__$$Translatable$$_No diode model found to merge:";
const char16_t kTextNoBjtModel[] = u"__$$Translatable$$_No BJT model found to merge:";
const char16_t kTextNoGaAsFetModel[] = u"__$$Translatable$$_No GaAsFET model found to merge:";
const char16_t kTextNoMesfetModel[] = u"__$$Translatable$$_No MESFET model found to merge:";
const char16_t kTextNoJfetModel[] = u"__$$Translatable$$_No JFET model found to merge:";
const char16_t kTextNoOpenModel[] = u"__$$Translatable$$_No open parasitic model found:";
const char16_t kTextNoShortedModel[] = u"__$$Translatable$$_No shorted parasitic model found:";
const char16_t kTextNoSeriesModel[] = u"__$$Translatable$$_No series merge MOSFET model found:";
const char16_t kTextNoSymmetricFet[] = u"__$$Translatable$$_No symmetric FET model exceptions found:";
const char16_t kTextNoSymmetricBjt[] = u"__$$Translatable$$_No symmetric BJT model exceptions found:";
const char16_t kTextNoPolarizedR[] = u"__$$Translatable$$_No polarized R model exceptions found:";
const char16_t kTextNoPolarizedC[] = u"__$$Translatable$$_No polarized C model exceptions found:";
const char16_t kTextNoPolarizedL[] = u"__$$Translatable$$_No polarized L model exceptions found:";

bool gIsElementClassName(const CStringU& name)
{
    for (const ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
    {
        const char* className = gClassName(cls);
        if (className != nullptr && gUtf8CompareNoCase(className, name.GetUtf8()) == 0)
            return true;
    }
    return false;
}

void gReportList(const CStringA& list, const char16_t* title)
{
    gReportMissingModels(CStringU::FromRaw(list), gTranslateU(title));
}

void gReportList(const CStringW& list, const char16_t* title)
{
    gReportMissingModels(CStringU(list), gTranslateU(title));
}

} // namespace

void gReportMissingModels(const CStringU& list, const CStringU& title)
{
    if (list.IsEmpty() || gUtf8CompareNoCase(list.GetUtf8(), "ALL") == 0)
        return;
    const TCharSet slash{CStringU("/")};
    TUtf8Iter cursor = gBegin(&list);
    for (CStringU name = gUtf8Tokenize(list, slash, &cursor); !name.IsEmpty();
         name = gUtf8Tokenize(list, slash, &cursor))
    {
        if (gElementClasses == nullptr)
            gReportCorruptedDatabase();
        // NOTE: a name the list does not hold between slashes ("-mr R", "-u R_metal") is
        // passed over by every pass that asks the list, just like a name of no class.
        if (!gIsElementClassName(name) || !gIsModelInList(name.GetUtf8(), list.GetRaw()))
            gFormatWarning("%s %s", title, name);
    }
}

void gReportMergeModels()
{
    const EngineOptions& o = gEngineOptions;
    gReportList(o.softModels, kTextNoSoftModel);
    gReportList(o.mergeModels[kMergeResistors], kTextNoResistorModel);
    gReportList(o.mergeModels[kMergeInductors], kTextNoInductorModel);
    gReportList(o.mergeModels[kMergeCapacitors], kTextNoCapacitorModel);
    gReportList(o.mergeModels[kMergeMosfets], kTextNoParallelMosModel);
    gReportList(o.mergeModels[kMergeSeriesMosfets], kTextNoStackedMosModel);
    gReportList(o.mergeModels[kMergeDiodes], kTextNoDiodeModel);
    gReportList(o.mergeModels[kMergeBjts], kTextNoBjtModel);
    gReportList(o.mergeModels[kMergeGaAsFets], kTextNoGaAsFetModel);
    gReportList(o.mergeModels[kMergeMesfets], kTextNoMesfetModel);
    gReportList(o.mergeModels[kMergeJfets], kTextNoJfetModel);
    gReportList(o.removeModels, kTextNoOpenModel);
    gReportList(o.shortModels, kTextNoShortedModel);
    gReportList(o.seriesModels, kTextNoSeriesModel);
    gReportList(o.polarizedFets, kTextNoSymmetricFet);
    gReportList(o.polarizedBjts, kTextNoSymmetricBjt);
    gReportList(o.polarizedResistors, kTextNoPolarizedR);
    gReportList(o.polarizedCapacitors, kTextNoPolarizedC);
    gReportList(o.polarizedInductors, kTextNoPolarizedL);
}
