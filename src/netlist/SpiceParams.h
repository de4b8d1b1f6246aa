// Parameters and expressions: the .PARAM statement, the lookup of a parameter name through
// the chain of subcircuit instances under the PARHIER rule, and the evaluation of parameter
// texts with the expression evaluator (util/Expression.h), whose symbol callback resolves
// names in the scope of gEvalSubckt.
//
// PARHIER local (gParHierMode 0): the innermost definition wins; at each level from the
// subcircuit outward the call's parameters, then its .PARAM list, then its header defaults;
// an entry that refers to itself (w=w, w='w') is passed over; last, the root's .PARAM list.
// PARHIER global (1): the outermost definition wins; at each level the defaults, the .PARAM
// list and the call's parameters replace what inner levels gave, and the root's .PARAM list
// overrides all.
//
// Evaluations nest (a parameter's text names other parameters) at most
// kSpiceMaxExpressionDepth deep; the depth is held by a guard per evaluation, so every exit
// (a fatal error, a canceled run) restores it, and the engine reset clears it.
//
// Values within an instance: while the flattener expands an instance it holds a scope here
// (gSpiceEnterParamScope), in which each parameter is evaluated once and its value taken
// again at every later reference; a text that names a parameter twice, or a chain of
// parameters each naming the one before twice, costs one evaluation per parameter, not one
// per path. A value is taken again only where evaluating it would not pass the nesting
// limit, so the same texts fail as without it.
//
// Costs: a lookup takes each level's .PARAM list, and each long list of defaults or call
// parameters, from an index by name; short lists are walked.
#pragma once

#include "netlist/SpiceRecords.h"
#include "strings/CStringU.h"

#include <cstdint>
#include <string_view>

// ---- messages ----
inline constexpr const char16_t* kTextIncompleteParameter =
    u"__$$Translatable$$_Incomplete parameter statement, %s, ";
inline constexpr const char16_t* kTextIllegalParameterAssignment =
    u"__$$Translatable$$_Illegal parameter assignment";
inline constexpr const char16_t* kTextParseErrorEvaluating = u"__$$Translatable$$_Parse error evaluating: %s";
inline constexpr const char16_t* kTextParseErrorEvaluatingCalled =
    u"__$$Translatable$$_Parse error evaluating: %s=%s\n\tCalled from line %d, expression: %s";
inline constexpr const char16_t* kTextMaximumDepth =
    u"__$$Translatable$$_Maximum stack depth exceeded (recursive parameter?)";
inline constexpr const char16_t* kTextExpressionError =
    u"__$$Translatable$$_%s while resolving expr: %s%s\n\t\tCalled from line %d, expression: %s";
inline constexpr const char16_t* kTextExpressionDevice = u"__$$Translatable$$_ Device: %s";
inline constexpr const char16_t* kTextUnknownSymbol = u"__$$Translatable$$_Unknown symbolic reference %s";

// How deeply evaluations may nest.
inline constexpr int kSpiceMaxExpressionDepth = 56;

// Whether a parameter's value found before may be taken again by an evaluation at nesting
// level level: only where evaluating it there would not nest beyond the limit, so that a
// text fails exactly where it would without the value kept.
inline bool gSpiceMayTakeValueAgain(const TScopeValue& known, std::int32_t level)
{
    return level + known.height < kSpiceMaxExpressionDepth;
}

// The .PARAM statement in gSpiceStatementCopy: each name=text token sets the parameter of
// gCurrentSubckt (a name given again in the same subcircuit takes the new text); a token
// without '=' gives the warning "Incomplete parameter statement, %s, ".
void gSpiceParseParam();
// A new pooled parameter record, next null.
SpiceParamRec* gSpiceNewParam(std::string_view name, std::string_view expression);
// The parameter the name denotes from the subcircuit (see above), or null. A null
// subcircuit sees only the root's .PARAM list.
SpiceParamRec* gSpiceLookupParam(const SubcktRec* subckt, std::string_view name);
// A new scope of values for the instance the flattener enters (it becomes gEvalSubckt), and
// its end when the instance is left; the scope outside it is the current one again. Outside
// every scope nothing is kept.
void gSpiceEnterParamScope();
void gSpiceLeaveParamScope();
// Ends every scope (the start and end of a flattening walk).
void gSpiceClearParamScopes();
// The value of the parameter's text in the scope of gEvalSubckt. Fatal "Illegal parameter
// assignment" for null; fatal "Parse error evaluating: ..." when it cannot be evaluated.
double gSpiceEvaluateParam(const SpiceParamRec* parameter);
// The value of an expression. file (when not null), line and device name the place for
// messages. failed is set for an empty text or an evaluation nested too deeply (with the
// red line "Maximum stack depth exceeded (recursive parameter?)"); a text the evaluator
// rejects is a fatal expression parse error.
double gEvaluateExpression(const CStringU& text, const char* file, int line, const CStringU& device,
                           bool& failed);
// The evaluator's symbol callback: the value of the parameter the name denotes from
// gEvalSubckt; failed with "Unknown symbolic reference %s" when none.
double gResolveSymbol(const CStringW& name, bool& failed, CStringW& error);
