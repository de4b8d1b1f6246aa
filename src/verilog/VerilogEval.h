// Numbers and constant expressions of the structural-Verilog parser: the bits of a literal,
// the value of a constant expression over a module's parameters, and the check of a net
// expression (constant selects, bounded width) that makes its later expansion infallible.
// Arithmetic is 64-bit and checked: an overflow, a division by zero or an unknown name is
// an error, never undefined behaviour. Recursion follows the expression tree, whose depth
// the parser bounds.
#pragma once

#include "verilog/VerilogParser.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace VerilogDesign
{

// The bits of a number literal, most significant first, each '0', '1', 'x' or 'z'; false
// with the reason in error for a digit the base does not have, a size of 0 or one above
// kVerilogMaxWidth, or a decimal value beyond 64 bits.
bool gNumberBits(const Expression& number, std::string& bits, std::string& error);
// The value of a constant expression in the module: numbers without x or z bits, resolved
// parameters, + - * / % ** << >> and unary + and -. False with the reason in error.
bool gEvaluateConstant(const Expression& expression, const Module& module, std::int64_t& value,
                       std::string& error);
// Checks a net expression of the module (every select and replication count a constant,
// every number valid, the width at most kVerilogMaxWidth bits) and gives its width; false
// with the reason in error.
bool gCheckNetExpression(const Expression& expression, const Module& module, std::int64_t& width,
                         std::string& error);

// Calls visit with each name the module's source writes for its nets and the line it stands on:
// ports, declarations, and the names its connections and assigns use (a name as often as it
// is written).
using TNameVisitor = std::function<void(std::string_view name, int line)>;
void gVisitNetNames(const Module& module, const TNameVisitor& visit);

} // namespace VerilogDesign
