// What the reduction passes do with each device letter. See DeviceReductions.h.
#include "engine/DeviceReductions.h"

#include "context/Output.h"
#include "context/RunState.h"
#include "model/DeviceLetters.h"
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

// ---- the letters, in the elimination report's order ----
// Each report line is "%s" and the words, by category: shorted, disconnected, parallel,
// parasitic, series.
constexpr DeviceReductionRec kRows[] = {
    {.letter = 'R',
     .counter = kCountResistors,
     .testedTerminals = 2,
     .seriesList = kMergeResistors,
     .parallel = kParallelByParams,
     .series = kSeriesByParams,
     .params = kResistorParams,
     .reportLines = {u"__$$Translatable$$_%s shorted resistor(s)",
                     u"__$$Translatable$$_%s disconnected resistor(s)",
                     u"__$$Translatable$$_%s parallel resistor(s)",
                     u"__$$Translatable$$_%s parasitic resistor(s)",
                     u"__$$Translatable$$_%s series resistor(s)"}},
    {.letter = 'C',
     .counter = kCountCapacitors,
     .testedTerminals = 2,
     .seriesList = kMergeCapacitors,
     .parallel = kParallelByParams,
     .series = kSeriesByParams,
     .params = kCapacitorParams,
     .reportLines = {u"__$$Translatable$$_%s shorted capacitor(s)",
                     u"__$$Translatable$$_%s disconnected capacitor(s)",
                     u"__$$Translatable$$_%s parallel capacitor(s)",
                     u"__$$Translatable$$_%s parasitic capacitor(s)",
                     u"__$$Translatable$$_%s series capacitor(s)"}},
    {.letter = 'M',
     .counter = kCountMosfets,
     .testedTerminals = 3,
     .seriesList = kMergeSeriesMosfets,
     .parallel = kParallelByParamsOrChain,
     .series = kSeriesByMosfet,
     .params = kMosfetParams,
     .reportLines = {u"__$$Translatable$$_%s shorted MOSFET(s)",
                     u"__$$Translatable$$_%s disconnected MOSFET(s)",
                     u"__$$Translatable$$_%s parallel MOSFET(s)",
                     u"__$$Translatable$$_%s parasitic MOSFET(s)",
                     u"__$$Translatable$$_%s stacked MOSFET(s)"}},
    {.letter = 'Q',
     .counter = kCountBjts,
     .testedTerminals = 3,
     .parallel = kParallelByParams,
     .params = kBjtParams,
     .reportLines = {u"__$$Translatable$$_%s shorted BJT(s)", u"__$$Translatable$$_%s disconnected BJT(s)",
                     u"__$$Translatable$$_%s parallel BJT(s)", u"__$$Translatable$$_%s parasitic BJT(s)"}},
    {.letter = 'L',
     .counter = kCountInductors,
     .testedTerminals = 2,
     .seriesList = kMergeInductors,
     .parallel = kParallelByParams,
     .series = kSeriesByParams,
     .params = kInductorParams,
     .reportLines = {u"__$$Translatable$$_%s shorted inductor(s)",
                     u"__$$Translatable$$_%s disconnected inductor(s)",
                     u"__$$Translatable$$_%s parallel inductor(s)",
                     u"__$$Translatable$$_%s parasitic inductor(s)",
                     u"__$$Translatable$$_%s series inductor(s)"}},
    {.letter = 'D',
     .counter = kCountDiodes,
     .testedTerminals = 2,
     .parallel = kParallelByParams,
     .params = kDiodeParams,
     .reportLines = {u"__$$Translatable$$_%s shorted diode(s)",
                     u"__$$Translatable$$_%s disconnected diode(s)",
                     u"__$$Translatable$$_%s parallel diode(s)",
                     u"__$$Translatable$$_%s parasitic diode(s)"}},
    {.letter = 'B',
     .counter = kCountGaAsFets,
     .testedTerminals = 3,
     .parallel = kParallelByParams,
     .params = kGaAsFetParams,
     .reportLines = {u"__$$Translatable$$_%s shorted GAASFET(s)",
                     u"__$$Translatable$$_%s disconnected GAASFET(s)",
                     u"__$$Translatable$$_%s parallel GaAsFET(s)",
                     u"__$$Translatable$$_%s parasitic GaAsFET(s)"}},
    {.letter = 'J',
     .counter = kCountJfets,
     .testedTerminals = 3,
     .parallel = kParallelByParams,
     .params = kJfetParams,
     .reportLines = {u"__$$Translatable$$_%s shorted JFET(s)", u"__$$Translatable$$_%s disconnected JFET(s)",
                     u"__$$Translatable$$_%s parallel JFET(s)", u"__$$Translatable$$_%s parasitic JFET(s)"}},
    {.letter = 'Z',
     .counter = kCountMesfets,
     .testedTerminals = 3,
     .parallel = kParallelByParams,
     .params = kMesfetParams,
     .reportLines = {u"__$$Translatable$$_%s shorted MESFET(s)",
                     u"__$$Translatable$$_%s disconnected MESFET(s)",
                     u"__$$Translatable$$_%s parallel MESFET(s)",
                     u"__$$Translatable$$_%s parasitic MESFET(s)"}},
    // NOTE: subcircuits used as devices and devices of other letters are only ever removed as
    // shorted devices or parasitics (no other pass visits their classes); they have lines
    // there, so that a run that removed only such devices names them instead of "Eliminated
    // nothing.".
    {.letter = 'X',
     .counter = kCountSubcircuits,
     .reportLines = {u"__$$Translatable$$_%s shorted subcircuit(s)", nullptr, nullptr,
                     u"__$$Translatable$$_%s parasitic subcircuit(s)"}},
    // A transmission line: never merged.
    {.letter = 'T', .counter = kCountOtherDevices},
    // A zero-volt source's class is an R class; a class of the letter comes from a
    // definitions file.
    {.letter = 'V', .counter = kCountOtherDevices},
    // A device of no known kind: never merged.
    {.letter = '?', .counter = kCountOtherDevices},
    // Every other letter.
    {.letter = 0,
     .counter = kCountOtherDevices,
     .parallel = kParallelByParams,
     .series = kSeriesUnchanged,
     .reportLines = {u"__$$Translatable$$_%s shorted other device(s)", nullptr, nullptr,
                     u"__$$Translatable$$_%s parasitic other device(s)"}},
};

