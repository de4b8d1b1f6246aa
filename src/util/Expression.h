// The numeric expression evaluator of parameter values: "2*w+1u", "{l/2}", "max(a,b)",
// names resolved through the caller's symbol callback. Its calling convention is the one the
// netlist reader expects: the value is returned, status 0 means success, and on failure the
// error text says why.
//
// Re-entrant: the callback may evaluate other expressions through gParseExpression. No
// static state. Exception-neutral: an exception thrown by the callback passes through
// unchanged and leaves nothing behind. Numbers are read with the engineering-number scanner
// in its SPICE suffix set, never through the process locale.
//
// The language, loosest binding first:
//   c ? a : b                     right-associative; only the branch taken is evaluated
//   ||   &&                       1 or 0; the right operand is evaluated only when needed
//   ==  !=   <  <=  >  >=         1 or 0
//   +  -      *  /
//   unary +  -  !
//   **  ^                         power, right-associative and tighter than unary minus
//                                 (-2**2 is -4, 2**3**2 is 512, 2^-1 is 0.5)
//   numbers, names, function calls, and groups in ( ), { }, ' ' or " "
// A number is read by the engineering-number scanner with SPICE suffixes in either case
// (T G MEG X K M MIL U N P F A ...); letters after it are a unit and are ignored ("10pF",
// "1kohm"). A name starts with a letter or '_' and goes on with letters, digits, '_', '.',
// '$' and '!' (not before '=', which makes "!="); every character from U+0080 up counts as
// a letter. A name followed by '(' calls a function (names compared without regard to
// case); any other name is asked of the callback. The whole text may be wrapped in quotes
// or braces, as netlists write it: these are simply groups.
#pragma once

#include "strings/CStringU.h"

#include <functional>

// Resolves a name the evaluator does not know: returns its value, or sets failed (and may
// set error) when the name cannot be resolved.
using TExpressionSymbolCallback = std::function<double(const CStringW& name, bool& failed, CStringW& error)>;

// Evaluates the expression. status is 0 on success; otherwise non-zero and error holds the
// reason (syntax error with its position, unknown function, wrong argument count, division
// by zero, an unresolved name), and the value returned is 0.
double gParseExpression(const CStringW& text, int& status, CStringW& error,
                        const TExpressionSymbolCallback& symbol);

// The statuses gParseExpression returns.
enum TExpressionStatus : int
{
    kExpressionOk = 0,
    kExpressionSyntaxError = 1,     // the text is not an expression
    kExpressionUnknownFunction = 2, // a call of a name that is no function
    kExpressionArgumentCount = 3,   // a function called with the wrong number of arguments
    kExpressionDivisionByZero = 4,  // a division by 0
    kExpressionOutOfRange = 5,      // a result or number that is not a finite double
    kExpressionUnresolvedName = 6,  // the callback failed (or there is none)
    kExpressionNestingTooDeep = 7,  // groups, prefixes, powers or ?: nested beyond the limit
};

// How deeply groups, function arguments, prefix operators, power exponents and the true
// branches of ?: may nest within one expression (the whole expression is one level; a chain
// of ?: in the false branches is one level in all). It keeps the evaluator's recursion far
// from the end of the stack, even when the callback nests further evaluations.
inline constexpr int kExpressionMaxNesting = 100;

// The error texts, as formats: positions count characters from 1; a position one past the
// last character means the end of the text. A failing callback's own error text is passed
// on unchanged; kExpressionErrorUnknownName serves when it gives none.
inline constexpr const char* kExpressionErrorValueExpected = "Syntax error at position %d: a value expected";
inline constexpr const char* kExpressionErrorCloseExpected = "Syntax error at position %d: '%s' expected";
inline constexpr const char* kExpressionErrorUnexpected = "Syntax error at position %d: unexpected '%s'";
inline constexpr const char* kExpressionErrorUnexpectedControl =
    "Syntax error at position %d: unexpected character U+%04X";
inline constexpr const char* kExpressionErrorUnknownFunction = "Unknown function '%s' at position %d";
inline constexpr const char* kExpressionErrorArgumentCount =
    "Function '%s' at position %d takes %d argument(s), not %d";
inline constexpr const char* kExpressionErrorDivisionByZero = "Division by zero at position %d";
inline constexpr const char* kExpressionErrorResultOutOfRange =
    "Result of '%s' at position %d is undefined or out of range";
inline constexpr const char* kExpressionErrorNumberOutOfRange = "Number out of range at position %d";
inline constexpr const char* kExpressionErrorValueNotFinite =
    "Value of '%s' at position %d is not a finite number";
inline constexpr const char* kExpressionErrorUnknownName = "Unknown name '%s' at position %d";
inline constexpr const char* kExpressionErrorTooDeep =
    "Expression nested too deeply at position %d (limit %d)";
