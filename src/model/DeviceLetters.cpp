// The device letters. See DeviceLetters.h.
#include "model/DeviceLetters.h"

#include "context/Output.h"
#include "model/ModelFwd.h"
#include "strings/Format.h"

#include <cstddef>

namespace
{

// ---- the merges' warnings ----
constexpr TMergeRefusal kNoRefusal{nullptr, nullptr};
constexpr TMergeRefusal gPlain(const char* format)
{
    return TMergeRefusal{format, nullptr};
}
constexpr TMergeRefusal gTranslated(const char16_t* text)
{
    return TMergeRefusal{nullptr, text};
}

// ---- the compared parameters of each kind ----
constexpr int kNone = -1;

constexpr MergedParamRec kResistorParams[] = {
    {"R",
     kParamValue,
     {kParamResistorR, kNone},
     false,
     nullptr,
     kCombineReciprocal,
     kCombineSum,
     gPlain("Unable to merge parallel resistors due to missing resistance value\n%s\n%s\n"),
     kNoRefusal,
     "Unable to merge series resistors due to missing resistance value\n%s\n%s\n"}};
constexpr MergedParamRec kCapacitorParams[] = {
    {"C",
     kParamValue,
     {kParamCapacitorC, kNone},
     false,
     nullptr,
     kCombineSum,
     kCombineReciprocal,
     gPlain("Unable to merge parallel capacitors due to missing parameters\n%s\n%s\n"),
     kNoRefusal,
     "Unable to merge series capacitors due to missing capacitance value\n%s\n%s\n"}};
constexpr MergedParamRec kInductorParams[] = {
    {"L",
     kParamValue,
     {kParamInductorL, kNone},
     false,
     nullptr,
     kCombineReciprocal,
     kCombineSum,
     gPlain("Unable to merge parallel inductors due to missing value\n%s\n%s\n"),
     kNoRefusal,
     "Unable to merge series inductors due to missing value\n%s\n%s\n"}};
constexpr MergedParamRec kDiodeParams[] = {
    {"AREA",
     kParamGeometric,
     {kParamDiodeArea, kNone},
     false,
     nullptr,
     kCombineSum,
     kCombineNone,
     gPlain("Unable to merge parallel diodes due to missing area\n%s\n%s\n"),
     kNoRefusal,
     nullptr},
    {"PJ",
     kParamGeometric,
     {kParamDiodeArea, kNone},
     false,
     nullptr,
     kCombineSum,
     kCombineNone,
     gPlain("Unable to merge parallel diodes due to missing perimeter\n%s\n%s\n"),
     kNoRefusal,
     nullptr}};
constexpr MergedParamRec kGaAsFetParams[] = {
    {"AREA",
     kParamGeometric,
     {kParamGaAsFetArea, kNone},
     false,
     nullptr,
     kCombineSum,
     kCombineNone,
     gPlain("Unable to merge parallel GaAsFETs due to missing area\n%s\n%s\n"),
     kNoRefusal,
     nullptr}};
constexpr MergedParamRec kJfetParams[] = {
    {"AREA",
     kParamGeometric,
     {kParamJfetArea, kNone},
     false,
     nullptr,
     kCombineSum,
     kCombineNone,
     gPlain("Unable to merge parallel JFETs due to missing area\n%s\n%s\n"),
     kNoRefusal,
     nullptr}};
constexpr MergedParamRec kBjtParams[] = {
    {"AREA",
     kParamGeometric,
     {kParamBjtArea, kNone},
     false,
     nullptr,
     kCombineSum,
     kCombineNone,
     gPlain("Unable to merge parallel BJTs due to missing area\n%s\n%s\n"),
     kNoRefusal,
     nullptr}};
// A MESFET keeps its gate length; its width and area add up.
constexpr MergedParamRec kMesfetParams[] = {
    {"L",
     kParamGeometric,
     {kParamMesfetArea, kNone},
     true,
     nullptr,
     kCombineNone,
     kCombineNone,
     gTranslated(u"__$$Translatable$$_Unable to merge parallel MESFETS due to missing gate length"),
     gTranslated(u"__$$Translatable$$_Unable to merge parallel MESFETS due to gate length mismatch"),
     nullptr},
    {"W",
     kParamGeometric,
     {kParamMesfetArea, kNone},
     false,
     nullptr,
     kCombineSum,
     kCombineNone,
     gTranslated(u"__$$Translatable$$_Unable to merge parallel MESFETS due to missing gate width"),
     kNoRefusal,
     nullptr},
    {"AREA",
     kParamGeometric,
     {kParamMesfetArea, kNone},
     false,
     nullptr,
     kCombineSum,
     kCombineNone,
     gPlain("Unable to merge parallel MESFETs due to missing area\n%s\n%s\n"),
     kNoRefusal,
     nullptr}};
// A MOSFET keeps its gate length; its widths, and its drain and source areas and perimeters,
// add up, a device connected the other way round (its source on the drain) giving its
// source's to the drain. Each group is compared when either of its switches is set. The
// series merge has rules of its own for MOSFETs.
constexpr std::array<int, 2> kMosGate = {kParamMosLength, kParamMosWidth};
constexpr std::array<int, 2> kMosAreas = {kParamMosSourceArea, kParamMosDrainArea};
constexpr std::array<int, 2> kMosPerimeters = {kParamMosSourcePerimeter, kParamMosDrainPerimeter};
constexpr MergedParamRec kMosfetParams[] = {
    {"L", kParamGeometric, kMosGate, true, nullptr, kCombineNone, kCombineNone,
     gPlain("Unable to merge parallel MOSFETS due to missing gate length\n%s\n%s\n"),
     gPlain("Unable to merge parallel MOSFETS due to gate length mismatch\n%s\n%s\n"), nullptr},
    {"W", kParamGeometric, kMosGate, false, nullptr, kCombineSum, kCombineNone,
     gPlain("Unable to merge parallel MOSFETS due to missing gate width\n%s\n%s\n"), kNoRefusal, nullptr},
    {"AD", kParamGeometric, kMosAreas, false, "AS", kCombineSum, kCombineNone,
     gPlain("Unable to merge parallel MOSFETS due to missing AD parameter\n%s\n%s\n"), kNoRefusal, nullptr},
    {"AS", kParamGeometric, kMosAreas, false, "AD", kCombineSum, kCombineNone,
     gPlain("Unable to merge parallel MOSFETS due to missing AS parameter\n%s\n%s\n"), kNoRefusal, nullptr},
    {"PD", kParamGeometric, kMosPerimeters, false, "PS", kCombineSum, kCombineNone,
     gPlain("Unable to merge parallel MOSFETS due to missing PD parameter\n%s\n%s\n"), kNoRefusal, nullptr},
    {"PS", kParamGeometric, kMosPerimeters, false, "PD", kCombineSum, kCombineNone,
     gPlain("Unable to merge parallel MOSFETS due to missing PS parameter\n%s\n%s\n"), kNoRefusal, nullptr}};

// ---- the letters ----
constexpr std::array<const char*, 4> kTwoEnds = {"POS", "NEG"};
constexpr std::array<const char*, 4> kFet = {"D", "G", "S"};

// NOTE: the -n option of a kind makes the terminals of its definitions interchangeable, its
// -d list names the definitions that are the exception; only MESFET names are matched
// with their letter case.
constexpr DeviceLetterRec kLetters[] = {
    {.letter = 'B',
     .terminals = kFet,
     .optionalTerminal = "BULK",
     .interchangeable = "D=S",
     .swapOption = &EngineOptions::swappableFets,
     .swapExceptions = &EngineOptions::polarizedFets,
     .testedTerminals = 3,
     .counter = kCountGaAsFets,
     .mergeList = kMergeGaAsFets,
     .parallel = kParallelByParams,
     .params = kGaAsFetParams},
    {.letter = 'C',
     .terminals = kTwoEnds,
     .interchangeable = "POS=NEG",
     .swapOption = &EngineOptions::nonPolarCapacitors,
     .swapExceptions = &EngineOptions::polarizedCapacitors,
     .testedTerminals = 2,
     .counter = kCountCapacitors,
     .mergeList = kMergeCapacitors,
     .seriesList = kMergeCapacitors,
     .parallel = kParallelByParams,
     .series = kSeriesByParams,
     .params = kCapacitorParams},
    {.letter = 'D',
     .terminals = kTwoEnds,
     .testedTerminals = 2,
     .counter = kCountDiodes,
     .mergeList = kMergeDiodes,
     .parallel = kParallelByParams,
     .params = kDiodeParams},
    {.letter = 'J',
     .terminals = kFet,
     .optionalTerminal = "BULK",
     .interchangeable = "D=S",
     .swapOption = &EngineOptions::swappableFets,
     .swapExceptions = &EngineOptions::polarizedFets,
     .testedTerminals = 3,
     .counter = kCountJfets,
     .mergeList = kMergeJfets,
     .parallel = kParallelByParams,
     .params = kJfetParams},
    {.letter = 'L',
     .terminals = kTwoEnds,
     .interchangeable = "POS=NEG",
     .swapOption = &EngineOptions::nonPolarInductors,
     .swapExceptions = &EngineOptions::polarizedInductors,
     .testedTerminals = 2,
     .counter = kCountInductors,
     .mergeList = kMergeInductors,
     .seriesList = kMergeInductors,
     .parallel = kParallelByParams,
     .series = kSeriesByParams,
     .params = kInductorParams},
    {.letter = 'M',
     .terminals = kFet,
     .optionalTerminal = "BULK",
     .interchangeable = "D=S",
     .swapOption = &EngineOptions::swappableFets,
     .swapExceptions = &EngineOptions::polarizedFets,
     .testedTerminals = 3,
     .counter = kCountMosfets,
     .mergeList = kMergeMosfets,
     .seriesList = kMergeSeriesMosfets,
     .parallel = kParallelByParamsOrChain,
     .series = kSeriesByMosfet,
     .params = kMosfetParams},
    {.letter = 'Q',
     .terminals = {"C", "B", "E"},
     .optionalTerminal = "SUB",
     .interchangeable = "C=E",
     .swapOption = &EngineOptions::swappableBjts,
     .swapExceptions = &EngineOptions::polarizedBjts,
     .testedTerminals = 3,
     .counter = kCountBjts,
     .mergeList = kMergeBjts,
     .parallel = kParallelByParams,
     .params = kBjtParams},
    {.letter = 'R',
     .terminals = kTwoEnds,
     .interchangeable = "POS=NEG",
     .swapOption = &EngineOptions::nonPolarResistors,
     .swapExceptions = &EngineOptions::polarizedResistors,
     .testedTerminals = 2,
     .counter = kCountResistors,
     .mergeList = kMergeResistors,
     .seriesList = kMergeResistors,
     .parallel = kParallelByParams,
     .series = kSeriesByParams,
     .params = kResistorParams},
    // A transmission line: its copies are never one element.
    {.letter = 'T', .terminals = {"Apos", "Aneg", "Bpos", "Bneg"}, .counter = kCountOtherDevices},
    // A zero-volt source: a short between its nodes, made a resistor of a class of its own
    // (a class named R_..., so the passes see an R); its line takes the resistors' -m list.
    {.letter = 'V',
     .terminals = kTwoEnds,
     .interchangeable = "POS=NEG",
     .counter = kCountOtherDevices,
     .mergeList = kMergeResistors},
    // A subcircuit call: expanded, or a device of the subcircuit's own definition.
    {.letter = 'X', .counter = kCountSubcircuits},
    {.letter = 'Z',
     .terminals = kFet,
     .optionalTerminal = "BULK",
     .interchangeable = "D=S",
     .swapOption = &EngineOptions::swappableFets,
     .swapExceptions = &EngineOptions::polarizedFets,
     .isExceptionCaseExact = true,
     .testedTerminals = 3,
     .counter = kCountMesfets,
     .mergeList = kMergeMesfets,
     .parallel = kParallelByParams,
     .params = kMesfetParams},
    // A device of no known kind: never merged.
    {.letter = '?', .counter = kCountOtherDevices},
};

// Every other letter.
constexpr DeviceLetterRec kUnknownLetter = {
    .letter = 0, .counter = kCountOtherDevices, .parallel = kParallelByParams, .series = kSeriesUnchanged};

constexpr std::size_t kRowCount = std::size(kLetters);
constexpr std::uint8_t kNoRow = 0xff;
static_assert(kRowCount < kNoRow);

// The row of each letter (a byte), kNoRow for one without.
constexpr std::array<std::uint8_t, 256> kRowOfLetter = []
{
    std::array<std::uint8_t, 256> rows{};
    rows.fill(kNoRow);
    for (std::size_t i = 0; i < kRowCount; ++i)
        rows[static_cast<unsigned char>(kLetters[i].letter)] = static_cast<std::uint8_t>(i);
    return rows;
}();

// The table's rules: one row per letter; every class a pass visits (to test, merge or count
// it) has a counter; the series merge visits only what it can merge.
constexpr bool gIsTableSound()
{
    for (std::size_t i = 0; i < kRowCount; ++i)
    {
        const DeviceLetterRec& row = kLetters[i];
        if (kRowOfLetter[static_cast<unsigned char>(row.letter)] != i)
            return false;
        const bool isVisited = row.testedTerminals > 0 || row.seriesList != kNone ||
                               (row.mergeList != kNone && row.parallel != kParallelNever);
        if (isVisited && (row.counter < 0 || row.counter >= kCountNodes))
            return false;
        if (row.seriesList != kNone && row.series != kSeriesByParams && row.series != kSeriesByMosfet)
            return false;
    }
    return true;
}
static_assert(gIsTableSound());

} // namespace

const DeviceLetterRec& gDeviceLetter(char letter)
{
    const std::uint8_t row = kRowOfLetter[static_cast<unsigned char>(letter)];
    return row == kNoRow ? kUnknownLetter : kLetters[row];
}

std::int32_t gFewestTerminals(char letter)
{
    std::int32_t count = 0;
    for (const char* terminal : gDeviceLetter(letter).terminals)
        count += terminal != nullptr ? 1 : 0;
    return count > 0 ? count : -1;
}

bool gIsMergedParamConsidered(const MergedParamRec& param)
{
    for (const int entry : param.switches)
    {
        if (entry >= 0 && gEngineOptions.considerParams[static_cast<std::size_t>(entry)])
            return true;
    }
    return false;
}

void gReportUnknownMergeRule(int rule)
{
    gReportInternalError(gFormat(kTextUnknownMergeRule, rule));
}
