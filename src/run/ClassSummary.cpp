// The class summary. The report mode follows from the result flags: fragmentation when a
// class cannot match, else series order when chains differ in order, else automorphism;
// each mode lists and counts its own kind of class, and fragmentation also the chains that
// differ in order.
#include "run/ClassSummary.h"

#include "context/EngineUi.h"
#include "context/Output.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "run/ListingHooks.h"
#include "run/ReportCounts.h"
#include "run/ResultFields.h"
#include "run/RunBanners.h"
#include "strings/Format.h"
#include "strings/Translate.h"

#include <cstdint>

namespace
{

// The arguments go in as perfect count, plural ending, possible number, so a translation has to
// keep its placeholders matched to that order.
const char16_t kTextElementsOutOf[] =
    u"__$$Translatable$$_%ld perfectly matched element class%s (out of a possible %ld).";
const char16_t kTextElementsPerfect[] = u"__$$Translatable$$_%ld perfectly matched element class%s.";
// The plural is written into the text as "(s)", so this line takes the count alone and does not go
// through gLogCountLine, which also passes an ending.
const char16_t kTextSeriesDiffer[] = u"__$$Translatable$$_%ld series MOSFET(s) that differ in order.";
const char16_t kTextAutomorphicElements[] = u"__$$Translatable$$_%ld automorphic element class%s.";
const char16_t kTextFragmentedElements[] = u"__$$Translatable$$_%ld fragmented element class%s.";
const char16_t kTextNodesOutOf[] =
    u"__$$Translatable$$_%ld perfectly matched node class%s (out of a possible %ld).";
const char16_t kTextNodesPerfect[] = u"__$$Translatable$$_%ld perfectly matched node class%s.";
const char16_t kTextAutomorphicNodes[] = u"__$$Translatable$$_%ld automorphic node class%s.";
const char16_t kTextFragmentedNodes[] = u"__$$Translatable$$_%ld fragmented node class%s.";

// Notes are whole sentences in a singular and a plural form, picked by whether the count is 1, and
// take no ending from gPlural.
const char16_t kNoteAutomorphicElement[] = u"__$$Translatable$$_Automorphic element class.";
const char16_t kNoteAutomorphicElements[] = u"__$$Translatable$$_Automorphic element classes.";
const char16_t kNoteFragmentedElement[] = u"__$$Translatable$$_Fragmented element class.";
const char16_t kNoteFragmentedElements[] = u"__$$Translatable$$_Fragmented element classes.";
const char16_t kNoteAutomorphicNode[] = u"__$$Translatable$$_Automorphic node class.";
const char16_t kNoteAutomorphicNodes[] = u"__$$Translatable$$_Automorphic node classes.";
const char16_t kNoteFragmentedNode[] = u"__$$Translatable$$_Fragmented node class.";
const char16_t kNoteFragmentedNodes[] = u"__$$Translatable$$_Fragmented node classes.";
const char16_t kNoteUnresolvedNode[] = u"__$$Translatable$$_Fragmented or automorphic node class.";
const char16_t kNoteUnresolvedNodes[] = u"__$$Translatable$$_Fragmented or automorphic node classes.";
const char16_t kNoteFragmentedBoth[] = u"__$$Translatable$$_Fragmented node and element classes.";

const char* const kPluralSuffix = "es";
const char* const kUnknownModeText = "Internal error: unknown summary mode %d";

enum TSummaryMode
{
    kModeFragmentation,
    kModeSeriesOrder,
    kModeAutomorphism,
};

// The empty text for one, "es" for any other count (0 reads as "classes").
const char* gPlural(std::int32_t count)
{
    return count == 1 ? "" : kPluralSuffix;
}

// The format must take two arguments, the count and then the ending: 1 gives "1 automorphic
// element class.", 3 gives "3 automorphic element classes."
void gLogCountLine(const char16_t* format, std::int32_t count)
{
    gOutputMessage(kMaskRunLog, true, gFormat(gTranslateU(format), count, gPlural(count)));
}

// The count line of unmatched classes of one sort, when there are any, and the verdict they
// give in the Result and Note fields and the run's status.
void gLogUnmatchedCount(const char16_t* format, std::int32_t count, const char16_t* result,
                        const char16_t* noteOne, const char16_t* noteMany, int status)
{
    // A count of 0 leaves Result, Note and status as an earlier call set them. When several counts
    // are positive, the last call made decides, so the order of the calls in gReportClassSummary
    // matters.
    if (count <= 0)
        return;
    gLogCountLine(format, count);
    gSetResultText(result);
    gSetNoteText(count == 1 ? noteOne : noteMany);
    gSetRunStatus(status);
}

// The perfect-class line of a kind: with the possible number when the sides' counts agree.
void gLogPerfectLine(const char16_t* outOfFormat, const char16_t* plainFormat, std::int32_t perfect,
                     bool countsAgree, std::int32_t total)
{
    // The total is halved because it spans both sides: with 10 elements on each, a total of 20
    // prints as "out of a possible 10". With unequal sides half the total would describe neither,
    // so the number is left out.
    if (countsAgree)
        gOutputMessage(kMaskRunLog, true,
                       gFormat(gTranslateU(outOfFormat), perfect, gPlural(perfect), total / 2));
    else
        gLogCountLine(plainFormat, perfect);
}

// Compares definition by definition, not the sums: 3 resistors and 2 capacitors against 2 and 3
// differ, although both sides hold 5 elements.
bool gElementCountsDiffer()
{
    for (const TDefinitionCount& row : gCountElementsPerDefinition())
    {
        if (row.counts[kSideLayout] != row.counts[kSideSchematic])
            return true;
    }
    return false;
}

void gLogModeBanner(TSummaryMode mode)
{
    switch (mode)
    {
    case kModeFragmentation:
        gLogRunBanner(kBannerShortFormat, kTitleFragmentation, kMaskScreenFragmented | kMaskFileFragmented);
        break;
    case kModeSeriesOrder:
        gLogRunBanner(kBannerSeriesOrderFormat, kTitleSeriesOrder, kMaskScreenDetails | kMaskFileDetails);
        break;
    case kModeAutomorphism:
        gLogRunBanner(kBannerShortFormat, kTitleAutomorphism, kMaskScreenAutomorph | kMaskFileAutomorph);
        break;
    default:
        gReportInternalError(gFormat(kUnknownModeText, static_cast<int>(mode)));
    }
}

// The counts the listings return; those a mode does not list stay 0.
struct TSummaryCounts
{
    std::int32_t automorphicElements = 0; // A
    std::int32_t fragmentedElements = 0;  // F
    std::int32_t seriesOrder = 0;         // S
    std::int32_t automorphicNodes = 0;    // a
    std::int32_t fragmentedNodes = 0;     // f
};

// Lists the element classes first, then the node classes, and returns how many were found of each
// kind. Each half takes a single branch, so automorphicElements and fragmentedElements are never
// both positive, nor are the two node counts.
TSummaryCounts gListUnmatchedClasses(TSummaryMode mode, bool elementsPerfect, bool nodesPerfect)
{
    // Each mask joins the screen bit and the file bit of one category, the bits that the letters
    // of -v and -f switch on: -vF sets kMaskScreenFragmented, -fP sets kMaskFileSeriesOrder.
    constexpr int kFragmented = kMaskScreenFragmented | kMaskFileFragmented;
    constexpr int kSeriesOrder = kMaskScreenSeriesOrder | kMaskFileSeriesOrder;
    constexpr int kAutomorph = kMaskScreenAutomorph | kMaskFileAutomorph;

    TSummaryCounts counts;
    // Perfect elements take this branch in every mode, so fragmentedElements and seriesOrder stay
    // 0 when only the nodes are at fault.
    if (elementsPerfect || mode == kModeAutomorphism)
    {
        gLogElementReportHeading(kAutomorph);
        gReportClassesOrCount(kElementClasses, kClassReportAutomorphic, counts.automorphicElements);
    }
    else if (mode == kModeFragmentation)
    {
        // NOTE: a chain class matched in another gate order before some class fell apart is
        // not perfectly matched either; it is listed and counted after the fragmented ones,
        // so that every class missing from the perfect count is named.
        gLogElementReportHeading(gSwizzleFound ? kFragmented | kSeriesOrder : kFragmented);
        gReportClassesOrCount(kElementClasses, kClassReportFragmented, counts.fragmentedElements);
        if (gSwizzleFound)
            gReportClassesOrCount(kElementClasses, kClassReportSeriesOrder, counts.seriesOrder);
    }
    else
    {
        gLogElementReportHeading(kSeriesOrder);
        gReportClassesOrCount(kElementClasses, kClassReportSeriesOrder, counts.seriesOrder);
    }

    // Series order is a matter of elements only, so in that mode imperfect node classes are listed
    // as automorphic.
    if (!nodesPerfect)
    {
        if (mode == kModeFragmentation)
        {
            gLogNodeReportHeading(kFragmented);
            gReportClassesOrCount(kNodeClasses, kClassReportFragmented, counts.fragmentedNodes);
        }
        else
        {
            gLogNodeReportHeading(kAutomorph);
            gReportClassesOrCount(kNodeClasses, kClassReportAutomorphic, counts.automorphicNodes);
        }
    }
    return counts;
}

} // namespace

