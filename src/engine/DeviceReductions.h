// What the reduction passes do with the element classes of each device letter (the first
// character of a class's definition name: "M_nch" for a MOSFET of model nch): which terminals
// the disconnected pass tests, which counter counts what a pass removes and which lines of the
// elimination report name it, which -m list names the class for the series merge, and how two
// devices of the letter merge in parallel and in series: which parameters they must both
// have, may differ in, and combine (one description, read by the merge of a pair and by the
// traits that sort a large group of parallel devices into the sets that can merge). The
// letter's facts outside the reductions, its -m list for the parallel merge among them, are
// its row of model/DeviceLetters.h.
//
// A letter without a row of its own reads the last row, of unknown letters: counted among the
// other devices, tested by no pass, and merged unchanged where a merge is ever asked of it.
// A lookup indexes a table of 256.
#pragma once

#include <array>
#include <cstdint>
#include <span>

// The counters of one netlist side, by device kind, in the index order of the reduction
// counters; the elimination report prints them in the order of the rows.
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

// The five kinds of elimination, each with its counters.
enum ReductionCategory : int
{
    kCategoryShorted = 0,
    kCategoryDisconnected,
    kCategoryParallel,
    kCategoryParasitic,
    kCategorySeries,
    kReductionCategoryCount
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
    kParallelByParams,        // when the parameters allow (DeviceReductionRec::params)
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

// What the reduction passes do with the classes of one letter.
struct DeviceReductionRec
{
    char letter = 0;                          // the letter; 0 in the row of unknown letters
    int counter = -1;                         // DeviceCounter
    std::uint32_t testedTerminals = 0;        // the first terminals the disconnected pass tests;
                                              // 0: its classes are not visited
    int seriesList = -1;                      // MergeModelList of the series merge; -1: none
    TParallelMerge parallel = kParallelNever; // its parallel merge
    TSeriesMerge series = kSeriesNever;       // its series merge
    std::span<const MergedParamRec> params{}; // what its merges compare and combine, in the
                                              // order of the checks
    std::array<const char16_t*, kReductionCategoryCount>
        reportLines{}; // by category, the
                       // elimination report's line of its counter
                       // ("%s shorted resistor(s)"); null where the pass
                       // of the category never counts it, and in a row
                       // whose counter another row names (the other
                       // devices are named by the last row)
};

// The row of the letter, or the row of unknown letters.
const DeviceReductionRec& gDeviceReduction(char letter);
// Every row in the elimination report's order, the row of unknown letters last.
std::span<const DeviceReductionRec> gDeviceReductions();
// The letter whose merge reads the -m list of that index (MergeModelList): the parallel merge
// of the letter whose row of model/DeviceLetters.h names it, or the series merge of the letter
// whose row here does; 0 for none.
char gLetterMergedBy(int list);
// Whether a merge compares the parameter: one of its switches is set.
bool gIsMergedParamConsidered(const MergedParamRec& param);
// The fatal internal error of a merge rule (TParallelMerge, TSeriesMerge) that a switch does
// not know.
inline constexpr const char* kTextUnknownMergeRule = "Internal error: unknown merge rule %d";
[[noreturn]] void gReportUnknownMergeRule(int rule);
