// The device letters: one row per element letter, holding what the letter means to every
// stage that treats devices by their kind. The letter of an element line (its first
// character) gives the terminals of the definition the reader makes for its device type and
// whether they are interchangeable; the letter of an element class (the first character of
// its definition name: "M_nch" for a MOSFET of model nch) tells each reduction pass what to
// do with the class's members: which terminals the disconnected pass tests, which -m lists
// name the class for the parallel and the series merge, which counter counts what a pass
// removes, and which parameters two merging devices must both have, may differ in, and
// combine (one description, read by the merge of a pair and by the traits that sort a large
// group of parallel devices into the sets that can merge).
//
// A letter without a row of its own (the classes of a definitions file's other names) reads
// the row of unknown letters: no device line, counted among the other devices, named by no -m
// list, and merged unchanged where a merge is ever asked of it. A lookup indexes a table of 256.
#pragma once

#include "context/RunState.h"

#include <array>
#include <cstdint>
#include <span>

// The counters of one netlist side, by device kind, in the index order of the reduction
// counters; the elimination report prints them in an order of its own.
enum DeviceCounter : int
{
    kCountResistors = 0, // R
    kCountCapacitors,    // C
    kCountInductors,     // L
    kCountDiodes,        // D
    kCountMosfets,       // M
    kCountGaAsFets,      // B
    kCountJfets,         // J
    kCountMesfets,       // Z
    kCountBjts,          // Q
    kCountSubcircuits,   // X: subcircuits used as devices
    kCountOtherDevices,  // every other letter (T, V, a definitions file's own names)
    kCountNodes,         // eliminated nodes
    kDeviceCounterCount
};

// How the values of a parameter of two devices combine when the devices become one.
enum TCombine : std::uint8_t
{
    kCombineNone = 0,   // not combined: the survivor keeps its own value
    kCombineSum,        // x + y
    kCombineReciprocal, // x y / (x + y), 0 when x + y is 0 (resistances in parallel)
};

// The warning of a refused merge: a format of the two devices' descriptions, used as it
// stands, or a translated text that the two descriptions follow on indented lines.
struct TMergeRefusal
{
    const char* format;   // with two %s, for the descriptions; null when text is given
    const char16_t* text; // a translatable text; null when format is given
};

// One parameter that the merges of a letter's devices compare and combine.
struct MergedParamRec
{
    const char* name;            // the parameter, in its list
    int list;                    // kParamGeometric or kParamValue
    std::array<int, 2> switches; // the considerParams entries that govern it, either one
                                 // enough; -1 stands for none
    bool isLength;               // two values must be equal within the geometric tolerance
    const char* partner;         // the parameter that meets this one on a device taken the
                                 // other way round (a drain area meets a source area); null:
                                 // this one
    TCombine inParallel;         // how two parallel devices' values combine
    TCombine inSeries;           // how two series devices' values combine; kCombineNone:
                                 // not compared by the series merge
    TMergeRefusal missing;       // the parallel merge's warning when exactly one device has it
    TMergeRefusal mismatch;      // the parallel merge's warning when two lengths differ
    const char* seriesMissing;   // the series merge's warning when exactly one device has it
};

// Whether two devices of the letter on the same nodes may become one.
enum TParallelMerge : std::uint8_t
{
    kParallelNever = 0,       // never: refused without a message
    kParallelByParams,        // when the parameters allow (DeviceLetterRec::params)
    kParallelByParamsOrChain, // the same; two series-chain elements merge member by member
};

// Whether two devices of the letter joined end to end through a node may become one.
enum TSeriesMerge : std::uint8_t
{
    kSeriesNever = 0, // never
    kSeriesUnchanged, // never found in series; a merge asked of them changes no parameter
    kSeriesByParams,  // joined through terminal 0 or 1, when the parameters allow
    kSeriesByMosfet,  // joined by drain or source, with one gate (and bulk), by a
                      // MOSFET's rules
};

// What one element letter means.
struct DeviceLetterRec
{
    char letter = 0;                                   // the element letter
    std::array<const char*, 4> terminals{};            // the terminals of its built-in definition, in
                                                       // order, null after the last; none for a
                                                       // letter that makes no device of its line
    const char* optionalTerminal = nullptr;            // a terminal the line may add last (a bulk)
    const char* interchangeable = nullptr;             // the terminal group that makes the
                                                       // definition's terminals interchangeable
    bool EngineOptions::*swapOption = nullptr;         // the option that applies that group (-n);
                                                       // null: it always applies
    CStringW EngineOptions::*swapExceptions = nullptr; // the definitions for which the option is
                                                       // inverted (-d lists)
    bool isExceptionCaseExact = false;                 // those names are matched with their case
    std::uint32_t testedTerminals = 0;                 // the first terminals the disconnected pass
                                                       // tests; 0: its classes are not visited
    int counter = -1;                                  // DeviceCounter; -1: counted nowhere
    int mergeList = -1;                                // MergeModelList naming the classes whose
                                                       // multiplied lines become one element and
                                                       // whose parallel devices merge; -1: none
    int seriesList = -1;                               // MergeModelList of the series merge; -1: none
    TParallelMerge parallel = kParallelNever;          // its parallel merge
    TSeriesMerge series = kSeriesNever;                // its series merge
    std::span<const MergedParamRec> params{};          // what its merges compare and combine, in the
                                                       // order of the checks
};

// The row of the letter, or the row of unknown letters.
const DeviceLetterRec& gDeviceLetter(char letter);
// The terminals of a device line of the letter without its optional one: 2 for C D L R V,
// 3 for B J M Q Z, 4 for T; -1 for a letter whose line makes no device of its own (X).
std::int32_t gFewestTerminals(char letter);
// Whether a merge compares the parameter: one of its switches is set.
bool gIsMergedParamConsidered(const MergedParamRec& param);
// The fatal internal error of a merge rule (TParallelMerge, TSeriesMerge) that a switch does
// not know.
inline constexpr const char* kTextUnknownMergeRule = "Internal error: unknown merge rule %d";
[[noreturn]] void gReportUnknownMergeRule(int rule);