void gReportClassSummary(bool& summaryDone, bool second)
{
    gRunContinueCheck();
    const bool elementsPerfect = gAllClassesPerfect(kElementClasses);
    const bool nodesPerfect = gAllClassesPerfect(kNodeClasses);
    // This return leaves Result, Note and the run's status untouched; the verdict for a full match
    // is not set here.
    if (elementsPerfect && nodesPerfect)
    {
        summaryDone = true;
        return;
    }

    // The mode comes from the flags alone, not from the lists. With both flags set fragmentation
    // wins, and the listing adds the series-order classes; with neither, whatever is not perfect
    // counts as automorphic.
    const TSummaryMode mode = gClassMismatchFound ? kModeFragmentation
                              : gSwizzleFound     ? kModeSeriesOrder
                                                  : kModeAutomorphism;
    gLogModeBanner(mode);
    // The listings have to run before the summary lines, which print the counts they return.
    const TSummaryCounts counts = gListUnmatchedClasses(mode, elementsPerfect, nodesPerfect);
    const std::int32_t A = counts.automorphicElements;
    const std::int32_t F = counts.fragmentedElements;
    const std::int32_t a = counts.automorphicNodes;
    const std::int32_t f = counts.fragmentedNodes;

    gLogFramedBanner(kBannerIterationSummaryFormat, kTitleIterationSummary,
                     kMaskScreenDetails | kMaskFileDetails);

    gLogPerfectLine(kTextElementsOutOf, kTextElementsPerfect, gCountPerfectClasses(kElementClasses),
                    !gElementCountsDiffer(), gElementCount);
    // Chains that differ in order get a line but no verdict: with only seriesOrder positive,
    // Result, Note and status stay as they were and summaryDone becomes true.
    if (counts.seriesOrder > 0)
        gOutputMessage(kMaskRunLog, true, gFormat(gTranslateU(kTextSeriesDiffer), counts.seriesOrder));
    gLogUnmatchedCount(kTextAutomorphicElements, A, kTextMayBeEqual, kNoteAutomorphicElement,
                       kNoteAutomorphicElements, kStatusMayBeEqual);
    gLogUnmatchedCount(kTextFragmentedElements, F, kTextNotEqual, kNoteFragmentedElement,
                       kNoteFragmentedElements, kStatusNotEqual);

    const TNodeCounts nodes = gCountNodesByPins();
    gLogPerfectLine(kTextNodesOutOf, kTextNodesPerfect, gCountPerfectClasses(kNodeClasses),
                    nodes.connected[kSideLayout] == nodes.connected[kSideSchematic], gNodeCount);
    // This cannot soften a "not equal" from fragmented elements: F is counted only in
    // fragmentation mode, where imperfect nodes go into f and a stays 0.
    gLogUnmatchedCount(kTextAutomorphicNodes, a, kTextMayBeEqual, kNoteAutomorphicNode, kNoteAutomorphicNodes,
                       kStatusMayBeEqual);
    gLogUnmatchedCount(kTextFragmentedNodes, f, kTextNotEqual, kNoteFragmentedNode, kNoteFragmentedNodes,
                       kStatusNotEqual);

    if (A > 0 || F > 0 || a > 0 || f > 0)
    {
        gOutputMessage(kMaskRunLog, true, CStringU());
        gOutputMessage(kMaskRunLog, true, CStringU());
        // In the second summary, node classes still unmatched replace the verdict set just above.
        // One of a and f is always 0, so a + f is simply the count of the kind that was listed.
        if ((a > 0 || f > 0) && second)
        {
            gSetResultText(kTextMayBeEqual);
            gSetNoteText(a + f == 1 ? kNoteUnresolvedNode : kNoteUnresolvedNodes);
            gSetRunStatus(kStatusMayBeEqual);
        }
        // Comes last so that its note replaces the one naming only nodes or only elements; Result
        // and status are not changed.
        if (f > 0 && F > 0)
            gSetNoteText(kNoteFragmentedBoth);
    }
    // F = 2 with f = 1 gives true, a = 2 gives false: only automorphic classes keep the summary
    // open.
    summaryDone = A == 0 && a == 0;
}
