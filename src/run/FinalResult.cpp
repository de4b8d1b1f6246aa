// The final result and the two one-line reports of the verdict.
#include "run/FinalResult.h"

#include "context/EngineUi.h"
#include "context/Output.h"
#include "context/OutputRouter.h"
#include "context/RunState.h"
#include "engine/PortPairs.h"
#include "model/ClassList.h"
#include "model/ElementDefs.h"
#include "run/ResultFields.h"
#include "run/RunBanners.h"
#include "strings/Translate.h"

namespace
{

const char16_t kTextAllDone[] = u"__$$Translatable$$_100% done.";
const char16_t kTextSeriesMergedLine[] = u"__$$Translatable$$_Note: Series MOSFETs have been merged.";
const char16_t kNoteSeriesMerged[] = u"__$$Translatable$$_Series MOSFETs have been merged.";
const char16_t kTextLengthsNotConsidered[] =
    u"__$$Translatable$$_Lengths and widths not considered during this process.";
const char16_t kTextDevicesMergedLine[] = u"__$$Translatable$$_Note: Devices have been merged.";
const char16_t kNoteDevicesMerged[] = u"__$$Translatable$$_Devices have been merged.";
const char16_t kTextBulkIgnoredLine[] =
    u"__$$Translatable$$_Note: All bulk/substrate nodes have been ignored.";
const char16_t kNoteBulkIgnored[] = u"__$$Translatable$$_All bulk/substrate nodes have been ignored";
const char16_t kTextElementFileLine[] = u"__$$Translatable$$_Note: Netlists only compared as far down as "
                                        u"specified in the element description file.";
const char16_t kNoteElementFile[] =
    u"__$$Translatable$$_Netlists compared as far down as specified in element file.";
const char16_t kTextSoftConnections[] = u"__$$Translatable$$_NOTE: Soft connections were found.";
const char16_t kTextUnconnectedCause[] =
    u"__$$Translatable$$_The automorphism is caused by unconnected devices.";
const char16_t kTextOtherwiseEqual[] = u"__$$Translatable$$_Otherwise circuits are equal.";

void gLogLine(const char16_t* text)
{
    gOutputMessage(kMaskRunLog, true, gTranslateU(text));
}

// A note line of the run log and its shorter text in the Note field.
void gLogNote(const char16_t* line, const char16_t* note)
{
    gLogLine(line);
    gSetNoteText(note);
}

// The verdict line in its colour and in the Result field.
void gLogVerdict(const char16_t* verdict, int colour)
{
    gSetMessageHighlight(colour);
    gLogLine(verdict);
    gSetResultText(verdict);
}

bool gIsVerdictStatus(int status)
{
    return status >= kStatusEqual && status <= kStatusNotEqual;
}

void gReportPerfectMatch()
{
    const EngineOptions& options = gEngineOptions;
    if (gSeriesMosfetsMerged)
    {
        gLogNote(kTextSeriesMergedLine, kNoteSeriesMerged);
        if (options.mosLengthWidthConsidered && !options.catchPermutedSeries)
            gOutputMessage(kMaskRunLog, true, CStringU("\t") + gTranslateU(kTextLengthsNotConsidered));
    }
    if (gDevicesMerged)
        gLogNote(kTextDevicesMergedLine, kNoteDevicesMerged);
    if (options.excludeBulk)
        gLogNote(kTextBulkIgnoredLine, kNoteBulkIgnored);
    if (gHaveCustomDefinitions())
        gLogNote(kTextElementFileLine, kNoteElementFile);

    if (gParamMismatchFound)
    {
        gLogVerdict(kTextTopologicallyEqual, kHighlightRed);
        gSetRunStatus(kStatusTopologicallyEqual);
    }
    else
    {
        gLogVerdict(kTextEqual, kHighlightGreen);
        gSetRunStatus(kStatusEqual);
    }
    if (gSoftConnectionFound)
        gLogVerdict(kTextSoftConnections, kHighlightRed);
}

} // namespace

void gReportFinalResult(bool postIteration)
{
    // NOTE: ports connected differently make a run not equal even when the topology matches
    // every class (the crossed ports matched with each other), and trial matching, whose
    // guesses might have resolved the rest, cannot change that.
    const bool portsDiffer = gDifferingPortCount() != 0;
    const bool allPerfect =
        !portsDiffer && gAllClassesPerfect(kElementClasses) && gAllClassesPerfect(kNodeClasses);
    if (gEngineOptions.granularity != 0 && gReportedPercent != 0 && gReportedPercent != 100)
        gLogLine(kTextAllDone);
    gLogFramedBanner(kBannerFinalResultFormat, kTitleFinalResult, kMaskRunLog);

    if (allPerfect)
        gReportPerfectMatch();
    else
    {
        const bool mayBeEqual = postIteration && !portsDiffer;
        gLogVerdict(mayBeEqual ? kTextMayBeEqual : kTextNotEqual,
                    mayBeEqual ? kHighlightCaution : kHighlightRed);
        // NOTE: the class summary sets the run's status of an undecided result; a run that
        // never reached it (a count mismatch, everything optimised away) or whose summary
        // found only chains that differ in order would otherwise leave it "running". Such a
        // run gets the status of the verdict it wrote, as does a run with ports connected
        // differently, whatever the summary said.
        if (portsDiffer || !gIsVerdictStatus(gRunStatus))
            gSetRunStatus(mayBeEqual ? kStatusMayBeEqual : kStatusNotEqual);
    }
}

void gReportUnconnectedAutomorphism()
{
    gRunContinueCheck();
    gOutputMessage(kMaskRunLog, true, CStringU());
    gLogLine(kTextUnconnectedCause);
    gLogLine(kTextOtherwiseEqual);
}

void gReportAllOptimizedAway()
{
    gLogLine(kTextOptimizedAway);
}
