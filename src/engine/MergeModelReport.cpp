// The merge model-list report. See MergeModelReport.h.
#include "engine/MergeModelReport.h"

#include "context/FormatReport.h"
#include "context/ModelList.h"
#include "context/RunState.h"
#include "engine/DeviceReductions.h"
#include "model/ClassList.h"
#include "strings/AsciiChars.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "strings/Utf8Iter.h"
#include "strings/Utf8Search.h"
#include "util/TableChecks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const char16_t kTextNoSoftModel[] = u"__$$Translatable$$_No soft connection model found:";
// The title of each -m list's warning, in report order; the class names a hint proposes
// are those of the letter whose merge reads the list.
struct TMergeListTitle
{
    int list;              // MergeModelList
    const char16_t* title; // the warning's text before the name
};
constexpr TMergeListTitle kMergeListTitles[] = {
    {kMergeResistors, u"__$$Translatable$$_No resistor model found to merge:"},
    {kMergeInductors, u"__$$Translatable$$_No inductor model found to merge:"},
    {kMergeCapacitors, u"__$$Translatable$$_No capacitor model found to merge:"},
    {kMergeMosfets, u"__$$Translatable$$_No parallel MOSFET model found to merge:"},
    {kMergeSeriesMosfets, u"__$$Translatable$$_No stacked MOSFET model found to merge:"},
    {kMergeDiodes, u"__$$Translatable$$_No diode model found to merge:"},
    {kMergeBjts, u"__$$Translatable$$_No BJT model found to merge:"},
    {kMergeGaAsFets, u"__$$Translatable$$_No GaAsFET model found to merge:"},
    {kMergeMesfets, u"__$$Translatable$$_No MESFET model found to merge:"},
    {kMergeJfets, u"__$$Translatable$$_No JFET model found to merge:"},
};
// Every -m list has its title, once: a list without one would never be reported.
static_assert(gHasEachKeyOnce(kMergeListTitles, &TMergeListTitle::list, kMergeModelListCount));
const char16_t kTextNoOpenModel[] = u"__$$Translatable$$_No open parasitic model found:";
const char16_t kTextNoShortedModel[] = u"__$$Translatable$$_No shorted parasitic model found:";
const char16_t kTextNoSeriesModel[] = u"__$$Translatable$$_No series merge MOSFET model found:";
const char16_t kTextNoSymmetricFet[] = u"__$$Translatable$$_No symmetric FET model exceptions found:";
const char16_t kTextNoSymmetricBjt[] = u"__$$Translatable$$_No symmetric BJT model exceptions found:";
const char16_t kTextNoPolarizedR[] = u"__$$Translatable$$_No polarized R model exceptions found:";
const char16_t kTextNoPolarizedC[] = u"__$$Translatable$$_No polarized C model exceptions found:";
const char16_t kTextNoPolarizedL[] = u"__$$Translatable$$_No polarized L model exceptions found:";

const char16_t kTextListForm[] = u"__$$Translatable$$_A model list names element classes between slashes: "
                                 u"write %s";
const char16_t kTextListFormExample[] =
    u"__$$Translatable$$_A model list names element classes between slashes, each the device letter, '_' and "
    u"the model name, such as /M_nch/";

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

// Whether the class name is the name, or a device letter, '_' and the name, or 'X' and the
// name (a subcircuit used as a device); of deviceLetter only, when it is not 0.
bool gIsClassOfModel(const char* className, const CStringU& name, char deviceLetter)
{
    const char letter = gAsciiToUpper(className[0]);
    if (deviceLetter != 0 && letter != deviceLetter)
        return false;
    if (gUtf8CompareNoCase(className, name.GetUtf8()) == 0)
        return true;
    if (letter == '\0')
        return false;
    if (className[1] == '_' && gUtf8CompareNoCase(className + 2, name.GetUtf8()) == 0)
        return true;
    return deviceLetter == 0 && letter == 'X' && gUtf8CompareNoCase(className + 1, name.GetUtf8()) == 0;
}

