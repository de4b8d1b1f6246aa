// The merged-name record: for every element that absorbed others in a parallel or series
// merge, the names of all the flat elements it now stands for (gMergedNameMaps, one map per
// side). A survivor takes the name followed by "_Merged_Elements" at its first merge, so the
// merged-devices report and the matching results show which elements were combined.
//
// Each merge costs at most one look-up of a name: an element whose current name has an entry
// carries kElementMergedEntry, so elements that never merged are not looked up at all.
// Element names are taken as unique per side, as the element name tables take them.
//
// The record's one reader is the merged-devices report, written only with the optimisation
// details (-f R, -v R); without them the record is not kept, which spares a large run
// a million entries filed and freed for nothing. The survivors' names are the same either
// way.
#pragma once

#include "model/ModelFwd.h"
#include "strings/CStringU.h"

#include <set>
#include <string>

// What the name of a survivor carries once it has absorbed another element.
inline constexpr const char* kMergedElementsSuffix = "_Merged_Elements";

// Whether the merged-name record is kept in this run: the optimisation details are written.
bool gIsMergedNameRecordKept();
// Updates the map of a's side for b folded into a (only when the record is kept; the
// result is the same either way): entries a -> {a} and b -> {b} are made
// when absent; when a's name holds "_Merged_Elements" anywhere, b's names join a's entry and
// the result is empty (a keeps its name); otherwise the entry of a's name followed by
// "_Merged_Elements" receives a's and b's names, a's entry goes, and that name is the result.
// b's entry goes in both cases. a (under its new name) carries kElementMergedEntry
// afterwards, b no longer.
CStringU gRecordMergedElementNames(ElementRec* a, ElementRec* b);
// gRecordMergedElementNames, then a takes the returned name (out of its side's element name
// table under the old name, filed under the new one) when there is one.
void gRenameMergeSurvivor(ElementRec* a, ElementRec* b);
// The name a survivor takes at its next merge: its own name when it holds "_Merged_Elements",
// else that name followed by "_Merged_Elements".
std::string gMergeSurvivorName(const char* name);
// Files the names under the element's name, replacing an entry there, and marks the element.
void gSetMergedNames(ElementRec* e, std::set<std::string> names);
// Takes the entry of the element's name out of its side's map and unmarks the element: the
// names it held, or the element's name alone when there is no entry.
std::set<std::string> gTakeMergedNames(ElementRec* e);
