// The bad-class report: the listings of the given-up classes of both kinds and the summary.
#include "engine/BadClassReport.h"

#include "context/FormatReport.h"
#include "context/Output.h"
#include "engine/ClassListings.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "strings/Translate.h"

#include <cstdint>

namespace
{

// Mask of the report's headings, class lines and separators.
constexpr int kMaskBadClasses = kMaskListFragmented;

// The fanout of a node class: its first member's pin count, -1 without members.
std::int32_t gClassFanout(const ClassRec* cls)
{
    const NodeRec* first = gFirstNode(cls);
    return first != nullptr ? gNodePinCount(first) : -1;
}

// One line of the summary: the count right-aligned in six places, then the text.
void gWriteSummaryLine(const char16_t* text, std::int32_t count)
{
    gFormatOutput(kMaskRunLog, true, gFormat(gTranslateU(text), "%6ld"), count);
}

// Lists the bad classes of the kind in list order; returns how many there were.
std::int32_t gListBadClasses(int kind)
{
    std::int32_t number = 0;
    for (ClassRec* cls = gClassList(kind)->first; cls != nullptr; cls = cls->next)
    {
        if (!gIsClassBad(cls))
            continue;
        if (++number == 1)
            gOutputMessage(
                kMaskBadClasses, true,
                gTranslateU(kind == kElementClasses ? kBadElementClassesHeading : kBadNodeClassesHeading));
        if (kind == kElementClasses)
            gFormatOutput(kMaskBadClasses, true, gFormat(gTranslateU(kBadElementClassText), "%ld"),
                          cls->memberCount);
        else
        {
            const std::int32_t fanout = gClassFanout(cls);
            for (const NodeRec* node = gFirstNode(cls); node != nullptr; node = node->next)
            {
                if (gNodePinCount(node) != fanout)
                    gOutputMessage(kMaskRunLog, true, gTranslateU(kFanoutMismatchText));
            }
            gFormatOutput(kMaskBadClasses, true, gFormat(gTranslateU(kBadNodeClassText), "%ld", "%ld"),
                          cls->memberCount, fanout);
        }
        gListClassMembers(kind, cls, kMaskBadClasses, number);
        gOutputMessage(kMaskBadClasses, true, kListingSeparator);
    }
    return number;
}

} // namespace

void gReportBadClasses(bool& goOn, const std::function<bool()>& askContinue)
{
    goOn = true;
    if (gElementClasses == nullptr || gNodeClasses == nullptr)
        gReportCorruptedDatabase();
    const std::int32_t badElements = gListBadClasses(kElementClasses);
    const std::int32_t badNodes = gListBadClasses(kNodeClasses);
    if (badElements == 0 && badNodes == 0)
        return;
    gOutputMessage(kMaskRunLog, true, CStringU());
    gOutputMessage(kMaskRunLog, true, gTranslateU(kBadClassSummaryTitle));
    gWriteSummaryLine(kBadSummaryPerfectElements, gCountPerfectClasses(kElementClasses));
    if (badElements > 0)
        gWriteSummaryLine(kBadSummaryFragmentedElements, badElements);
    gWriteSummaryLine(kBadSummaryPerfectNodes, gCountPerfectClasses(kNodeClasses));
    if (badNodes > 0)
        gWriteSummaryLine(kBadSummaryFragmentedNodes, badNodes);
    gOutputMessage(kMaskRunLog, true, CStringU());
    if (askContinue && !askContinue())
        goOn = false;
}
