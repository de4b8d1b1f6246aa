// The element line parser: one element statement of a SPICE netlist into a SpiceElementRec.
//
// It splits the statement into tokens (blanks and control characters; the line reader has
// already joined name=value into one token), interns the terminal nodes in the current
// subcircuit, binds the device model, keeps every parameter as unevaluated text in its slot
// of the letter's row (model/DeviceLetters.h: the line's grammar, the names of its parameters,
// the words of its messages), and the first time a device type is seen defines it by a built-in element
// definition statement:
//   "%c_%s" (letter, model) for a device with a model, "%c" for a two-terminal device with a
//   value (R) without one, "T",
//   "R_SHORTED_VSOURCE" for a zero-volt source (its value 0 in any spelling: 0, 0.0, 0V,
//   DC 0, DC=0, '0', {0}), which becomes a zero-ohm resistor; every other voltage source is
//   dropped, with a warning that says why. An X line records its actual nodes, the called
//   subcircuit (an implicit one for an undefined name) and its parameters.
// The definition names are the element class names of the comparison; no name is ever cut.
//
// Records come from the reader pool; names and texts are copied there, so a record never
// points into the statement. Costs: one pass over the tokens; a model, node or parameter
// lookup per token.
#pragma once

#include "model/ModelFwd.h"
#include "netlist/SpiceRecords.h"

#include <string>
#include <string_view>
#include <vector>

// ---- messages ----
inline constexpr const char16_t* kTextImplicitModel = u"__$$Translatable$$_Implicit %s .model definition %s";
inline constexpr const char16_t* kTextMissingValue = u"__$$Translatable$$_Missing value on %c%s";
inline constexpr const char16_t* kTextMissingCallNodes =
    u"__$$Translatable$$_Missing nodes in subckt call \"%c%s\"";
inline constexpr const char16_t* kTextImplicitSubckt =
    u"__$$Translatable$$_Implicit Subcircuit definition: %s";
inline constexpr const char16_t* kTextIgnoringParameter =
    u"__$$Translatable$$_Ignoring unrecognizable %c parameter %s";
inline constexpr const char16_t* kTextIgnoringDevice = u"__$$Translatable$$_Ignoring device %c%s";
// A voltage source dropped for its value: the letter and name, the value as written.
inline constexpr const char16_t* kTextIgnoringSourceNotZero =
    u"__$$Translatable$$_Ignoring device %c%s: its value %s is not 0 V "
    u"(only a source of 0 V is kept, as a short)";
inline constexpr const char16_t* kTextIgnoringSourceNotConstant =
    u"__$$Translatable$$_Ignoring device %c%s: its value %s is not a constant number "
    u"(only a source of 0 V is kept, as a short)";
inline constexpr const char16_t* kTextZeroVoltSource =
    u"__$$Translatable$$_Zero volt voltage source converted to zero ohm resistor of type %s";
inline constexpr const char16_t* kTextInconsistentBulk =
    u"__$$Translatable$$_Inconsistent presence of bulk node.";
inline constexpr const char16_t* kTextBulkOptionHint =
    u"__$$Translatable$$_Use \"Device Terminals\" settings in \"Option Tab\" to ignore bulk nodes (-b option "
    u"when "
    u"running from command line).";

// A line kind that the element dispatcher does not know.
inline constexpr const char* kTextUnknownLineKind = "Internal error: unknown line kind %d";

// The class name of a zero-volt source turned into a short, and its model.
inline constexpr const char* kShortedVsourceClass = "R_SHORTED_VSOURCE";
inline constexpr const char* kShortedVsourceModel = "SHORTED_VSOURCE";

// Defines the device type: a definition of the name with the terminals in order, and, when
// group is given ("D=S"), one code shared by the terminals it names; terminal codes are
// drawn as the definition statement "|| d <name> <terminals> (<group>) ;" draws them. The
// name is taken as it is: any byte, ';' and blanks included, is part of it (the statement
// would end at a ';' or split at a blank). The caller knows no definition of the name
// exists.
ElementDefRec* gSpiceDefineDevice(std::string_view name, const std::vector<std::string>& terminals,
                                  const char* group = nullptr);
// The working room of the element-line parser: the copy of the line that the tokens point
// into, and the token list. Whoever dispatches lines (a statement loop, a library section,
// the Verilog conversion) owns one and hands it to every line, so a line costs no allocation
// once both have grown, and no state outlives its owner.
struct TSpiceElementScratch
{
    std::string line;                     // the statement being parsed, copied
    std::vector<std::string_view> tokens; // its tokens, pointing into line
};

// Parses the element statement of the letter (upper case) in gCurrentSubckt by the grammar
// of the letter's row (model/DeviceLetters.h); file and line are stored in the record; tokens
// is cleared and filled with the statement's tokens, which point into the statement. Null for
// a voltage source that is not zero volts and for a letter without element lines. Fatal parse
// errors for missing terminals and models and for a bulk terminal that the device type's
// definition contradicts.
SpiceElementRec* gSpiceParseElement(const std::string& statement, char letter, const char* file, int line,
                                    std::vector<std::string_view>& tokens);
// Warns "Ignoring unrecognizable %c parameter %s" the first time the (letter, name) pair is
// met in the netlist.
void gSpiceIgnoreParameter(char letter, std::string_view name);
// True when the token starts with a digit or '.', starts with a single quote or '{', or
// names a parameter visible from the subcircuit; or is such a token after a sign ("-1k",
// "+5", "-w").
bool gIsValueToken(std::string_view token, const SubcktRec* subckt);
// What the value of a voltage source says about it: 0 V, another constant, or no constant
// number (a parameter, a waveform, a text that is no number). A plain token is read as one
// engineering number (unit letters after it allowed: "0V", "0mV"); a quoted or braced one
// ('0', {0}, '1-1') as a constant expression.
enum class TSourceValue : int
{
    kZero = 0,
    kNotZero = 1,
    kNotConstant = 2,
};
TSourceValue gSpiceSourceValue(std::string_view value);
// True when the model list (a -m<c>, -r, -u, -z, -w option text) holds the class: an empty
// list none, ALL (any case) every class, else the name between slashes, case ignored.
bool gSpiceModelListHas(const std::string& list, std::string_view className);
// Adds the class to the -z list and sets optimizeNetwork, unless the list holds it already
// (ALL holds every class and stays ALL); a list without a trailing '/' gets one first.
void gSpiceAddShortModel(std::string_view className);
