// The device letters: one row per element letter, holding what the letter means to the
// reader, to device creation and to the flat netlist writer. The letter of an element line
// (its first character) chooses the line's grammar and the words of its messages, the
// parameters the line may name and what device creation makes of each (its list, its -c
// group, how the multiplicity and the netlist's SCALE act on it, the warning when its text
// cannot be evaluated), and the terminals of the definition the reader makes for its device
// type and whether they are interchangeable. The letter of an element class (the first
// character of its definition name: "M_nch" for a MOSFET of model nch) tells the flat writer
// which model word the class's lines carry. What the reduction passes do with a letter's
// classes (its counter, its merges, its lines in the elimination report) is the letter's row
// of engine/DeviceReductions.h.
//
// A line's record keeps its nodes and parameters in the slots of its row (netlist/SpiceRecords.h):
// the terminals, the optional terminal, then the parameters in row order, which is the order
// in which device creation adds them to the element.
//
// A letter without a row of its own reads the row of unknown letters: no element line, no
// parameters, its class's whole name as its model word. A lookup indexes a table of 256.
#pragma once

#include "strings/CStringU.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct EngineOptions; // context/RunState.h

// ---- messages the reader and device creation take from outside a row ----
inline constexpr const char16_t* kTextMissingModelReference =
    u"__$$Translatable$$_Missing model reference for device %c%s";
inline constexpr const char16_t* kTextMultipleM =
    u"__$$Translatable$$_Multiple 'M=' definitions. First definition used.";
inline constexpr const char16_t* kTextIllegalMultiplicity =
    u"__$$Translatable$$_Incomplete or illegal multiplicity parameter.";

// The grammar of a letter's element line (the reader's parser for it).
enum TLineKind : std::uint8_t
{
    kLineNone = 0,    // no element line: the reader refuses the letter
    kLineFet,         // three terminals, an optional fourth before the model, a model (gFetRow, Q)
    kLineTwoTerminal, // two terminals, then a model and a value in any order, both optional
                      // (gTwoTerminalRow)
    kLineDiode,       // two terminals and a model (D)
    kLineTline,       // four terminals, no model (T)
    kLineSource,      // a voltage source, kept only as the short of 0 V (V)
    kLineCall,        // a subcircuit call (X)
};

// How the multiplicity of a single element acts on a parameter.
enum TFactor : std::uint8_t
{
    kFactorNone = 0,
    kFactorTimes,  // multiplied by M
    kFactorDivide, // divided by M
};

// How the netlist's SCALE acts on a parameter.
enum TScale : std::uint8_t
{
    kScaleNone = 0,
    kScaleLength, // times the scale
    kScaleArea,   // times the scale squared
};

// How device creation finds the value of a line beyond its parameters: from the value, or
// from a length, a width and the model's parameters, or from the model's default.
enum TValueRule : std::uint8_t
{
    kRuleNone = 0,
    kRuleCapacitor,
    kRuleResistor,
};

// The model word the flat netlist writes for a class of the letter.
enum TFlatWord : std::uint8_t
{
    kFlatWholeName = 0,   // the class's whole name
    kFlatModelName,       // the model name after "%c_"; a name of another form whole
    kFlatModelNameOrNone, // the same, and none for the letter alone (a line without a model)
    kFlatCalledName,      // the name after the letter (a subcircuit used as a device)
};

// One parameter an element line of the letter may give.
struct LineParamRec
{
    std::array<std::string_view, 2> names{}; // the names of a name=value token that give it,
                                             // case ignored; the second may be empty
    const char* storedName = nullptr;        // the name the record keeps it under; null: as
                                             // written
    const char16_t* duplicateText = nullptr; // the warning of a second definition on one line
    const char* name = nullptr;              // the parameter device creation adds of it; null:
                                             // none (a value rule reads it)
    int list = 0;                            // kParamGeometric or kParamValue
    int consider = -1;                       // the considerParams entry that switches it on
    TFactor factor = kFactorNone;            // how a single element's multiplicity acts on it
    TScale scale = kScaleNone;               // how the netlist's SCALE acts on it
    const char16_t* badText = nullptr;       // the warning when its text cannot be evaluated
    bool isZeroOnFailure = false;            // such a value is added as 0 after the warning
};

// The most nodes and parameters a letter's line has (a MOSFET's).
inline constexpr std::size_t kMaxNodeSlots = 4;
inline constexpr std::size_t kMaxLineParams = 10;

// What one element letter means.
struct DeviceLetterRec
{
    char letter = 0;                                   // the element letter
    TLineKind line = kLineNone;                        // the grammar of its element line
    bool keepsCommentTokens = false;                   // a ';' or '$' token does not end its line
    std::array<const char*, 4> terminals{};            // the terminals of its built-in definition, in
                                                       // order, null after the last; none for a
                                                       // letter that makes no device of its line
    std::array<const char16_t*, 4> missingTerminal{};  // the fatal error of a line that ends before
                                                       // each of them
    const char* optionalTerminal = nullptr;            // a terminal the line may add last (a bulk)
    const char16_t* missingOptional = nullptr;         // the fatal error of a line without it whose
                                                       // device type has it
    const char* interchangeable = nullptr;             // the terminal group that makes the
                                                       // definition's terminals interchangeable
    bool EngineOptions::*swapOption = nullptr;         // the option that applies that group (-n);
                                                       // null: it always applies
    CStringW EngineOptions::*swapExceptions = nullptr; // the definitions for which the option is
                                                       // inverted (-d lists)
    bool isExceptionCaseExact = false;                 // those names are matched with their case
    const char* modelWord = nullptr;                   // the device in the implicit-model warning
    const char16_t* missingModel = nullptr;            // the fatal error of a line that ends before
                                                       // its model
    std::span<const LineParamRec> params{};            // the parameters its line may name, in the
                                                       // order device creation adds them
    int bareParam = -1;                                // the parameter a bare value token gives;
                                                       // -1: such a token is not recognised
    TValueRule valueRule = kRuleNone;                  // its value rule; its first three parameters
                                                       // are then the value, length and width
    const char16_t* badMultiplicity = kTextIllegalMultiplicity; // the flatten error of a multiplicity
                                                                // that cannot be evaluated
    int mergeList = -1;                                         // MergeModelList naming the classes whose
                                                                // multiplied lines become one element (and
                                                                // whose parallel devices merge); -1: none
    TFlatWord flatWord = kFlatWholeName; // the flat netlist's model word of its classes
};

// The row of the letter, or the row of unknown letters.
const DeviceLetterRec& gDeviceLetter(char letter);
// Every row, in table order.
std::span<const DeviceLetterRec> gDeviceLetters();
// Whether the reader reads element lines of the letter (upper case).
bool gIsElementLetter(char letter);
// The terminals of a device line of the letter without its optional one (2 for a two-terminal
// device, 3 for a transistor, 4 for T); -1 for a letter whose line makes no device of its own
// (X).
std::int32_t gFewestTerminals(char letter);
// The terminals of the row without its optional one.
constexpr std::uint32_t gTerminalCount(const DeviceLetterRec& row)
{
    std::uint32_t count = 0;
    for (const char* terminal : row.terminals)
        count += terminal != nullptr ? 1 : 0;
    return count;
}
// The node slots of a line of the row: its terminals and its optional one.
constexpr std::uint32_t gNodeSlots(const DeviceLetterRec& row)
{
    return gTerminalCount(row) + (row.optionalTerminal != nullptr ? 1 : 0);
}
