// The numeric expression evaluator of parameter values: "2*w+1u", "{l/2}", "max(a,b)",
// names resolved through the caller's symbol callback. It stands in for the closed
// evaluator of the original platform and keeps its calling convention: the value is
// returned, status 0 means success, and on failure the error text says why.
//
// Re-entrant: the callback may evaluate other expressions through gParseExpression. No
// static state. Exception-neutral: an exception thrown by the callback passes through
// unchanged and leaves nothing behind. Numbers are read with the engineering-number scanner
// in its SPICE suffix set, never through the process locale.
#pragma once

#include "strings/CStringU.h"

#include <functional>

// Resolves a name the evaluator does not know: returns its value, or sets failed (and may
// set error) when the name cannot be resolved.
using TExpressionSymbolCallback = std::function<double(const CStringW& name, bool& failed, CStringW& error)>;

// Evaluates the expression. status is 0 on success; otherwise non-zero and error holds the
// reason (syntax error with its position, unknown function, wrong argument count, division
// by zero, an unresolved name), and the value returned is 0.
double gParseExpression(const CStringW& text, int& status, CStringW& error, const TExpressionSymbolCallback& symbol);
