// What the reduction passes share: the device letter of an element class and the counter it
// is counted in (the letter's row, engine/DeviceReductions.h), the counters of one pass, the
// progress of a pass over the element classes, the detail line that names a removed element,
// the removal of an element's pins, and the node count of each netlist.
//
// The counters know the device kinds of the letters' rows (engine/DeviceReductions.h),
// subcircuits used as devices, the devices of every other letter and the eliminated nodes; each pass adds to
// the counters of its category (one set per netlist side), and the reduction driver writes them as the
// elimination report. Everything here is constant time except the node count, one walk of the node classes.
#pragma once

#include "engine/DeviceReductions.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "model/ModelFwd.h"
#include "strings/CStringU.h"

#include <array>
#include <cstdint>
#include <vector>

// The counters of one pass: a set per netlist side.
struct TReductionCounters
{
    std::array<std::array<std::int32_t, kDeviceCounterCount>, kSideCount> sides{};

    std::int32_t& At(NetlistSide side, int counter) { return sides[side][counter]; }
    std::int32_t At(NetlistSide side, int counter) const { return sides[side][counter]; }
};

// The counters of one reduction (one gMergeDevices call).
struct ReductionCounts
{
    std::array<TReductionCounters, kReductionCategoryCount> categories{};
};

// The mask of the detail lines of the passes: optimisation details on screen and in the file.
inline constexpr int kReductionDetailMask = 0x820;

// The device letter of an element class: the first byte of its name, 0 for a class without
// a name.
char gClassLetter(const ClassRec* cls);
// The counter of a device letter (its row's, engine/DeviceReductions.h: a device kind its own,
// X the subcircuits, every other letter the other devices); every letter has one.
int gDeviceCounterIndex(char letter);
// Adds the two side counts to the counter of the letter.
void gAddDeviceCounts(TReductionCounters& counters, char letter, std::int32_t layoutCount,
                      std::int32_t schematicCount);
// The current-process bar before the class of the given index of the element class list is
// handled: index / classes x 100.
void gSetClassProgress(std::int32_t index);
// Whether the class is named by the -m list of that index (MergeModelList); false for -1.
bool gIsClassInMergeList(const ClassRec* cls, int list);
// The nodes of each netlist side: every member of every node class.
std::array<std::int32_t, kSideCount> gCountNodesBySide();
// Adds to each side's node counter how many nodes it has fewer than before.
void gAddVanishedNodes(const std::array<std::int32_t, kSideCount>& before, TReductionCounters& counters);
// Writes the detail line of an element: the translated text formatted with the element's name
// and its side's netlist path as written on the command line (mask 0x820, flushed).
void gWriteElementDetail(const char16_t* text, const ElementRec* e);
// Removes every pin of the element from the nodes of its terminals, in terminal order; a node
// whose last pin it was is flagged deleted, unless it joins ports (gJoinsPorts). Constant
// time per terminal (pin hints).
void gRemoveElementPins(ElementRec* e);
// The warning of a refused merge: the format filled with the descriptions of first and second
// (each at most 1000 bytes), each description line carrying its element's list item.
void gWarnRefusedMerge(const CStringU& format, const ElementRec* first, const ElementRec* second);
// The value of two resistances or inductances in parallel (or capacitances in series),
// x y / (x + y), 0 when x + y is 0. Where the product or the sum leaves the range of numbers
// it is computed again in extended precision, so that two values near the top of the range
// give their finite result instead of overflowing on the way.
double gParallelValue(double x, double y);
// Two values of a parameter combined: summed, in parallel (gParallelValue), or x kept.
double gCombineValues(TCombine combine, double x, double y);
// The warning texts of a merge whose combined value is no finite number (a sum beyond the
// range of numbers): the devices stay unmerged, so that a netlist compared with itself keeps
// its values.
inline constexpr const char* kTextParallelOutOfRange =
    "Unable to merge parallel devices because a merged value is out of range\n%s\n%s\n";
inline constexpr const char* kTextSeriesOutOfRange =
    "Unable to merge series devices because a merged value is out of range\n%s\n%s\n";
// The new values of one merge, held until all are known: they are written together, or,
// when one is no finite number, none is and the merge is refused with the warning.
class TMergedValues
{
public:
    // Notes value as the new value of param; nothing for a null param.
    void Set(ParamRec* param, double value);
    // Writes every value and returns true; or, when one is not finite, warns with format and
    // the descriptions of first and second (or, when refusal is not null, only puts format
    // there), writes nothing and returns false.
    bool Commit(const char* format, const ElementRec* first, const ElementRec* second,
                CStringU* refusal = nullptr);

private:
    struct TValue
    {
        ParamRec* param; // the parameter to change
        double value;    // its new value
    };
    // NOTE: a plain device changes at most five values; only chain elements, one width per
    // member, need more, so a merge allocates nothing in the usual case.
    std::array<TValue, 6> m_values{};
    std::size_t m_count = 0;
    std::vector<TValue> m_more;
};
// Whether exactly one of two parameters is present (the other element lacks it).
inline bool gExactlyOnePresent(const ParamRec* x, const ParamRec* y)
{
    return (x == nullptr) != (y == nullptr);
}
// Unlinks the element (whose predecessor in the class is previous) from its class, removes
// its name from its side's element name table and frees it.
void gDeleteElement(ClassRec* cls, ElementRec* previous, ElementRec* e);

// Removes at once each member of the class that passes the test, in member order: counted by
// its side, named in the detail line, its pins removed, unlinked and freed. The pin counts
// drop at once, so a later member can pass the test because of an earlier removal.
template <class TTest>
void gRemoveMembersNow(ClassRec* cls, TTest passes, const char16_t* detail, std::int32_t& layoutCount,
                       std::int32_t& schematicCount)
{
    ElementRec* previous = nullptr;
    for (ElementRec* e = static_cast<ElementRec*>(cls->members); e != nullptr;)
    {
        ElementRec* following = e->next;
        if (!passes(e))
        {
            previous = e;
            e = following;
            continue;
        }
        ++(gElementSide(e) == kSideLayout ? layoutCount : schematicCount);
        gWriteElementDetail(detail, e);
        gRemoveElementPins(e);
        gDeleteElement(cls, previous, e);
        e = following;
    }
}

// Calls visit(cls) for every element class in list order, the current-process bar set to the
// class's place in the list before each.
template <class TVisit> void gVisitElementClasses(TVisit visit)
{
    std::int32_t index = 0;
    for (ClassRec* cls = gElementClasses != nullptr ? gElementClasses->first : nullptr; cls != nullptr;
         cls = cls->next, ++index)
    {
        gSetClassProgress(index);
        visit(cls);
    }
}
