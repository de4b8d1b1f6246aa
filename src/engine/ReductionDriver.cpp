// The reduction driver. See ReductionDriver.h.
#include "engine/ReductionDriver.h"

#include "context/EngineUi.h"
#include "context/FormatReport.h"
#include "context/ModelList.h"
#include "context/Output.h"
#include "context/RunState.h"
#include "engine/DeletedRecords.h"
#include "engine/DeviceReductions.h"
#include "engine/ParallelMerge.h"
#include "engine/ParasiticDevices.h"
#include "engine/ReductionSupport.h"
#include "engine/SeriesChainJoins.h"
#include "engine/SeriesChains.h"
#include "engine/SeriesMerge.h"
#include "engine/ShortedDevices.h"
#include "engine/SplitGateMerge.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "strings/Translate.h"

#include <string>

namespace
{

const char16_t kTextNodes[] = u"__$$Translatable$$_node(s)";
// The count field of every row.
const char* const kCountField = "%6ld";

// Calls the pass until a call changes nothing; whether any call changed something.
template <class TPass> bool gRepeatPass(TPass pass, TReductionCounters& counters)
{
    bool isAnyChanged = false;
    for (bool changed = true; changed;)
    {
        changed = false;
        pass(changed, counters);
        isAnyChanged = isAnyChanged || changed;
    }
    return isAnyChanged;
}

// What the sweeps carry from one to the next.
struct TSweeps
{
    ReductionCounts counts;
    // NOTE: a parallel pass that left no member unmerged with a warning merged every pair of
    // equal connectivity it met, so running it again changes and writes nothing, as long as
    // no other pass changed the model since: a parallel merge never changes what another
    // class's members connect to. Such a run is skipped; the record it would leave is the one
    // it found.
    bool isParallelSettled = false;
};

// One sweep of the five passes; whether any of them changed something.
bool gSweepPasses(TSweeps& sweeps)
{
    const EngineOptions& options = gEngineOptions;
    auto& c = sweeps.counts.categories;
    bool parasitic = false;
    bool shorted = false;
    bool parallel = false;
    gEliminateParasitics(parasitic, c[kCategoryParasitic]);
    if (options.removeShorted)
        gRemoveShortedDevices(shorted, c[kCategoryShorted]);
    const bool disconnected =
        options.removeDisconnected && gRepeatPass(gRemoveDisconnectedDevices, c[kCategoryDisconnected]);
    if (parasitic || shorted || disconnected)
        sweeps.isParallelSettled = false;
    if (!sweeps.isParallelSettled)
        sweeps.isParallelSettled = !gMergeParallelDevices(parallel, c[kCategoryParallel]);
    const bool series = gRepeatPass(gMergeSeriesDevices, c[kCategorySeries]);
    if (series)
        sweeps.isParallelSettled = false;
    return parallel || series || shorted || parasitic || disconnected;
}

bool gSideHasEliminations(const ReductionCounts& counts, NetlistSide side)
{
    for (const TReductionCounters& category : counts.categories)
    {
        for (std::int32_t value : category.sides[side])
        {
            if (value != 0)
                return true;
        }
    }
    return false;
}

// Whether the row's line comes after the others of its category.
// NOTE: the series lines name the stacked MOSFETs after the series merges of two-terminal
// devices.
bool gIsReportedLast(const DeviceReductionRec& row, int category)
{
    return category == kCategorySeries && row.series == kSeriesByMosfet;
}

// The elimination report of one side: its title, by category a line per non-zero counter in
// the order of the rows, the nodes.
void gReportEliminations(const ReductionCounts& counts, NetlistSide side)
{
    gRunLogLine(gFormat(gTranslateU(kTextEliminatedFrom), gRunFileOfSide(side).path));
    for (int category = 0; category < kReductionCategoryCount; ++category)
    {
        for (const bool isLast : {false, true})
        {
            for (const DeviceReductionRec& row : gDeviceReductions())
            {
                const char16_t* text = row.reportLines[category];
                if (text == nullptr || gIsReportedLast(row, category) != isLast)
                    continue;
                const std::int32_t value = counts.categories[category].At(side, row.counter);
                if (value == 0)
                    continue;
                std::string format = gTranslateU(text).GetRaw();
                const std::size_t place = format.find("%s");
                if (place != std::string::npos)
                    format.replace(place, 2, kCountField);
                gRunLogLine(gFormat(CStringU(format.c_str()), value));
            }
        }
    }
    std::int64_t nodes = 0;
    for (const TReductionCounters& category : counts.categories)
        nodes += category.At(side, kCountNodes);
    if (nodes != 0)
        gRunLogLine(gFormat(kCountField, static_cast<std::int32_t>(nodes)) + " " + gTranslateU(kTextNodes));
}

} // namespace

