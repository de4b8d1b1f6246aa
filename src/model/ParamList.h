// Element parameter lists: the geometric parameters (L, W, AS, AD, PS, PD of a MOSFET, areas)
// and the element values (R, C, L, NRD, NRS, ...) of each flat element, with names interned
// once for the whole run; their copying and freeing; the tolerant numeric comparison that
// every parameter check of the engine uses; the comparison of whole lists with the rule for
// a MOSFET's source and drain parameters; and the text forms used in reports.
//
// Source and drain group. AS, AD, PS, PD (geometric list) and NRS, NRD (value list, where
// device creation files them) are compared as one group, straight and with source and drain
// exchanged, so that a MOSFET drawn the other way round still matches. The comparison, the
// group's lookups and the differing-parameter text all take NRS and NRD from the value list,
// so what the text shows and what the verdict decides agree.
//
// Lists are short and scanned linearly; interned names make a ParamRec two words and a
// double.
//
// Shared lists. The devices of a design repeat a few sizes: a finished list equal to one seen
// shortly before is given up for that one (gShareParameterLists), so that a million
// transistors of a few sizes hold a few lists, and a matched pair holding one list compares
// equal at once. Only a list that compares equal to itself is shared: finite values, and no
// name twice in one kind. A list is changed only after gOwnParameterLists.
#pragma once

#include "model/ModelFwd.h"

#include <cstddef>
#include <cstdint>

// One parameter.
struct ParamRec
{
    ParamRec* next;   // next parameter of the same list, in the order they were added
    const char* name; // the interned name (gParameterNames); not owned
    double value;     // the value
};

// An element's two parameter lists.
struct ParamListRec
{
    ParamRec* geometric;   // geometric parameters, owned; null when empty
    ParamRec* values;      // element values, owned; null when empty
    std::uint32_t holders; // the elements (or other owners) holding the list
    bool isOffered;        // held by the table of lists offered for sharing
};

// The six parameters of a MOSFET's source and drain group, each null when absent.
struct TSourceDrainGroup
{
    const ParamRec* as;  // source area (geometric list)
    const ParamRec* ad;  // drain area (geometric list)
    const ParamRec* ps;  // source perimeter (geometric list)
    const ParamRec* pd;  // drain perimeter (geometric list)
    const ParamRec* nrs; // source squares (value list)
    const ParamRec* nrd; // drain squares (value list)
};

// The value of a missing parameter in the source and drain group.
inline constexpr double kMissingParameterValue = 1e37;
// What replaces a tolerance of exactly 0.
inline constexpr double kZeroToleranceReplacement = 2.220446049250313e-14;
// The limit of one item and of one value text of gFormatParameterList.
inline constexpr std::size_t kParamItemSize = 100;
// The size of each buffer of gFormatDifferingParameters.
inline constexpr std::size_t kDifferingParamsSize = 500;

// ---- lists ----
// Creates *list (both lists empty) when missing, interns the name and appends {name, value}
// at the end of the list of that kind (after gOwnParameterLists).
void gAddParameter(ParamListRec** list, int kind, const char* name, double value);
// The first parameter of that list whose name equals name ignoring ASCII case, or null.
const ParamRec* gFindParameter(const ParamListRec* list, int kind, const char* name);
// The same parameter of *list, made the caller's own first (gOwnParameterLists) so that it
// can be changed; null when absent.
ParamRec* gOwnParameter(ParamListRec** list, int kind, const char* name);
// A copy of both lists in order with interned names; null for null or two empty lists.
ParamListRec* gCopyParameterLists(const ParamListRec* list);
// Lets go of the list: frees every ParamRec and the ParamListRec once its last holder lets go;
// null is ignored.
void gFreeParameterList(ParamListRec* list);
// Replaces the finished list *list by an equal one offered before, when there is one and the
// list may be shared, or offers it for later lists; null is ignored.
void gShareParameterLists(ParamListRec** list);
// Makes *list a list of the caller's alone, copying a shared one, before it is changed; null is
// ignored.
void gOwnParameterLists(ParamListRec** list);
// Gives the pools of the parameter records back to the heap, each once no record of it is in
// use.
void gReleaseIdleParameterRecords();
// Unlinks the record from the list of that kind and frees it; null list or record ignored.
void gRemoveParameter(ParamListRec* list, const ParamRec* record, int kind);
// The interned text of a name (its spelling met first), interning it when new.
const char* gInternParameterName(const char* name);
// Frees every interned name.
void gFreeParameterNames();

// ---- comparisons ----
// 0 when |a - b| <= max(|a|, |b|) * tol (a tolerance of 0 taken as 2.22e-14), else -1 when
// a < b and 1 otherwise (NaN included).
int gCompareWithTolerance(double a, double b, double tol);
// 1 when a is null, -1 when b is null, else gCompareWithTolerance with geometricTolerance
// (kind 0) or valueTolerance (kind 1).
int gCompareParameter(const ParamRec* a, const ParamRec* b, int kind);
// The group of a list: AS, AD, PS, PD from its geometric list, NRS, NRD from its value list.
TSourceDrainGroup gFindSourceDrainGroup(const ParamListRec* list);
// 0 when the groups are equal straight or with source and drain exchanged (geometric
// tolerance, a missing parameter counting as 1e37); else non-zero: minus the difference of
// presence of the first pair that differs in presence, or the sign given by the sums.
int gCompareSourceDrainGroup(const TSourceDrainGroup& a, const TSourceDrainGroup& b);
// 0 when every parameter of a's list of that kind has an equal counterpart in b, else the
// first non-zero comparison. One-directional.
int gCompareParameterLists(const ParamListRec* a, const ParamListRec* b, int kind);
// gCompareParameterLists (a, b), and when that is 0 minus gCompareParameterLists (b, a).
int gCompareParameterListsBoth(const ParamListRec* a, const ParamListRec* b, int kind);
// Geometric lists both ways, then value lists both ways; the first non-zero result.
int gCompareAllParameters(const ParamListRec* a, const ParamListRec* b);
// Whether a name is one of AS, AD, PS, PD, NRS, NRD (ASCII case ignored).
bool gIsSourceDrainParameter(const char* name);

// ---- text ----
// Appends "%s=%s " (name, value text) per parameter, geometric first, to the text in buffer,
// each item at most 100 bytes, never exceeding size (a cut warns).
void gFormatParameterList(const ParamListRec* list, char* buffer, std::size_t size);
// The value text of gFormatParameterList: engineering notation by the number-format
// settings, at most 100 bytes (and at most size - 1).
void gFormatParameterValue(char* buffer, std::size_t size, double value);
// Writes into each buffer (of size bytes) the parameters of its side that have no equal
// counterpart on the other side; a source and drain group that matches in neither pairing
// is written whole on both sides.
void gFormatDifferingParameters(const ParamListRec* a, char* bufferA, const ParamListRec* b, char* bufferB,
                                std::size_t size = kDifferingParamsSize);