// The classes the name stands for as a model name, "/"-joined between slashes in class-list
// order: the list that would take them; empty when the netlists hold none.
CStringU gClassesOfModel(const CStringU& name, char deviceLetter)
{
    std::vector<std::string> classes;
    for (const ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
    {
        const char* className = gClassName(cls);
        if (className != nullptr && gIsClassOfModel(className, name, deviceLetter) &&
            std::find(classes.begin(), classes.end(), className) == classes.end())
            classes.emplace_back(className);
    }
    if (classes.empty())
        return CStringU();
    std::string list = "/";
    for (const std::string& className : classes)
        list += className + "/";
    return CStringU::FromRaw(list);
}

// The warning's second line for a listed name that takes nothing: the list that would take
// the classes of that model, else, for a name not written between slashes, the general
// form; empty for a name written as it should be that the netlists just do not hold.
CStringU gListFormHint(const CStringU& name, const CStringU& list, char deviceLetter)
{
    const CStringU classes = gClassesOfModel(name, deviceLetter);
    if (!classes.IsEmpty())
        return gFormat(gTranslateU(kTextListForm), classes);
    if (!gIsModelInList(name.GetUtf8(), list.GetRaw()))
        return gTranslateU(kTextListFormExample);
    return CStringU();
}

void gReportList(const CStringA& list, const char16_t* title, char deviceLetter = 0)
{
    gReportMissingModels(CStringU::FromRaw(list), gTranslateU(title), deviceLetter);
}

void gReportExceptions(const CStringW& list, const char16_t* title)
{
    gReportMissingExceptions(CStringU(list), gTranslateU(title));
}

// Each name of the list between delimiters, in order; nothing for an empty list or ALL.
template <class TVisit> void gForEachListedName(const CStringU& list, const char* delimiters, TVisit visit)
{
    if (list.IsEmpty() || gUtf8CompareNoCase(list.GetUtf8(), "ALL") == 0)
        return;
    const TCharSet separators{CStringU(delimiters)};
    TUtf8Iter cursor = gBegin(&list);
    for (CStringU name = gUtf8Tokenize(list, separators, &cursor); !name.IsEmpty();
         name = gUtf8Tokenize(list, separators, &cursor))
    {
        if (gElementClasses == nullptr)
            gReportCorruptedDatabase();
        visit(name);
    }
}

} // namespace

void gReportMissingModels(const CStringU& list, const CStringU& title, char deviceLetter)
{
    gForEachListedName(list, "/",
                       [&](const CStringU& name)
                       {
                           // NOTE: a name the list does not hold between slashes ("-mr R",
                           // "-u R_metal") is passed over by every pass that asks the list,
                           // just like a name of no class.
                           if (gIsElementClassName(name) && gIsModelInList(name.GetUtf8(), list.GetRaw()))
                               return;
                           const CStringU hint = gListFormHint(name, list, deviceLetter);
                           if (hint.IsEmpty())
                               gFormatWarning("%s %s", title, name);
                           else
                               gFormatWarning("%s %s\n%s", title, name, hint);
                       });
}

void gReportMissingExceptions(const CStringU& list, const CStringU& title)
{
    // NOTE: the element reader splits these lists at blanks, ';' and '/' and compares each
    // name with the class name; the report judges them by the same rule.
    gForEachListedName(list, " ;/",
                       [&](const CStringU& name)
                       {
                           if (!gIsElementClassName(name))
                               gFormatWarning("%s %s", title, name);
                       });
}

void gReportMergeModels()
{
    const EngineOptions& o = gEngineOptions;
    gReportList(o.softModels, kTextNoSoftModel);
    for (const TMergeListTitle& merge : kMergeListTitles)
        gReportList(o.mergeModels[merge.list], merge.title, gLetterMergedBy(merge.list));
    gReportList(o.removeModels, kTextNoOpenModel);
    gReportList(o.shortModels, kTextNoShortedModel);
    gReportList(o.seriesModels, kTextNoSeriesModel, 'M');
    gReportExceptions(o.polarizedFets, kTextNoSymmetricFet);
    gReportExceptions(o.polarizedBjts, kTextNoSymmetricBjt);
    gReportExceptions(o.polarizedResistors, kTextNoPolarizedR);
    gReportExceptions(o.polarizedCapacitors, kTextNoPolarizedC);
    gReportExceptions(o.polarizedInductors, kTextNoPolarizedL);
}
