// The statement loop of one reading pass, the dot keywords and the interpreter that runs each
// dot statement in its pass, the .OPTION statement, and the dispatcher that files element
// lines under the subcircuit that encloses them.
//
// Every netlist is read twice over the same input: pass 0 executes the definitions
// (.SUBCKT, .MODEL, .PARAM, .OPTION, .GLOBAL, .MALIAS, includes and libraries), pass 1 reads
// the element lines, so that a subcircuit, model or parameter may be used before the
// statement that defines it. The two passes are never merged: forward references and the
// order of the messages depend on them.
//
// Dot keywords (compared ignoring case, whole token) and the pass that acts on them:
//   .SCALE (CDL only) 0   .END both    .ENDL both    .ENDS .EOM both   .GLOBAL 0
//   .HDL both             .INC .INCLUDE both         .LIB both         .MALIAS 0
//   .MODEL 0              .OPTION .OPTIONS 0         .PARAM 0          .SUBCKT .MACRO both
// Any other keyword (with .DATA, .ENDDATA, and .SCALE outside CDL) is warned about in pass 1
// and ignored; .DATA suppresses element lines up to .ENDDATA or .ENDS.
//
// Costs: one pass over every statement per reading pass; each element line is filed at the
// tail of its letter's list in constant time (a subcircuit has at most a list per element
// letter).
#pragma once

#include <string>
#include <string_view>

struct TSpiceElementScratch;

// ---- messages ----
inline constexpr const char16_t* kTextUnrecognizedStatement =
    u"__$$Translatable$$_Did not recognize and will ignore Spice statement: %s";
inline constexpr const char16_t* kTextUnrecognizedElement =
    u"__$$Translatable$$_Did not recognize and will ignore element: %s";
inline constexpr const char16_t* kTextEndsOutsideSubckt =
    u"__$$Translatable$$_Can not execute '.ENDS' when not in .SUBCKT";
inline constexpr const char16_t* kTextNestedSubckt =
    u"__$$Translatable$$_Missing .ENDS before .SUBCKT (Nested subckts not allowed)";
inline constexpr const char16_t* kTextMissingEnds = u"__$$Translatable$$_Missing '.ENDS' before end of file";
inline constexpr const char16_t* kTextMissingScale =
    u"__$$Translatable$$_Missing SCALE value in .OPTION statement";
inline constexpr const char16_t* kTextMissingParhier =
    u"__$$Translatable$$_Missing PARHIER value in .OPTION statement";
inline constexpr const char16_t* kTextIllegalParhier =
    u"__$$Translatable$$_Illegal .OPTION PARHIER=%s (local, global or ferrox expected)";
inline constexpr const char16_t* kTextMissingSearch =
    u"__$$Translatable$$_Missing SEARCH value in .OPTION statement";
inline constexpr const char16_t* kTextIllegalScale =
    u"__$$Translatable$$_Illegal .OPTION SCALE=%s: a number, a parameter or an expression expected";
inline constexpr const char16_t* kTextSubcktNotClosed =
    u"__$$Translatable$$_Subcircuit %s is not closed: the netlist ends before its .ENDS";

// The statement codes of the dot keywords.
enum TSpiceDotCode : int
{
    kDotScale = 0,   // .SCALE in CDL
    kDotIgnored = 1, // .DATA, .ENDDATA and every keyword not listed
    kDotEnd = 2,     // .END
    kDotEndl = 3,    // .ENDL
    kDotEnds = 4,    // .ENDS, .EOM
    kDotGlobal = 5,  // .GLOBAL
    kDotHdl = 6,     // .HDL
    kDotInclude = 7, // .INC, .INCLUDE
    kDotLib = 8,     // .LIB
    kDotMalias = 9,  // .MALIAS
    kDotModel = 10,  // .MODEL
    kDotOption = 11, // .OPTION, .OPTIONS
    kDotParam = 12,  // .PARAM
    kDotSubckt = 13, // .SUBCKT, .MACRO
};

// Reads the input stack to its end, or to .END: dot statements go to the interpreter, and
// in pass 1 every other statement (unless gSkipSubcktBody) to the element dispatcher, one
// more on gProgressCount each. At the end of pass 0: a subcircuit still open when the
// input ended without .END is warned about (kTextSubcktNotClosed, at its .SUBCKT), and a
// SCALE given as an expression is evaluated (gSpiceEvaluateScale).
void gSpiceReadStatements(int pass);
// The code of a dot keyword; a look-up only (the statement interpreter sets gSkipSubcktBody
// for .DATA and clears it for .ENDDATA).
int gSpiceDotCommandCode(std::string_view keyword);
// Runs one dot statement in the pass; true when reading must stop (.END, or a stop passed up
// from a library section).
bool gSpiceExecuteDotStatement(const std::string& statement, int pass, bool* endFlag);
// Executes the .OPTION statement in gSpiceStatementCopy: SCALE, PARHIER and SEARCH. A SCALE
// value that is a number (unit letters after it allowed) is set at once; any other value
// (a quoted or braced expression, a .PARAM name) is kept to be evaluated at the end of pass
// 0, when every .PARAM has been read.
void gSpiceParseOption();
// Evaluates a SCALE kept by gSpiceParseOption, in the scope of the top level, and sets the
// scale; nothing when none is kept. A value that cannot be evaluated is fatal: the
// evaluator's expression error, or kTextIllegalScale when the result is no finite number,
// at the .OPTION statement's file and line.
void gSpiceEvaluateScale();
// Parses one element line, in the caller's scratch, and files it under gCurrentSubckt; warns
// about a line whose first letter is no element letter.
void gSpiceDispatchElement(const std::string& statement, TSpiceElementScratch& scratch);
