// The class listings: the class-by-class report of one kind and report type that the class
// summary writes after each iteration, the member listing of one class, the grouped listings
// of fragmented classes (members sorted by their neighbourhood, each group with its count per
// netlist, so that the surplus members stand out), and the list of single-pin nodes.
//
// The listings change no class. Fragmented listings sort with a stable merge sort: O(n log n)
// parameter comparisons per class, each advancing the progress bar one step.
#pragma once

#include "context/RunState.h"
#include "model/ModelFwd.h"

#include <cstdint>

// Report types of gReportClasses.
enum ClassListingType : int
{
    kListPerfectAndAutomorphic = 0, // perfect classes, then the automorphic ones as with type 1
    kListAutomorphic = 1,           // neither DONE nor BAD
    kListFragmented = 2,            // BAD
    kListSeriesOrder = 3,           // SWIZZLED
};

// Output masks of the listings.
inline constexpr int kMaskListFragmented = 0x104;
inline constexpr int kMaskListSeriesOrder = 0x208;
inline constexpr int kMaskListAutomorphic = 0x410;
inline constexpr int kMaskListPerfect = 0x40;

// The separator written after every listed class: 51 hyphens.
inline constexpr const char* kListingSeparator = "---------------------------------------------------";

// Lists every class of the kind that fits the report type, in list order, each as an empty
// line, "%d: " with its number and its title, its listing and the separator; count is the
// number listed. Raises the message limit by 100 at the end. An unknown type is an internal
// error.
void gReportClasses(int kind, int reportType, std::int32_t& count);
// Member listing of one class: with more than 4 members first the count of each netlist
// ("%s: %d %s" with the path and "element(s)" or "node(s)"), then the layout members and then
// the schematic members, numbered from 1 on each side, through gDumpClassDetail or
// gReportNodeConnections with the mask.
void gListClassMembers(int kind, ClassRec* cls, int mask, int classNumber);
// Grouped listing of a fragmented node class (kind must be 1; otherwise a warning, and the
// listing goes on).
void gListFragmentedNodeClass(int kind, ClassRec* cls, int classNumber);
// Grouped listing of a fragmented element class (kind must be 0; otherwise a warning).
void gListFragmentedElementClass(int kind, ClassRec* cls, int classNumber);
// The names of the side's nodes with fewer than 2 pins, node classes in list order and
// members in order, each a detail line (mask 0x820).
void gListSinglePinNodes(const RunFileRec& netlist);