void gMergeDevices(bool& allEliminated)
{
    TSweeps sweeps;
    const ReductionCounts& counts = sweeps.counts;
    gRunLogLine(CStringU());
    gRunLogLine(gTranslateU(kTextMergingDevices));
    if (gCanWriteWindow())
        gSetCurrentProgress(0);
    while (gSweepPasses(sweeps))
        gRunContinueCheck();
    const bool layoutLost = gSideHasEliminations(counts, kSideLayout);
    const bool schematicLost = gSideHasEliminations(counts, kSideSchematic);
    if (!layoutLost && !schematicLost)
        gRunLogLine(gTranslateU(kTextEliminatedNothing));
    else
    {
        gDevicesMerged = true;
        if (layoutLost)
            gReportEliminations(counts, kSideLayout);
        if (schematicLost)
            gReportEliminations(counts, kSideSchematic);
    }
    allEliminated = gElementClasses == nullptr || gElementClasses->first == nullptr ||
                    gNodeClasses == nullptr || gNodeClasses->first == nullptr;
    gSetCurrentProgress(0);
}

namespace
{

// Builds the chains of one class: every chain end not yet deleted starts its chain.
void gMergeChainsOfClass(ClassRec* cls, std::array<std::int32_t, kSideCount>& merged,
                         std::array<std::int32_t, kSideCount>& eliminated)
{
    for (ElementRec* e = gFirstElement(cls); e != nullptr;)
    {
        ElementRec* following = e->next;
        NodeRec* link = nullptr;
        std::int32_t index = -1;
        if (!gElementDeleted(e) && gChainNextDevice(e, link, index))
        {
            const NetlistSide side = gElementSide(e);
            gMergeSeriesChain(e, merged[side], eliminated[side]);
        }
        e = following;
    }
    if (merged[kSideLayout] != 0 || merged[kSideSchematic] != 0)
        gPurgeDeletedElements(cls);
}

// The split-gate merge of every class with members; whether it merged anything. Adds to the
// running totals of both sides.
bool gMergeAllSplitGateChains(std::array<std::int32_t, kSideCount>& splitGates)
{
    const std::array<std::int32_t, kSideCount> before = splitGates;
    for (ClassRec* cls = gElementClasses != nullptr ? gElementClasses->first : nullptr; cls != nullptr;
         cls = cls->next)
    {
        if (cls->members != nullptr)
            gMergeSplitGateChains(cls, splitGates[kSideLayout], splitGates[kSideSchematic]);
    }
    return splitGates != before;
}

// Frees the emptied classes of both lists and both work lists.
void gSweepAfterChains()
{
    for (int kind : {kNodeClasses, kElementClasses})
        gSweepEmptiedClasses(kind);
    gFreeWorkList(kNodeClasses);
    gFreeWorkList(kElementClasses);
}

} // namespace

bool gIsSeriesMergeMosfet(const ClassRec* cls)
{
    return cls != nullptr && gClassLetter(cls) == 'M' &&
           gIsModelInList(gClassName(cls), gEngineOptions.seriesModels);
}

void gMergeSeriesMosfets()
{
    gRunLogLine(CStringU());
    gRunLogLine(gTranslateU(kTextMergingSeriesMosfets));
    gSetCurrentProgress(0);
    std::array<std::int32_t, kSideCount> merged{};
    std::array<std::int32_t, kSideCount> eliminated{};
    for (ClassRec* cls = gElementClasses != nullptr ? gElementClasses->first : nullptr; cls != nullptr;
         cls = cls->next)
    {
        if (gIsSeriesMergeMosfet(cls))
            gMergeChainsOfClass(cls, merged, eliminated);
    }
    std::array<std::int32_t, kSideCount> splitGates{};
    // NOTE: merging split gates takes pins off the ends of the chains it merges, so a merged
    // chain may then continue its stack through a node of two pins; joining such stacks may in
    // turn leave chains side by side. The two steps take turns while each changes something,
    // so that a stack ends as one chain element however much of it the netlist draws twice.
    // Without a split-gate merge no chain can be joined: the chains were built as long as
    // their links allow.
    if (gEngineOptions.mergeSplitGates)
    {
        while (gMergeAllSplitGateChains(splitGates) && gJoinSeriesChains(merged, eliminated))
            gRunContinueCheck();
    }
    gPurgeDeletedNodes();
    gSweepAfterChains();
    if (merged[kSideLayout] != 0 || merged[kSideSchematic] != 0)
        gSeriesMosfetsMerged = true;
    for (int side = 0; side < kSideCount; ++side)
        gRunLogLine(gFormat(gTranslateU(kTextMergedSeriesMosfets),
                            gRunFileOfSide(static_cast<NetlistSide>(side)).path, merged[side],
                            eliminated[side]));
    for (int side = 0; side < kSideCount; ++side)
    {
        if (splitGates[side] != 0)
            gRunLogLine(gFormat(gTranslateU(kTextMergedSplitGates),
                                gRunFileOfSide(static_cast<NetlistSide>(side)).path, splitGates[side]));
    }
}