constexpr std::size_t kRowCount = std::size(kRows);
constexpr std::size_t kUnknownRow = kRowCount - 1;
static_assert(kRowCount < 0xff);

// The row of each letter (a byte): its own, or the last.
constexpr std::array<std::uint8_t, 256> kRowOfLetter = []
{
    std::array<std::uint8_t, 256> rows{};
    rows.fill(static_cast<std::uint8_t>(kUnknownRow));
    for (std::size_t i = 0; i < kRowCount; ++i)
        rows[static_cast<unsigned char>(kRows[i].letter)] = static_cast<std::uint8_t>(i);
    return rows;
}();

// The row that holds the report lines of a counter; kRowCount for none.
constexpr std::size_t gLinesOfCounter(int counter)
{
    for (std::size_t i = 0; i < kRowCount; ++i)
    {
        if (kRows[i].counter != counter)
            continue;
        for (const char16_t* line : kRows[i].reportLines)
        {
            if (line != nullptr)
                return i;
        }
    }
    return kRowCount;
}

// The table's rules: one row per letter, the unknown letters' last; every row has a counter
// whose lines one row holds, with a line for each pass that visits the row's classes (the
// shorted and parasitic passes visit them all); the series merge visits only what it can
// merge. Whether the parallel pass visits a class also depends on the letter's -m list
// (model/DeviceLetters.h), which a test checks.
constexpr bool gIsTableSound()
{
    if (kRows[kUnknownRow].letter != 0)
        return false;
    for (std::size_t i = 0; i < kRowCount; ++i)
    {
        const DeviceReductionRec& row = kRows[i];
        if (kRowOfLetter[static_cast<unsigned char>(row.letter)] != i)
            return false;
        if (row.counter < 0 || row.counter >= kCountNodes)
            return false;
        const std::size_t owner = gLinesOfCounter(row.counter);
        if (owner == kRowCount)
            return false;
        const auto& lines = kRows[owner].reportLines;
        if (owner != i && kRows[i].reportLines != decltype(kRows[i].reportLines){})
            return false;
        if (lines[kCategoryShorted] == nullptr || lines[kCategoryParasitic] == nullptr)
            return false;
        if (row.testedTerminals > 0 && lines[kCategoryDisconnected] == nullptr)
            return false;
        if (row.seriesList != kNone && lines[kCategorySeries] == nullptr)
            return false;
        if (row.seriesList != kNone && row.series != kSeriesByParams && row.series != kSeriesByMosfet)
            return false;
    }
    return true;
}
static_assert(gIsTableSound());

} // namespace

const DeviceReductionRec& gDeviceReduction(char letter)
{
    return kRows[kRowOfLetter[static_cast<unsigned char>(letter)]];
}

std::span<const DeviceReductionRec> gDeviceReductions()
{
    return kRows;
}

char gLetterMergedBy(int list)
{
    for (const DeviceLetterRec& letter : gDeviceLetters())
    {
        const DeviceReductionRec& row = gDeviceReduction(letter.letter);
        if ((letter.mergeList == list && row.parallel != kParallelNever) || row.seriesList == list)
            return letter.letter;
    }
    return 0;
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
