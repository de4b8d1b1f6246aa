// The class listings.
#include "engine/ClassListings.h"

#include "context/EngineUi.h"
#include "context/FormatReport.h"
#include "context/Output.h"
#include "engine/ClassNames.h"
#include "engine/Classification.h"
#include "engine/NodeConnections.h"
#include "engine/Refinement.h"
#include "engine/SeriesOrderChecks.h"
#include "engine/StableSort.h"
#include "model/ClassList.h"
#include "model/Descriptions.h"
#include "model/FlatModel.h"
#include "strings/Translate.h"
#include "strings/Utf8Iter.h"

#include <vector>

namespace
{

// The titles come in a node and an element form, and gListClassesOfType picks by kind. The
// series-order title has one form, used whatever the kind is.
const char16_t kFragmentedNodesTitle[] = u"__$$Translatable$$_Fragmented class of nodes";
const char16_t kFragmentedElementsTitle[] = u"__$$Translatable$$_Fragmented class of elements";
const char16_t kSeriesOrderTitle[] = u"__$$Translatable$$_Series MOSFETs that differ in order";
const char16_t kAutomorphNodesTitle[] = u"__$$Translatable$$_Automorph class of nodes";
const char16_t kAutomorphElementsTitle[] = u"__$$Translatable$$_Automorph class of elements";
const char16_t kPerfectNodesTitle[] = u"__$$Translatable$$_Perfect class of nodes";
const char16_t kPerfectElementsTitle[] = u"__$$Translatable$$_Perfect class of elements";
const char16_t kElementsWord[] = u"__$$Translatable$$_element(s)";
const char16_t kNodesWord[] = u"__$$Translatable$$_node(s)";
// The singular and plural words from here on serve the fragmented listings, which choose a form
// for each netlist by its own count. The bracketed words above serve gListClassMembers, which
// prints one word for both netlists.
const char16_t kNodeWord[] = u"__$$Translatable$$_node";
const char16_t kNodesPluralWord[] = u"__$$Translatable$$_nodes";
const char16_t kElementWord[] = u"__$$Translatable$$_element";
const char16_t kElementsPluralWord[] = u"__$$Translatable$$_elements";
const char16_t kOnlyNodesText[] = u"__$$Translatable$$_Internal error: only nodes allowed here";
const char16_t kOnlyElementsText[] = u"__$$Translatable$$_Internal error: only elements allowed here";
const char16_t kUnknownReportTypeText[] = u"__$$Translatable$$_Internal error: unknown class report type %d";
const char* const kCountLineFormat = "%s: %d %s";
// Closing line of a group, with the layout count before the schematic count: paths a and b with 2
// and 1 members give "***** (a: 2; b: 1) *****" after five blanks.
const char* const kGroupLineFormat = "     ***** (%s: %d; %s: %d) *****";

const char* gPath(NetlistSide side)
{
    return gRunFileOfSide(side).path.c_str();
}

// The element order of the fragmented listings: class name without case, then parameters;
// each comparison advances the progress bar one step.
int gCompareElementOrder(const ElementRec* a, const ElementRec* b)
{
    gStepCurrentProgress();
    const int byName = gStricmp(gClassNameText(a->cls), gClassNameText(b->cls));
    // Parameters are compared only when the names tie. Among elements of equal name, one without a
    // parameter list sorts after one with a list, because gCompareElementParams returns 1 when
    // only the second has one.
    return byName != 0 ? byName : gCompareElementParams(a, b);
}

// Two elements of one group: equal class names without case and equal parameters.
bool gSameGroupElements(const ElementRec* a, const ElementRec* b)
{
    // Makes the same two tests as gCompareElementOrder but leaves the progress bar alone, so it
    // can be called in the grouping loops without adding steps to those of the sort.
    return gStricmp(gClassNameText(a->cls), gClassNameText(b->cls)) == 0 && gCompareElementParams(a, b) == 0;
}

// One node of a fragmented node listing with the elements of its pins, sorted.
struct TNodeRecord
{
    NodeRec* node;
    // One entry per pin that has an element, so an element that meets the node with two pins
    // stands here twice. The list must be sorted before two records are compared, since the
    // comparisons go position by position.
    std::vector<const ElementRec*> elements;
};

// Orders records lexicographically by their sorted elements. If one list is the beginning of the
// other, the shorter comes first: a node on A, B precedes a node on A, B, C. Only nodes with equal
// neighbourhoods are then ordered by netlist, which puts the layout members of a group ahead of
// its schematic members.
int gCompareNodeRecords(const TNodeRecord& a, const TNodeRecord& b)
{
    const std::size_t common = std::min(a.elements.size(), b.elements.size());
    for (std::size_t i = 0; i < common; ++i)
    {
        const int order = gCompareElementOrder(a.elements[i], b.elements[i]);
        if (order != 0)
            return order;
    }
    if (a.elements.size() != b.elements.size())
        return a.elements.size() < b.elements.size() ? -1 : 1;
    const bool aIsLayout = gNodeSide(a.node) == kSideLayout;
    const bool bIsLayout = gNodeSide(b.node) == kSideLayout;
    if (aIsLayout != bIsLayout)
        return aIsLayout ? -1 : 1;
    return 0;
}

// Decides whether two adjacent records belong to one group. The netlist is left out on purpose of
// the test, unlike in gCompareNodeRecords, because a group has to hold the members of both sides
// for its two counts to be compared.
bool gSameNeighbourhood(const TNodeRecord& a, const TNodeRecord& b)
{
    // Must come before the loop, which runs to the size of a and indexes b with the same i.
    if (a.elements.size() != b.elements.size())
        return false;
    for (std::size_t i = 0; i < a.elements.size(); ++i)
    {
        if (!gSameGroupElements(a.elements[i], b.elements[i]))
            return false;
    }
    return true;
}

// Ends a group with its count per netlist and a line holding one blank. It does not reset the
// counters: the caller does that before it numbers the next group.
void gCloseGroup(int layoutCount, int schematicCount)
{
    gFormatOutput(kMaskListFragmented, true, kGroupLineFormat, gPath(kSideLayout), layoutCount,
                  gPath(kSideSchematic), schematicCount);
    gOutputMessage(kMaskListFragmented, true, CStringU(" "));
}

// Writes two lines, layout first. The words are passed in already translated because the callers
// differ in how they choose them; a count of 3 with the word for "nodes" gives the path, then ": 3
// nodes".
void gWriteCountLines(std::int32_t layoutCount, std::int32_t schematicCount, const CStringU& layoutWord,
                      const CStringU& schematicWord, int mask)
{
    gFormatOutput(mask, true, kCountLineFormat, gPath(kSideLayout), layoutCount, layoutWord);
    gFormatOutput(mask, true, kCountLineFormat, gPath(kSideSchematic), schematicCount, schematicWord);
}

// One pass of gReportClasses over the classes that fit.
void gListClassesOfType(int kind, int reportType, bool (*fits)(const ClassRec*), std::int32_t& count)
{
    // The count is added to and not reset here, so a second pass goes on numbering where the first
    // stopped: after 5 perfect classes the first automorphic one is number 6. Without a class list
    // the count stays as it was.
    const ClassListRec* list = gClassList(kind);
    if (list == nullptr)
        return;
    const bool isNodes = kind == kNodeClasses;
    int mask = kMaskListPerfect;
    const char16_t* title = isNodes ? kPerfectNodesTitle : kPerfectElementsTitle;
    switch (reportType)
    {
    // The mask and title set above already fit this type. Its pass lists the perfect classes only;
    // gReportClasses makes a separate pass for the automorphic ones.
    case kListPerfectAndAutomorphic:
        break;
    case kListAutomorphic:
        mask = kMaskListAutomorphic;
        title = isNodes ? kAutomorphNodesTitle : kAutomorphElementsTitle;
        break;
    case kListFragmented:
        mask = kMaskListFragmented;
        title = isNodes ? kFragmentedNodesTitle : kFragmentedElementsTitle;
        break;
    case kListSeriesOrder:
        mask = kMaskListSeriesOrder;
        title = kSeriesOrderTitle;
        break;
    default:
        gReportInternalError(gFormat(gTranslateU(kUnknownReportTypeText), reportType));
    }
    // NOTE: a listing whose lines go nowhere (its verbosity is off) only counts: sorting and
    // describing the members of every fragmented class would make a run with a few faults
    // pay in proportion to the circuit for lines nobody sees.
    const bool isWritten = gIsCategoryWritten(mask);
    const std::int32_t classes = list->count;
    std::int32_t index = 0;
    for (ClassRec* cls = list->first; cls != nullptr; cls = cls->next, ++index)
    {
        // An unwritten listing still counts each class that fits, so the caller gets the same
        // number whatever the verbosity is.
        if (fits(cls) && !isWritten)
            ++count;
        else if (fits(cls))
        {
            gOutputMessage(mask, true, CStringU());
            ++count;
            // Passing false leaves the line open, and the title that follows completes it, as in
            // "3: Perfect class of nodes". Both calls need the same mask to end up on one line.
            gFormatOutput(mask, false, "%d: ", count);
            gOutputMessage(mask, true, gTranslateU(title));
            switch (reportType)
            {
            case kListFragmented:
                gOutputMessage(mask, true, CStringU());
                if (isNodes)
                    gListFragmentedNodeClass(kind, cls, count);
                else
                    gListFragmentedElementClass(kind, cls, count);
                break;
            case kListSeriesOrder:
                // The chain check stands in place of a member listing here, so neither the mask
                // nor the class number is handed on.
                gCheckSeriesChain(cls);
                break;
            default:
                gListClassMembers(kind, cls, mask, count);
                break;
            }
            gOutputMessage(mask, true, CStringU(kListingSeparator));
        }
        // Progress follows the position in the whole list, counting also the classes that do not
        // fit, so it moves on through long stretches where nothing is listed.
        gSetCurrentProgress(gProgressPercent(index, classes));
    }
}

bool gFitsPerfect(const ClassRec* cls)
{
    return gIsClassPerfect(cls);
}

// An open class is one that classification neither matched nor gave up, such as one with 2 layout
// and 2 schematic members: the count is even, is not a pair, and the sides are equal.
bool gFitsAutomorphic(const ClassRec* cls)
{
    return gIsClassOpen(cls);
}

// Classification gives up a class with an odd count, such as 3, or with unequal sides, such as 3
// layout against 1 schematic. A pair whose two members come from one netlist is bad as well.
bool gFitsFragmented(const ClassRec* cls)
{
    return gIsClassBad(cls);
}

bool gFitsSeriesOrder(const ClassRec* cls)
{
    return gIsClassSwizzled(cls);
}

} // namespace

