// The device letters. See DeviceLetters.h.
#include "model/DeviceLetters.h"

#include "context/RunState.h"
#include "model/ModelFwd.h"

#include <cstddef>

namespace
{

// ---- the reader's messages ----
constexpr const char16_t* kTextMissingDrain = u"__$$Translatable$$_Missing drain node on device %c%s";
constexpr const char16_t* kTextMissingGate = u"__$$Translatable$$_Missing gate node on device %c%s";
constexpr const char16_t* kTextMissingSource = u"__$$Translatable$$_Missing source node on device %c%s";
constexpr const char16_t* kTextMissingCollector = u"__$$Translatable$$_Missing collector node on device %c%s";
constexpr const char16_t* kTextMissingBase = u"__$$Translatable$$_Missing base node on device %c%s";
constexpr const char16_t* kTextMissingEmitter = u"__$$Translatable$$_Missing emitter node on device %c%s";
constexpr const char16_t* kTextMissingModelNameFor = u"__$$Translatable$$_Missing model name for device %c%s";
constexpr const char16_t* kTextMissingPlus = u"__$$Translatable$$_Missing plus node on device %c%s";
constexpr const char16_t* kTextMissingMinus = u"__$$Translatable$$_Missing minus node on device %c%s";
constexpr const char16_t* kTextMissingPositiveA =
    u"__$$Translatable$$_Missing positive A node on device %c%s";
constexpr const char16_t* kTextMissingNegativeA =
    u"__$$Translatable$$_Missing negative A node on device %c%s";
constexpr const char16_t* kTextMissingPositiveB =
    u"__$$Translatable$$_Missing positive B node on device %c%s";
constexpr const char16_t* kTextMissingNegativeB =
    u"__$$Translatable$$_Missing negative B node on device %c%s";
constexpr const char16_t* kTextMosfetMissingBulk = u"__$$Translatable$$_MOSFET is missing bulk terminal.";
constexpr const char16_t* kTextGaAsFetMissingSubstrate =
    u"__$$Translatable$$_GaAsFET is missing substrate terminal.";
constexpr const char16_t* kTextJfetMissingSubstrate =
    u"__$$Translatable$$_JFET is missing substrate terminal.";
constexpr const char16_t* kTextBjtMissingSubstrate = u"__$$Translatable$$_BJT is missing substrate terminal.";
constexpr const char16_t* kTextMesfetMissingSubstrate =
    u"__$$Translatable$$_MESFET is missing substrate terminal.";
// "Multiple '%s=' definitions. First definition used." for each name; each is its own
// translated text.
constexpr const char16_t* kTextMultipleArea =
    u"__$$Translatable$$_Multiple area definitions. First definition used.";
constexpr const char16_t* kTextMultiplePerimeter =
    u"__$$Translatable$$_Multiple perimeter definitions. First definition used.";
constexpr const char16_t* kTextMultipleValue =
    u"__$$Translatable$$_Multiple value definitions. First definition used.";
constexpr const char16_t* kTextMultipleL =
    u"__$$Translatable$$_Multiple 'L=' definitions. First definition used.";
constexpr const char16_t* kTextMultipleW =
    u"__$$Translatable$$_Multiple 'W=' definitions. First definition used.";
constexpr const char16_t* kTextMultipleAS =
    u"__$$Translatable$$_Multiple 'AS=' definitions. First definition used.";
constexpr const char16_t* kTextMultipleAD =
    u"__$$Translatable$$_Multiple 'AD=' definitions. First definition used.";
constexpr const char16_t* kTextMultiplePD =
    u"__$$Translatable$$_Multiple 'PD=' definitions. First definition used.";
constexpr const char16_t* kTextMultiplePS =
    u"__$$Translatable$$_Multiple 'PS=' definitions. First definition used.";
constexpr const char16_t* kTextMultipleNRD =
    u"__$$Translatable$$_Multiple 'NRD=' definitions. First definition used.";
constexpr const char16_t* kTextMultipleNRS =
    u"__$$Translatable$$_Multiple 'NRS=' definitions. First definition used.";
constexpr const char16_t* kTextMultipleNRG =
    u"__$$Translatable$$_Multiple 'NRG=' definitions. First definition used.";
constexpr const char16_t* kTextMultipleNRB =
    u"__$$Translatable$$_Multiple 'NRB=' definitions. First definition used.";
constexpr const char16_t* kTextMultipleZ0 =
    u"__$$Translatable$$_Multiple 'Z0=' definitions. First definition used.";
constexpr const char16_t* kTextMultipleTD =
    u"__$$Translatable$$_Multiple 'TD=' definitions. First definition used.";
constexpr const char16_t* kTextMultipleF =
    u"__$$Translatable$$_Multiple 'F=' definitions. First definition used.";
constexpr const char16_t* kTextMultipleNL =
    u"__$$Translatable$$_Multiple 'NL=' definitions. First definition used.";

// ---- device creation's messages ----
constexpr const char16_t* kTextBadArea = u"__$$Translatable$$_Incomplete or illegal area parameter.";
constexpr const char16_t* kTextBadPerimeter =
    u"__$$Translatable$$_Incomplete or illegal perimeter parameter.";
constexpr const char16_t* kTextBadInductance =
    u"__$$Translatable$$_Incomplete or illegal inductance parameter.";
constexpr const char16_t* kTextBadLength = u"__$$Translatable$$_Incomplete or illegal length parameter.";
constexpr const char16_t* kTextBadWidth = u"__$$Translatable$$_Incomplete or illegal width parameter.";
constexpr const char16_t* kTextBadAs = u"__$$Translatable$$_Incomplete or illegal AS parameter.";
constexpr const char16_t* kTextBadAd = u"__$$Translatable$$_Incomplete or illegal AD parameter.";
constexpr const char16_t* kTextBadPd = u"__$$Translatable$$_Incomplete or illegal PD parameter.";
constexpr const char16_t* kTextBadPs = u"__$$Translatable$$_Incomplete or illegal PS parameter.";
constexpr const char16_t* kTextBadNrd = u"__$$Translatable$$_Incomplete or illegal NRD parameter.";
constexpr const char16_t* kTextBadNrs = u"__$$Translatable$$_Incomplete or illegal NRS parameter.";
constexpr const char16_t* kTextBadNrg = u"__$$Translatable$$_Incomplete or illegal NRG parameter.";
constexpr const char16_t* kTextBadNrb = u"__$$Translatable$$_Incomplete or illegal NRB parameter.";
constexpr const char16_t* kTextBadZ0 = u"__$$Translatable$$_Incomplete or illegal Z0 parameter.";
constexpr const char16_t* kTextBadTd = u"__$$Translatable$$_Incomplete or illegal TD parameter.";
constexpr const char16_t* kTextBadF = u"__$$Translatable$$_Incomplete or illegal F parameter.";
constexpr const char16_t* kTextBadNl = u"__$$Translatable$$_Incomplete or illegal NL parameter.";
constexpr const char16_t* kTextIllegalResistorMultiplicity =
    u"__$$Translatable$$_Incomplete or illegal multiplicty parameter.";

// ---- the parameters of each kind ----

// A parameter kept under the name written and added under its own.
constexpr LineParamRec gNamed(const char* name, const char16_t* duplicate, int list, int consider,
                              TFactor factor, TScale scale, const char16_t* bad, bool isZeroOnFailure = false)
{
    return LineParamRec{.names = {name},
                        .duplicateText = duplicate,
                        .name = name,
                        .list = list,
                        .consider = consider,
                        .factor = factor,
                        .scale = scale,
                        .badText = bad,
                        .isZeroOnFailure = isZeroOnFailure};
}

// The area of a diode or transistor: AREA or A, or a bare value.
constexpr LineParamRec gArea(int consider)
{
    return LineParamRec{.names = {"AREA", "A"},
                        .storedName = "AREA",
                        .duplicateText = kTextMultipleArea,
                        .name = "AREA",
                        .list = kParamGeometric,
                        .consider = consider,
                        .factor = kFactorTimes,
                        .scale = kScaleArea,
                        .badText = kTextBadArea};
}

// The value, length and width of a capacitor or resistor, which its value rule reads.
constexpr LineParamRec kCapacitorParams[] = {
    {.names = {"C"}, .storedName = "value", .duplicateText = kTextMultipleValue},
    {.names = {"L"}, .storedName = "L", .duplicateText = kTextMultipleL},
    {.names = {"W"}, .storedName = "W", .duplicateText = kTextMultipleW}};
constexpr LineParamRec kResistorParams[] = {
    {.names = {"R"}, .storedName = "value", .duplicateText = kTextMultipleValue},
    {.names = {"L"}, .storedName = "L", .duplicateText = kTextMultipleL},
    {.names = {"W"}, .storedName = "W", .duplicateText = kTextMultipleW}};
constexpr LineParamRec kInductorParams[] = {{.names = {"L"},
                                             .storedName = "value",
                                             .duplicateText = kTextMultipleValue,
                                             .name = "L",
                                             .list = kParamValue,
                                             .consider = kParamInductorL,
                                             .factor = kFactorDivide,
                                             .badText = kTextBadInductance}};
constexpr LineParamRec kDiodeParams[] = {gArea(kParamDiodeArea),
                                         {.names = {"P", "PJ"},
                                          .storedName = "PJ",
                                          .duplicateText = kTextMultiplePerimeter,
                                          .name = "PJ",
                                          .list = kParamGeometric,
                                          .consider = kParamDiodeArea,
                                          .factor = kFactorTimes,
                                          .scale = kScaleLength,
                                          .badText = kTextBadPerimeter}};
constexpr LineParamRec kGaAsFetParams[] = {gArea(kParamGaAsFetArea)};
constexpr LineParamRec kJfetParams[] = {gArea(kParamJfetArea)};
constexpr LineParamRec kBjtParams[] = {gArea(kParamBjtArea)};
constexpr LineParamRec kMesfetParams[] = {
    gArea(kParamMesfetArea),
    gNamed("L", kTextMultipleL, kParamGeometric, kParamMesfetArea, kFactorNone, kScaleLength, kTextBadLength),
    gNamed("W", kTextMultipleW, kParamGeometric, kParamMesfetArea, kFactorTimes, kScaleLength,
           kTextBadWidth)};
constexpr LineParamRec kMosfetParams[] = {
    gNamed("L", kTextMultipleL, kParamGeometric, kParamMosLength, kFactorNone, kScaleLength, kTextBadLength),
    gNamed("W", kTextMultipleW, kParamGeometric, kParamMosWidth, kFactorTimes, kScaleLength, kTextBadWidth),
    gNamed("AS", kTextMultipleAS, kParamGeometric, kParamMosSourceArea, kFactorTimes, kScaleArea, kTextBadAs),
    gNamed("AD", kTextMultipleAD, kParamGeometric, kParamMosDrainArea, kFactorTimes, kScaleArea, kTextBadAd),
    gNamed("PD", kTextMultiplePD, kParamGeometric, kParamMosDrainPerimeter, kFactorTimes, kScaleLength,
           kTextBadPd),
    gNamed("PS", kTextMultiplePS, kParamGeometric, kParamMosSourcePerimeter, kFactorTimes, kScaleLength,
           kTextBadPs),
    gNamed("NRD", kTextMultipleNRD, kParamValue, kParamMosNRD, kFactorTimes, kScaleNone, kTextBadNrd),
    gNamed("NRS", kTextMultipleNRS, kParamValue, kParamMosNRS, kFactorTimes, kScaleNone, kTextBadNrs),
    gNamed("NRG", kTextMultipleNRG, kParamValue, kParamMosNRG, kFactorTimes, kScaleNone, kTextBadNrg),
    gNamed("NRB", kTextMultipleNRB, kParamValue, kParamMosNRB, kFactorTimes, kScaleNone, kTextBadNrb)};
// A transmission line's parameters are added as 0 when they cannot be evaluated.
constexpr LineParamRec kTlineParams[] = {
    gNamed("Z0", kTextMultipleZ0, kParamValue, kParamTlineZ0, kFactorNone, kScaleNone, kTextBadZ0, true),
    gNamed("TD", kTextMultipleTD, kParamValue, kParamTlineTD, kFactorNone, kScaleNone, kTextBadTd, true),
    gNamed("F", kTextMultipleF, kParamValue, kParamTlineF, kFactorNone, kScaleNone, kTextBadF, true),
    gNamed("NL", kTextMultipleNL, kParamValue, kParamTlineNL, kFactorNone, kScaleNone, kTextBadNl, true)};

// ---- the letters ----
constexpr std::array<const char*, 4> kTwoEnds = {"POS", "NEG"};
constexpr std::array<const char16_t*, 4> kTwoEndsMissing = {kTextMissingPlus, kTextMissingMinus};

// What sets a field-effect transistor's letter apart from the others.
struct TFetFacts
{
    char letter;                                               // its letter
    const char* modelWord;                                     // the device in the implicit-model warning
    const char16_t* missingBulk;                               // a line without bulk of a type with one
    std::span<const LineParamRec> params;                      // its parameters
    int bareParam = 0;                                         // the parameter of a bare value; -1: none
    int mergeList;                                             // its -m list
    const char16_t* missingModel = kTextMissingModelReference; // a line that ends before its model
    bool isExceptionCaseExact = false;                         // its -df names keep their case
    TFlatWord flatWord = kFlatModelName;                       // its flat model word
};

// The row of a field-effect transistor: drain, gate and source, an optional bulk,
// drain and source interchangeable by -n f except for the -df names.
constexpr DeviceLetterRec gFetRow(const TFetFacts& fet)
{
    return DeviceLetterRec{.letter = fet.letter,
                           .line = kLineFet,
                           .terminals = {"D", "G", "S"},
                           .missingTerminal = {kTextMissingDrain, kTextMissingGate, kTextMissingSource},
                           .optionalTerminal = "BULK",
                           .missingOptional = fet.missingBulk,
                           .interchangeable = "D=S",
                           .swapOption = &EngineOptions::swappableFets,
                           .swapExceptions = &EngineOptions::polarizedFets,
                           .isExceptionCaseExact = fet.isExceptionCaseExact,
                           .modelWord = fet.modelWord,
                           .missingModel = fet.missingModel,
                           .params = fet.params,
                           .bareParam = fet.bareParam,
                           .mergeList = fet.mergeList,
                           .flatWord = fet.flatWord};
}

// What sets a two-terminal letter with a value apart from the others.
struct TTwoTerminalFacts
{
    char letter;                             // its letter
    const char* modelWord;                   // the device in the implicit-model warning
    std::span<const LineParamRec> params;    // its value first, then what else a line gives
    TValueRule valueRule;                    // its value rule
    bool EngineOptions::*swapOption;         // its -n letter
    CStringW EngineOptions::*swapExceptions; // its -d list
    int mergeList;                           // its -m list
    const char16_t* badMultiplicity = kTextIllegalMultiplicity; // its multiplicity's flatten error
};

// The row of a two-terminal device with a value: POS and NEG, interchangeable by its -n
// option except for the names of its -d list; a model and a value in any order, either
// optional; the letter alone names the class of a line without a model.
constexpr DeviceLetterRec gTwoTerminalRow(const TTwoTerminalFacts& two)
{
    return DeviceLetterRec{.letter = two.letter,
                           .line = kLineTwoTerminal,
                           .terminals = kTwoEnds,
                           .missingTerminal = kTwoEndsMissing,
                           .interchangeable = "POS=NEG",
                           .swapOption = two.swapOption,
                           .swapExceptions = two.swapExceptions,
                           .modelWord = two.modelWord,
                           .params = two.params,
                           .bareParam = 0,
                           .valueRule = two.valueRule,
                           .badMultiplicity = two.badMultiplicity,
                           .mergeList = two.mergeList,
                           .flatWord = kFlatModelNameOrNone};
}

// NOTE: the -n option of a kind makes the terminals of its definitions interchangeable, its
// -d list names the definitions that are the exception; only MESFET names are matched
// with their letter case.
constexpr DeviceLetterRec kLetters[] = {
    gFetRow({.letter = 'B',
             .modelWord = "gaasfet",
             .missingBulk = kTextGaAsFetMissingSubstrate,
             .params = kGaAsFetParams,
             .mergeList = kMergeGaAsFets}),
    gTwoTerminalRow({.letter = 'C',
                     .modelWord = "capacitor",
                     .params = kCapacitorParams,
                     .valueRule = kRuleCapacitor,
                     .swapOption = &EngineOptions::nonPolarCapacitors,
                     .swapExceptions = &EngineOptions::polarizedCapacitors,
                     .mergeList = kMergeCapacitors}),
    {.letter = 'D',
     .line = kLineDiode,
     .terminals = kTwoEnds,
     .missingTerminal = kTwoEndsMissing,
     .modelWord = "diode",
     .missingModel = kTextMissingModelReference,
     .params = kDiodeParams,
     .bareParam = 0,
     .mergeList = kMergeDiodes,
     .flatWord = kFlatModelName},
    gFetRow({.letter = 'J',
             .modelWord = "jfet",
             .missingBulk = kTextJfetMissingSubstrate,
             .params = kJfetParams,
             .mergeList = kMergeJfets,
             .missingModel = kTextMissingModelNameFor}),
    gTwoTerminalRow({.letter = 'L',
                     .modelWord = "inductor",
                     .params = kInductorParams,
                     .valueRule = kRuleNone,
                     .swapOption = &EngineOptions::nonPolarInductors,
                     .swapExceptions = &EngineOptions::polarizedInductors,
                     .mergeList = kMergeInductors}),
    // A bare value on a MOSFET line is no parameter.
    gFetRow({.letter = 'M',
             .modelWord = "mosfet",
             .missingBulk = kTextMosfetMissingBulk,
             .params = kMosfetParams,
             .bareParam = -1,
             .mergeList = kMergeMosfets}),
    {.letter = 'Q',
     .line = kLineFet,
     .terminals = {"C", "B", "E"},
     .missingTerminal = {kTextMissingCollector, kTextMissingBase, kTextMissingEmitter},
     .optionalTerminal = "SUB",
     .missingOptional = kTextBjtMissingSubstrate,
     .interchangeable = "C=E",
     .swapOption = &EngineOptions::swappableBjts,
     .swapExceptions = &EngineOptions::polarizedBjts,
     .modelWord = "bjt",
     .missingModel = kTextMissingModelReference,
     .params = kBjtParams,
     .bareParam = 0,
     .mergeList = kMergeBjts,
     .flatWord = kFlatModelName},
    gTwoTerminalRow({.letter = 'R',
                     .modelWord = "resistor",
                     .params = kResistorParams,
                     .valueRule = kRuleResistor,
                     .swapOption = &EngineOptions::nonPolarResistors,
                     .swapExceptions = &EngineOptions::polarizedResistors,
                     .mergeList = kMergeResistors,
                     .badMultiplicity = kTextIllegalResistorMultiplicity}),
    {.letter = 'T',
     .line = kLineTline,
     .terminals = {"Apos", "Aneg", "Bpos", "Bneg"},
     .missingTerminal = {kTextMissingPositiveA, kTextMissingNegativeA, kTextMissingPositiveB,
                         kTextMissingNegativeB},
     .params = kTlineParams},
    // A zero-volt source: a short between its nodes, made a resistor of a class of its own
    // (a class named R_..., so the passes see an R); its record is a resistor's, and its line
    // takes the resistors' -m list.
    {.letter = 'V',
     .line = kLineSource,
     .keepsCommentTokens = true,
     .terminals = kTwoEnds,
     .missingTerminal = kTwoEndsMissing,
     .interchangeable = "POS=NEG",
     .params = kResistorParams,
     .valueRule = kRuleResistor,
     .badMultiplicity = kTextIllegalResistorMultiplicity,
     .mergeList = kMergeResistors},
    // A subcircuit call: expanded, or a device of the subcircuit's own definition.
    {.letter = 'X', .line = kLineCall, .keepsCommentTokens = true, .flatWord = kFlatCalledName},
    // NOTE: a MESFET's class is written by its whole name.
    gFetRow({.letter = 'Z',
             .modelWord = "mesfet",
             .missingBulk = kTextMesfetMissingSubstrate,
             .params = kMesfetParams,
             .mergeList = kMergeMesfets,
             .isExceptionCaseExact = true,
             .flatWord = kFlatWholeName}),
};

// Every other letter.
constexpr DeviceLetterRec kUnknownLetter{};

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

// The table's rules: one row per letter, read by the reader in upper case; a line names every
// terminal it may miss; its nodes and parameters fit the reader's room, and its bare value is
// one of them with a name to be kept under; a value rule reads the value, length and width
// first.
constexpr bool gIsTableSound()
{
    for (std::size_t i = 0; i < kRowCount; ++i)
    {
        const DeviceLetterRec& row = kLetters[i];
        if (kRowOfLetter[static_cast<unsigned char>(row.letter)] != i || row.letter < 'A' || row.letter > 'Z')
            return false;
        for (std::uint32_t t = 0; t < gTerminalCount(row); ++t)
        {
            if (row.missingTerminal[t] == nullptr)
                return false;
        }
        if (gNodeSlots(row) > kMaxNodeSlots || row.params.size() > kMaxLineParams)
            return false;
        if (row.bareParam >= static_cast<int>(row.params.size()) ||
            (row.bareParam >= 0 && row.params[static_cast<std::size_t>(row.bareParam)].storedName == nullptr))
            return false;
        if (row.valueRule != kRuleNone && row.params.size() < 3)
            return false;
        if (row.optionalTerminal != nullptr && row.missingOptional == nullptr)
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

std::span<const DeviceLetterRec> gDeviceLetters()
{
    return kLetters;
}

bool gIsElementLetter(char letter)
{
    return gDeviceLetter(letter).line != kLineNone;
}

std::int32_t gFewestTerminals(char letter)
{
    const std::uint32_t count = gTerminalCount(gDeviceLetter(letter));
    return count > 0 ? static_cast<std::int32_t>(count) : -1;
}