void gReportClasses(int kind, int reportType, std::int32_t& count)
{
    // Reset once per report, before the passes, since the two passes of the combined type share
    // this count.
    count = 0;
    switch (reportType)
    {
    case kListPerfectAndAutomorphic:
        gListClassesOfType(kind, kListPerfectAndAutomorphic, gFitsPerfect, count);
        gListClassesOfType(kind, kListAutomorphic, gFitsAutomorphic, count);
        break;
    case kListAutomorphic:
        gListClassesOfType(kind, kListAutomorphic, gFitsAutomorphic, count);
        break;
    case kListFragmented:
        gListClassesOfType(kind, kListFragmented, gFitsFragmented, count);
        break;
    case kListSeriesOrder:
        gListClassesOfType(kind, kListSeriesOrder, gFitsSeriesOrder, count);
        break;
    default:
        gReportInternalError(gFormat(gTranslateU(kUnknownReportTypeText), reportType));
    }
    // Reached after any listing, even one that found no class, and the increases add up: three
    // reports raise the limit by 300.
    gMessageLimit += 100;
}

void gListClassMembers(int kind, ClassRec* cls, int mask, int classNumber)
{
    std::int32_t layoutCount = 0;
    std::int32_t schematicCount = 0;
    gCountClassSides(cls, layoutCount, schematicCount);
    // Small classes go without count lines: 2 and 2 members write none, 3 and 2 write both.
    if (layoutCount + schematicCount > 4)
    {
        const CStringU word = gTranslateU(kind == kElementClasses ? kElementsWord : kNodesWord);
        gWriteCountLines(layoutCount, schematicCount, word, word, mask);
    }
    // The member list is walked once per netlist, so layout members come first even if the list
    // mixes the sides. The member number is declared inside the loop and so restarts at 1 for the
    // schematic side.
    for (NetlistSide side : {kSideLayout, kSideSchematic})
    {
        int memberNumber = 0;
        if (kind == kElementClasses)
        {
            for (ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
            {
                // The number is raised only for members of the current side. The 0 after it is the
                // place where the fragmented listings pass a member's position within its group;
                // this listing has no groups.
                if (gElementSide(e) == side)
                    gDumpClassDetail(e, classNumber, ++memberNumber, 0, mask);
            }
        }
        else
        {
            for (NodeRec* n = gFirstNode(cls); n != nullptr; n = n->next)
            {
                if (gNodeSide(n) == side)
                    gReportNodeConnections(n, classNumber, ++memberNumber, 0, mask);
            }
        }
    }
}

void gListFragmentedNodeClass(int kind, ClassRec* cls, int classNumber)
{
    std::int32_t layoutCount = 0;
    std::int32_t schematicCount = 0;
    gCountClassSides(cls, layoutCount, schematicCount);
    const std::int32_t total = layoutCount + schematicCount;
    // A wrong kind is only warned about at this point. The count lines below may still be written,
    // as they need nothing but the two counts; the return after them keeps the members from being
    // read as nodes.
    if (kind != kNodeClasses)
        gWarningAt(CStringU(), 0, gTranslateU(kOnlyNodesText));
    if (total > 4)
    {
        gWriteCountLines(
            layoutCount, schematicCount, gTranslateU(layoutCount == 1 ? kNodeWord : kNodesPluralWord),
            gTranslateU(schematicCount == 1 ? kNodeWord : kNodesPluralWord), kMaskListFragmented);
        gOutputMessage(kMaskListFragmented, true, CStringU());
    }
    if (kind != kNodeClasses)
        return; // the members are no nodes: nothing more can be read from them

    std::vector<TNodeRecord> records;
    for (NodeRec* n = gFirstNode(cls); n != nullptr; n = n->next)
    {
        TNodeRecord record{n, {}};
        // Holes are slots without an element and lie among the used ones, so the walk has to cover
        // both: 3 pins and 2 holes mean 5 slots. Stopping at pinCount could miss pins behind a
        // hole.
        for (std::int32_t i = 0; i < n->pinCount + n->pinHoles; ++i)
        {
            if (n->pins[i].element != nullptr)
                record.elements.push_back(n->pins[i].element);
        }
        // Sorting the elements makes the record independent of the order of the node's pins. It
        // has to precede the sort of the records, whose comparison relies on it.
        gStableSort(record.elements, gCompareElementOrder);
        records.push_back(std::move(record));
    }
    gStableSort(records, gCompareNodeRecords);

    int group = 1;
    int layoutInGroup = 0;
    int schematicInGroup = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        // Each record is checked against its predecessor only, which relies on the sort having
        // brought like neighbourhoods together. The finished group is closed before the counters
        // are cleared, and before the first member of the next group is written.
        if (i > 0 && !gSameNeighbourhood(records[i - 1], records[i]))
        {
            gCloseGroup(layoutInGroup, schematicInGroup);
            layoutInGroup = 0;
            schematicInGroup = 0;
            ++group;
        }
        // The reference picks the counter of the node's side; raising it in the call below both
        // numbers the member within its group and side and keeps the total for the closing line.
        int& counter = gNodeSide(records[i].node) == kSideLayout ? layoutInGroup : schematicInGroup;
        gReportNodeConnections(records[i].node, classNumber, group, ++counter, kMaskListFragmented);
    }
    // The last group has no successor to close it. Its line is left out when it holds the whole
    // class: one group of 6 out of 6 writes none, while groups of 4 and 2 get two lines, the
    // second because 2 differs from 6. An empty class writes none either.
    if (layoutInGroup + schematicInGroup != total)
        gCloseGroup(layoutInGroup, schematicInGroup);
}

void gListFragmentedElementClass(int kind, ClassRec* cls, int classNumber)
{
    std::int32_t layoutCount = 0;
    std::int32_t schematicCount = 0;
    gCountClassSides(cls, layoutCount, schematicCount);
    const std::int32_t total = layoutCount + schematicCount;
    if (kind != kElementClasses)
        gWarningAt(CStringU(), 0, gTranslateU(kOnlyElementsText));
    if (total > 4)
    {
        gWriteCountLines(
            layoutCount, schematicCount, gTranslateU(layoutCount == 1 ? kElementWord : kElementsPluralWord),
            gTranslateU(schematicCount == 1 ? kElementWord : kElementsPluralWord), kMaskListFragmented);
        gOutputMessage(kMaskListFragmented, true, CStringU());
    }
    if (kind != kElementClasses)
        return;

    std::vector<const ElementRec*> elements;
    for (const ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
        elements.push_back(e);
    // Sorts a list of pointers, so the class keeps its own member order. The order has no
    // tie-break by netlist, unlike that of the node records, so layout and schematic members may
    // alternate within a group; the separate counters still number each side without gaps.
    gStableSort(elements, gCompareElementOrder);

    int group = 1;
    int layoutInGroup = 0;
    int schematicInGroup = 0;
    for (std::size_t i = 0; i < elements.size(); ++i)
    {
        if (i > 0)
        {
            // The group test does not advance the progress bar, so the step is made here, once for
            // each adjacent pair.
            gStepCurrentProgress();
            if (!gSameGroupElements(elements[i - 1], elements[i]))
            {
                gCloseGroup(layoutInGroup, schematicInGroup);
                layoutInGroup = 0;
                schematicInGroup = 0;
                ++group;
            }
        }
        int& counter = gElementSide(elements[i]) == kSideLayout ? layoutInGroup : schematicInGroup;
        gDumpClassDetail(elements[i], classNumber, group, ++counter, kMaskListFragmented);
    }
    if (layoutInGroup + schematicInGroup != total)
        gCloseGroup(layoutInGroup, schematicInGroup);
}

void gListSinglePinNodes(const RunFileRec& netlist)
{
    const NetlistSide side = gSideOfRunFile(netlist);
    const ClassListRec* list = gNodeClasses;
    for (const ClassRec* cls = list ? list->first : nullptr; cls != nullptr; cls = cls->next)
    {
        for (const NodeRec* n = gFirstNode(cls); n != nullptr; n = n->next)
        {
            // Holes do not count as pins here, and a node with no pins is listed too. A node
            // without a name gives an empty line.
            if (gNodeSide(n) == side && n->pinCount < 2)
                gFormatOutput(kMaskScreenDetails | kMaskFileDetails, true, "%s", n->name ? n->name : "");
        }
    }
}
