// Numbers, constant expressions, and the expansion of connections into bit names. See
// VerilogEval.h and VerilogParser.h.
#include "verilog/VerilogEval.h"

#include "strings/AsciiChars.h"
#include "strings/PinNames.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace VerilogDesign
{

namespace
{

// Turns literals, constant expressions and connections into values, widths and one net name per
// bit. Work on a connection has two passes: gCheckNetExpression validates the expression and gives
// its width, then gExpandVerilogNets appends the names. The second pass drops errors, so it relies
// on the first having succeeded with the same module. Both take select bounds and replication
// counts from gEvaluateConstant, which needs the module's parameters resolved beforehand. Names
// and finished literal bits run from the leftmost bit to the rightmost. A checking function that
// fails returns false and leaves its reason in the error text.
bool gFail(std::string& error, std::string text)
{
    error = std::move(text);
    return false;
}

// The value of unsigned decimal digits (underscores skipped); false beyond 64 bits.
bool gDecimalValue(std::string_view digits, std::uint64_t& value)
{
    value = 0;
    bool hasDigit = false;
    for (char c : digits)
    {
        if (c == '_')
            continue;
        if (!gIsAsciiDigit(c))
            return false;
        hasDigit = true;
        // Both steps are checked for each digit, so a number over 64 bits is refused instead of
        // wrapping. On failure the value holds only a partial result.
        if (__builtin_mul_overflow(value, 10u, &value) ||
            __builtin_add_overflow(value, unsigned(c - '0'), &value))
            return false;
    }
    // Empty text, or underscores alone, is no number.
    return hasDigit;
}

// Every base other than 'b' and 'o' counts as hexadecimal here; gDigitBits deals with decimal
// before it calls this.
int gBitsPerDigit(char base)
{
    return base == 'b' ? 1 : base == 'o' ? 3 : 4;
}

// The bits of a value, least significant first, at least minimum of them (at most 64).
void gAppendValueBits(std::uint64_t value, int minimum, std::string& lsbFirst)
{
    // The value 5 gives "101". The value 0 gives nothing in the first loop, and the minimum then
    // supplies its single '0'. The test against 64 comes first because shifting a 64-bit value by
    // 64 is undefined.
    int count = 0;
    for (; count < 64 && (value >> count) != 0; ++count)
        lsbFirst.push_back(((value >> count) & 1u) != 0 ? '1' : '0');
    for (; count < minimum; ++count)
        lsbFirst.push_back('0');
}

// The bits of a literal's digits, least significant first, as many as the digits give (or
// the first limit of them); the digits are all checked.
bool gDigitBits(const Expression& number, std::string& lsbFirst, std::size_t limit, std::string& error)
{
    const std::string_view digits = number.text;
    // Decimal digits do not map to whole bits, so the value is computed first and then split. This
    // path does not look at the limit: 4'd255 yields eight bits here and gNumberBits cuts them to
    // four.
    if (number.base == 0 || number.base == 'd')
    {
        std::uint64_t value = 0;
        if (gDecimalValue(digits, value))
        {
            gAppendValueBits(value, 1, lsbFirst);
            return true;
        }
        // A decimal literal may also be a single x or z digit: every bit is that.
        char only = 0;
        for (char c : digits)
        {
            if (c == '_')
                continue;
            // A second digit ends the search. Decimal numbers too large for 64 bits also come this
            // way and are reported as invalid.
            if (only != 0)
                return gFail(error, "invalid decimal number '" + std::string(digits.substr(0, 40)) + "'");
            only = c;
        }
        const char lower = gAsciiToLower(only);
        // An x or z digit needs an explicit 'd' base. One bit is enough, since gNumberBits repeats
        // it up to the full width through gPadBit.
        if (number.base == 'd' && (lower == 'x' || lower == 'z' || only == '?'))
        {
            lsbFirst.push_back(lower == 'x' ? 'x' : 'z');
            return true;
        }
        return gFail(error, "invalid decimal number '" + std::string(digits.substr(0, 40)) + "'");
    }
    const int perDigit = gBitsPerDigit(number.base);
    const int radix = 1 << perDigit;
    // Walking from the last digit backwards produces the least significant bits first.
    for (std::size_t i = digits.size(); i-- > 0;)
    {
        const char c = digits[i];
        if (c == '_')
            continue;
        const char lower = gAsciiToLower(c);
        int value = -1;
        char fill = 0;
        if (gIsAsciiDigit(c))
            value = c - '0';
        else if (lower >= 'a' && lower <= 'f')
            value = 10 + lower - 'a';
        else if (lower == 'x')
            fill = 'x';
        else if (lower == 'z' || c == '?')
            fill = 'z';
        // An x, z or ? digit skips the range test because it has no value. The test against the
        // radix refuses a 2 in binary or an 8 in octal.
        if (fill == 0 && (value < 0 || value >= radix))
            return gFail(error, std::string("invalid digit '") + c + "' in a number of base " +
                                    (number.base == 'b'   ? "2"
                                     : number.base == 'o' ? "8"
                                                          : "16"));
        // Digits past the limit are still validated but no longer stored. The limit is tested once
        // per digit, so a few extra bits can get in: 5'hFF stores eight, and gNumberBits drops
        // three of them.
        if (lsbFirst.size() >= limit)
            continue;
        for (int bit = 0; bit < perDigit; ++bit)
            lsbFirst.push_back(fill != 0 ? fill : ((value >> bit) & 1) != 0 ? '1' : '0');
    }
    return true;
}

// The leftmost bit of a literal as written: what a wider size pads with ('0' unless x or z).
char gPadBit(const Expression& number)
{
    // The first digit that is not an underscore decides. Thus 8'bx1 becomes xxxxxxx1, while 8'b1
    // is filled with zeros.
    for (char c : number.text)
    {
        if (c == '_')
            continue;
        const char lower = gAsciiToLower(c);
        if (lower == 'x')
            return 'x';
        if (lower == 'z' || c == '?')
            return 'z';
        return '0';
    }
    return '0';
}

// The value of a parameter or a number as a 64-bit integer.
bool gNumberValue(const Expression& number, std::int64_t& value, std::string& error)
{
    std::string bits;
    // Going through the bits applies the literal's width first, so 4'hFF counts as 15 here, just
    // as it does in a connection.
    if (!gNumberBits(number, bits, error))
        return false;
    std::uint64_t magnitude = 0;
    const std::size_t width = bits.size();
    for (std::size_t i = 0; i < width; ++i)
    {
        const char bit = bits[i];
        if (bit == 'x' || bit == 'z')
            return gFail(error, "a constant expression cannot hold x or z bits");
        // The bits are listed leftmost first, so index 0 has the highest position.
        const std::size_t position = width - 1 - i;
        if (bit == '1')
        {
            // Only a set bit is refused this far up; a literal wider than 64 bits is accepted
            // while its upper bits are 0.
            if (position >= 64)
                return gFail(error, "number too large for a constant expression");
            magnitude |= std::uint64_t{1} << position;
        }
    }
    if (number.isSigned && width <= 64 && width > 0 && bits[0] == '1')
    {
        // A signed literal whose top bit is set is negative.
        value = width == 64 ? static_cast<std::int64_t>(magnitude)
                            : static_cast<std::int64_t>(magnitude) - (std::int64_t{1} << width);
        return true;
    }
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return gFail(error, "number too large for a constant expression");
    value = static_cast<std::int64_t>(magnitude);
    return true;
}

// Multiplies one factor at a time, with exponent 0 giving 1 for any base. The bases 0, 1 and -1
// are answered directly, since their products never overflow and a huge exponent would keep the
// loop running. Any other base at least doubles in magnitude at each step, so the overflow check
// ends the loop after at most 64 multiplications.
bool gPower(std::int64_t base, std::int64_t exponent, std::int64_t& value, std::string& error)
{
    if (exponent < 0)
        return gFail(error, "negative exponent in a constant expression");
    value = 1;
    for (std::int64_t i = 0; i < exponent; ++i)
    {
        if (base == 0 || base == 1)
        {
            value = exponent == 0 ? 1 : base;
            return true;
        }
        if (base == -1)
        {
            value = exponent % 2 == 0 ? 1 : -1;
            return true;
        }
        if (__builtin_mul_overflow(value, base, &value))
            return gFail(error, "overflow in a constant expression");
    }
    return true;
}

// Operators are single characters: 'p' is power, '<' and '>' are the left and right shifts. A
// result that does not fit 64 signed bits is an error and does not wrap.
bool gApplyBinary(char op, std::int64_t a, std::int64_t b, std::int64_t& value, std::string& error)
{
    switch (op)
    {
    case '+':
        if (__builtin_add_overflow(a, b, &value))
            return gFail(error, "overflow in a constant expression");
        return true;
    case '-':
        if (__builtin_sub_overflow(a, b, &value))
            return gFail(error, "overflow in a constant expression");
        return true;
    case '*':
        if (__builtin_mul_overflow(a, b, &value))
            return gFail(error, "overflow in a constant expression");
        return true;
    case '/':
    case '%':
        if (b == 0)
            return gFail(error, "division by zero in a constant expression");
        // The quotient would be one above the largest 64-bit value, and C++ leaves both operations
        // undefined for this pair. The remainder is mathematically 0, so only the division fails.
        if (a == std::numeric_limits<std::int64_t>::min() && b == -1)
        {
            if (op == '%')
            {
                value = 0;
                return true;
            }
            return gFail(error, "overflow in a constant expression");
        }
        value = op == '/' ? a / b : a % b;
        return true;
    case 'p':
        return gPower(a, b, value, error);
    case '<':
    {
        if (b < 0)
            return gFail(error, "negative shift in a constant expression");
        // Zero stays zero for any shift count, so it is answered before the count is limited.
        if (a == 0)
        {
            value = 0;
            return true;
        }
        // The shift to the right exposes the bits that would reach the sign bit or go past it. For
        // b = 62, a = 1 leaves 0 and passes, while a = 2 leaves 1 and is refused. Testing b first
        // keeps the count 63 - b positive.
        if (b >= 63 || a < 0 || (a >> (63 - b)) != 0)
            return gFail(error, "overflow in a constant expression");
        value = a << b;
        return true;
    }
    case '>':
        if (b < 0)
            return gFail(error, "negative shift in a constant expression");
        // A count of 64 or more is undefined in C++, so the result of shifting every bit out is
        // given directly: -1 for a negative value, 0 otherwise.
        value = b >= 64 ? (a < 0 ? -1 : 0) : a >> b;
        return true;
    default:
        return gFail(error, "unknown operator in a constant expression");
    }
}

// The name of a bit of a net of the owner module (null: of no module of the file).
std::string gBitName(const Module* owner, IVerilogMadeNets* madeNets, std::string_view name, std::int64_t bit)
{
    // An escaped Verilog name may contain brackets and so look like the name of a bit. In a module
    // with such names the built text is therefore handed to madeNets, and its answer is used.
    std::string text = gBusBitName(name, bit);
    if (owner == nullptr || madeNets == nullptr || !owner->hasEscapedNames)
        return text;
    return madeNets->NetName(*owner, std::move(text));
}

// The name of a constant bit net of the module.
std::string gConstantName(const Module& module, IVerilogMadeNets* madeNets, bool isOne)
{
    std::string text = isOne ? "1'b1" : "1'b0";
    if (madeNets == nullptr || !module.hasEscapedNames)
        return text;
    return madeNets->NetName(module, std::move(text));
}

// The bounds of a declared vector, or false for a scalar.
// NOTE: a bound may be negative ([0:-1] is two bits): taken as a scalar, such a vector was
// one bit where it was named whole, and its connections failed the width check.
bool gVectorBounds(const Declaration* declaration, std::int64_t& msb, std::int64_t& lsb)
{
    if (declaration == nullptr || declaration->msb == nullptr)
        return false;
    msb = declaration->msbValue;
    lsb = declaration->lsbValue;
    return true;
}

// Both ends count: 7 and 0 give 8, 0 and -1 give 2. The bounds must be close enough for their
// difference to fit 64 bits, which the part-select check establishes before calling this.
std::int64_t gSpan(std::int64_t a, std::int64_t b)
{
    return (a > b ? a - b : b - a) + 1;
}

// The bits of an indexed part-select: from and to, in the order the name lists them.
void gIndexedBounds(const Expression& select, const Module& module, std::int64_t base, std::int64_t width,
                    std::int64_t& from, std::int64_t& to)
{
    // With base 4 and width 3, the upward form covers bits 4 to 6 and the downward form 2 to 4. A
    // vector declared [7:0] lists the upward bits as 6, 5, 4; one declared [0:7] lists them as 4,
    // 5, 6. A name without a declared vector range is treated as descending.
    std::int64_t msb = 0;
    std::int64_t lsb = 0;
    const bool isAscending = gVectorBounds(module.FindRange(select.text), msb, lsb) && msb < lsb;
    const std::int64_t low = select.kind == TExpressionKind::kIndexedUp ? base : base - width + 1;
    const std::int64_t high = low + width - 1;
    from = isAscending ? low : high;
    to = isAscending ? high : low;
}

// The value of a constant that the check has accepted.
std::int64_t gConstant(const Expression& expression, const Module& module)
{
    std::int64_t value = 0;
    std::string ignored;
    gEvaluateConstant(expression, module, value, ignored);
    return value;
}

// Appends the names in the order given, both ends included: from 3 to 1 gives bits 3, 2, 1, and
// equal ends give one name.
void gAppendRange(const Module* owner, IVerilogMadeNets* madeNets, std::string_view name, std::int64_t from,
                  std::int64_t to, std::vector<std::string>& nets)
{
    const std::int64_t step = from <= to ? 1 : -1;
    // NOTE: grown at least twofold, so that many small ranges appended in turn stay linear.
    const auto span = static_cast<std::size_t>(gSpan(from, to));
    if (nets.capacity() - nets.size() < span)
        nets.reserve(std::max(nets.size() + span, 2 * nets.capacity()));
    // The end is tested after the name is added and before the step, so the last bit is included
    // and the counter does not move past it.
    for (std::int64_t bit = from;; bit += step)
    {
        nets.push_back(gBitName(owner, madeNets, name, bit));
        if (bit == to)
            break;
    }
}

// A parameter takes precedence over a declaration of the same name and stands for the low 32 bits
// of its value, as constant nets: 5 gives 29 zeros, then 1, 0, 1. The number of names appended has
// to equal what gIdentifierWidth reports.
void gAppendIdentifier(std::string_view name, const Module& module, IVerilogMadeNets* madeNets,
                       std::vector<std::string>& nets)
{
    if (const Parameter* parameter = module.FindParameter(name))
    {
        const auto value = static_cast<std::uint64_t>(parameter->resolved);
        for (int bit = 31; bit >= 0; --bit)
            nets.push_back(gConstantName(module, madeNets, ((value >> bit) & 1u) != 0));
        return;
    }
    std::int64_t msb = 0;
    std::int64_t lsb = 0;
    // A declared vector is listed from its left bound to its right one. Any other name, declared
    // or not, is one net and is used unchanged.
    if (gVectorBounds(module.FindRange(name), msb, lsb))
        gAppendRange(&module, madeNets, name, msb, lsb, nets);
    else
        nets.emplace_back(name);
}

// Follows the same order of cases as gAppendIdentifier; a change to one needs the same change in
// the other, or checked widths and expanded names no longer agree.
std::int64_t gIdentifierWidth(std::string_view name, const Module& module)
{
    if (module.FindParameter(name) != nullptr)
        return 32;
    std::int64_t msb = 0;
    std::int64_t lsb = 0;
    return gVectorBounds(module.FindRange(name), msb, lsb) ? gSpan(msb, lsb) : 1;
}

} // namespace

bool gNumberBits(const Expression& number, std::string& bits, std::string& error)
{
    // Width 0 means the literal gives no size, so only negative and excessive widths are refused.
    if (number.width < 0 || number.width > kVerilogMaxWidth)
        return gFail(error, "number wider than " + std::to_string(kVerilogMaxWidth) + " bits");
    const bool isSized = number.width > 0;
    // For an unsized literal the limit is one bit more than allowed. That bounds the storage for a
    // very long literal and still lets the width test below notice that it is too wide.
    const std::size_t limit =
        isSized ? static_cast<std::size_t>(number.width) : static_cast<std::size_t>(kVerilogMaxWidth) + 1;
    std::string lsbFirst;
    if (!gDigitBits(number, lsbFirst, limit, error))
        return false;
    // An unsized literal has at least 32 bits and grows with its digits: ten hexadecimal digits
    // give 40.
    std::size_t width =
        isSized ? static_cast<std::size_t>(number.width) : std::max<std::size_t>(32, lsbFirst.size());
    if (width > static_cast<std::size_t>(kVerilogMaxWidth))
        return gFail(error, "number wider than " + std::to_string(kVerilogMaxWidth) + " bits");
    // One call both cuts and pads, at the most significant end because the order is still
    // reversed. 4'hFF loses its upper four bits, and 8'hx grows from four x bits to eight.
    lsbFirst.resize(width, lsbFirst.size() < width ? gPadBit(number) : '0');
    bits.assign(lsbFirst.rbegin(), lsbFirst.rend());
    return true;
}

// Evaluates the tree recursively with 64-bit signed arithmetic, whatever widths the literals have.
// The value is meaningful only when the result is true.
bool gEvaluateConstant(const Expression& expression, const Module& module, std::int64_t& value,
                       std::string& error)
{
    switch (expression.kind)
    {
    case TExpressionKind::kNumber:
        return gNumberValue(expression, value, error);
    case TExpressionKind::kIdentifier:
    {
        const Parameter* parameter = module.FindParameter(expression.text);
        if (parameter == nullptr)
            return gFail(error, "unknown parameter '" + std::string(expression.text.substr(0, 40)) + "'");
        // Parameters have to be resolved in an order where each comes after those it uses. One
        // that refers to itself is refused here, because its own value is not yet known.
        if (!parameter->isResolved)
            return gFail(error, "parameter '" + std::string(expression.text.substr(0, 40)) +
                                    "' is used before its value is known");
        value = parameter->resolved;
        return true;
    }
    case TExpressionKind::kUnary:
    {
        std::int64_t operand = 0;
        if (!gEvaluateConstant(*expression.left, module, operand, error))
            return false;
        if (expression.op == '-')
        {
            // The smallest 64-bit value has no positive counterpart.
            if (operand == std::numeric_limits<std::int64_t>::min())
                return gFail(error, "overflow in a constant expression");
            value = -operand;
        }
        else
            value = operand;
        return true;
    }
    case TExpressionKind::kBinary:
    {
        std::int64_t a = 0;
        std::int64_t b = 0;
        // Evaluation stops at the first failure, so the error text describes the leftmost operand
        // that failed.
        return gEvaluateConstant(*expression.left, module, a, error) &&
               gEvaluateConstant(*expression.right, module, b, error) &&
               gApplyBinary(expression.op, a, b, value, error);
    }
    default:
        return gFail(error, "only numbers and parameters may stand in a constant expression");
    }
}

namespace
{

// A bit of a declared vector must lie in its range: outside it the select named a net of
// its own, which no declaration made and nothing else connects.
bool gCheckDeclaredBit(std::string_view name, std::int64_t bit, const Module& module, std::string& error)
{
    std::int64_t msb = 0;
    std::int64_t lsb = 0;
    // A name without a declared vector range accepts any index. The bounds may be declared in
    // either order, hence the minimum and maximum: bit 3 lies in both [7:0] and [0:7].
    if (!gVectorBounds(module.FindRange(name), msb, lsb) ||
        (bit >= std::min(msb, lsb) && bit <= std::max(msb, lsb)))
        return true;
    return gFail(error, "module '" + std::string(module.name.substr(0, 40)) + "': bit " +
                            std::to_string(bit) + " of '" + std::string(name.substr(0, 40)) +
                            "' is outside its range [" + std::to_string(msb) + ":" + std::to_string(lsb) +
                            "]");
}

bool gFailTooWide(std::string& error)
{
    return gFail(error, "connection wider than " + std::to_string(kVerilogMaxWidth) + " bits");
}

// Checks the items of a concatenation or replication, chained from first, and adds up
// their widths.
bool gCheckItems(const Expression* first, const Module& module, std::int64_t& width, std::string& error)
{
    width = 0;
    for (const Expression* item = first; item != nullptr; item = item->next)
    {
        std::int64_t itemWidth = 0;
        if (!gCheckNetExpression(*item, module, itemWidth, error))
            return false;
        width += itemWidth;
        // Testing after each item stops a long list as soon as it exceeds the limit, before the
        // sum can build up. An empty list has width 0.
        if (width > kVerilogMaxWidth)
            return gFailTooWide(error);
    }
    return true;
}

} // namespace

// On success the width is the number of names gExpandVerilogNets appends for the same expression.
// On failure it may already have been changed and must not be used.
bool gCheckNetExpression(const Expression& expression, const Module& module, std::int64_t& width,
                         std::string& error)
{
    switch (expression.kind)
    {
    case TExpressionKind::kIdentifier:
        width = gIdentifierWidth(expression.text, module);
        return true;
    case TExpressionKind::kNumber:
    {
        // The bits are built only to be counted, but this also reports bad digits before the
        // expansion, which would ignore them.
        std::string bits;
        if (!gNumberBits(expression, bits, error))
            return false;
        width = static_cast<std::int64_t>(bits.size());
        return true;
    }
    case TExpressionKind::kBitSelect:
    {
        std::int64_t index = 0;
        width = 1;
        return gEvaluateConstant(*expression.left, module, index, error) &&
               gCheckDeclaredBit(expression.text, index, module, error);
    }
    case TExpressionKind::kPartSelect:
    {
        std::int64_t from = 0;
        std::int64_t to = 0;
        // Checking the two ends is enough, as every bit between them then lies in the declared
        // range too.
        if (!gEvaluateConstant(*expression.left, module, from, error) ||
            !gEvaluateConstant(*expression.right, module, to, error) ||
            !gCheckDeclaredBit(expression.text, from, module, error) ||
            !gCheckDeclaredBit(expression.text, to, module, error))
            return false;
        // A net without a declared range can have bounds so far apart that a signed subtraction
        // overflows, so the distance is taken in unsigned arithmetic. It is one less than the
        // width, which is why a distance equal to the limit is already too wide.
        if ((from > to ? static_cast<std::uint64_t>(from) - static_cast<std::uint64_t>(to)
                       : static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from)) >=
            static_cast<std::uint64_t>(kVerilogMaxWidth))
            return gFailTooWide(error);
        width = gSpan(from, to);
        return true;
    }
    case TExpressionKind::kIndexedUp:
    case TExpressionKind::kIndexedDown:
    {
        std::int64_t base = 0;
        if (!gEvaluateConstant(*expression.left, module, base, error) ||
            !gEvaluateConstant(*expression.right, module, width, error))
            return false;
        if (width < 1)
            return gFail(error, "the width of an indexed part-select must be 1 or more");
        if (width > kVerilogMaxWidth)
            return gFailTooWide(error);
        // Keeping the base within 2 to the power 40 either way leaves ample room for
        // gIndexedBounds to add or subtract the width without overflow.
        const std::int64_t limit = std::int64_t{1} << 40;
        if (base > limit || base < -limit)
            return gFail(error, "bit index out of range");
        return true;
    }
    case TExpressionKind::kConcatenation:
        return gCheckItems(expression.left, module, width, error);
    case TExpressionKind::kReplication:
    {
        std::int64_t count = 0;
        if (!gEvaluateConstant(*expression.left, module, count, error))
            return false;
        // A count of 0 is accepted and gives width 0; the items are still checked.
        if (count < 0)
            return gFail(error, "a replication count must be 0 or more");
        std::int64_t itemsWidth = 0;
        if (!gCheckItems(expression.right, module, itemsWidth, error))
            return false;
        // Dividing the limit avoids a product that could overflow. With a limit of 100 and a count
        // of 3, the quotient is 33: items of 33 bits pass with 99, and 34 would make 102. A count
        // of 0 is kept away from the division.
        if (count > 0 && itemsWidth > kVerilogMaxWidth / count)
            return gFailTooWide(error);
        width = count * itemsWidth;
        return true;
    }
    default:
        return gFail(error, "operators may stand only in constant expressions, not in a connection");
    }
}

namespace
{

// Visits the names of the expression's nets (identifiers and selected names), with the
// line given.
void gVisitExpressionNames(const Expression* expression, int line, const TNameVisitor& visit)
{
    // Follows the next links, so one call handles a single expression or a whole item list. For
    // {a, {2{b[3]}}} it visits a and b, each once. Names inside an index or a replication count
    // are skipped, as they stand for parameters; a parameter used directly as an item is visited
    // like a net.
    for (; expression != nullptr; expression = expression->next)
    {
        switch (expression->kind)
        {
        case TExpressionKind::kIdentifier:
        case TExpressionKind::kBitSelect:
        case TExpressionKind::kPartSelect:
        case TExpressionKind::kIndexedUp:
        case TExpressionKind::kIndexedDown:
            visit(expression->text, line);
            break;
        case TExpressionKind::kConcatenation:
            gVisitExpressionNames(expression->left, line, visit);
            break;
        case TExpressionKind::kReplication:
            gVisitExpressionNames(expression->right, line, visit);
            break;
        default:
            break;
        }
    }
}

} // namespace

// Covers ports, declarations, instance connections and both sides of the assigns, in that order. A
// name is reported at each place it occurs, so the visitor has to accept repeats. Ports carry the
// module's line, having none of their own here.
void gVisitNetNames(const Module& module, const TNameVisitor& visit)
{
    for (std::string_view port : module.ports)
        visit(port, module.line);
    for (const Declaration& declaration : module.declarations)
        visit(declaration.name, declaration.line);
    for (const Instance& instance : module.instances)
    {
        for (std::uint32_t i = 0; i < instance.connectionCount; ++i)
        {
            // A connection holds either an expression or a bare name; an unconnected one has
            // neither and is skipped.
            const PortConnection& connection = instance.connections[i];
            if (const Expression* net = connection.Net())
                gVisitExpressionNames(net, instance.line, visit);
            else if (!connection.IsEmpty())
                visit(connection.NetName(), instance.line);
        }
    }
    for (const Assign& assign : module.assigns)
    {
        gVisitExpressionNames(assign.lhs, assign.line, visit);
        gVisitExpressionNames(assign.rhs, assign.line, visit);
    }
}

} // namespace VerilogDesign

using namespace VerilogDesign;

// The result -1 covers failed evaluation, negative values and values above the int range alike, so
// a caller cannot tell a constant -1 from an error.
int gGetVerilogExpressionAsInt(const Expression& expression, const Module& module)
{
    std::int64_t value = 0;
    std::string error;
    if (!gEvaluateConstant(expression, module, value, error) || value < 0 ||
        value > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(value);
}

// The result 0 means either a failed check, whose text is dropped, or a valid expression without
// bits, such as a replication with count 0.
std::int64_t gVerilogExpressionWidth(const Expression& expression, const Module& module)
{
    std::int64_t width = 0;
    std::string error;
    return gCheckNetExpression(expression, module, width, error) ? width : 0;
}

std::int64_t gVerilogConnectionWidth(const PortConnection& connection, const Module& module)
{
    if (const Expression* net = connection.Net())
        return gVerilogExpressionWidth(*net, module);
    return connection.IsEmpty() ? 0 : gIdentifierWidth(connection.NetName(), module);
}

// Adds to the end of nets without clearing it, which lets concatenations and replications build
// their lists by recursion. Operators, which the check refuses in a connection, add nothing.
void gExpandVerilogNets(const Expression& expression, const Module& module, IVerilogMadeNets* madeNets,
                        std::vector<std::string>& nets)
{
    switch (expression.kind)
    {
    case TExpressionKind::kIdentifier:
        gAppendIdentifier(expression.text, module, madeNets, nets);
        return;
    case TExpressionKind::kNumber:
    {
        std::string bits;
        std::string ignored;
        gNumberBits(expression, bits, ignored);
        // An x or z bit becomes an empty name rather than being left out, so the later bits keep
        // their places: 4'b1x0z gives 1'b1, empty, 1'b0, empty.
        for (char bit : bits)
        {
            if (bit == '0' || bit == '1')
                nets.push_back(gConstantName(module, madeNets, bit == '1'));
            else
                nets.emplace_back();
        }
        return;
    }
    case TExpressionKind::kBitSelect:
        nets.push_back(gBitName(&module, madeNets, expression.text, gConstant(*expression.left, module)));
        return;
    case TExpressionKind::kPartSelect:
        gAppendRange(&module, madeNets, expression.text, gConstant(*expression.left, module),
                     gConstant(*expression.right, module), nets);
        return;
    case TExpressionKind::kIndexedUp:
    case TExpressionKind::kIndexedDown:
    {
        std::int64_t from = 0;
        std::int64_t to = 0;
        gIndexedBounds(expression, module, gConstant(*expression.left, module),
                       gConstant(*expression.right, module), from, to);
        gAppendRange(&module, madeNets, expression.text, from, to, nets);
        return;
    }
    case TExpressionKind::kConcatenation:
        // The first item supplies the leftmost bits, matching the order within each vector.
        for (const Expression* item = expression.left; item != nullptr; item = item->next)
            gExpandVerilogNets(*item, module, madeNets, nets);
        return;
    case TExpressionKind::kReplication:
    {
        const std::int64_t count = gConstant(*expression.left, module);
        // The whole item list is repeated, not each item in turn: {2{a, b}} gives a, b, a, b.
        for (std::int64_t copy = 0; copy < count; ++copy)
            for (const Expression* item = expression.right; item != nullptr; item = item->next)
                gExpandVerilogNets(*item, module, madeNets, nets);
        return;
    }
    default:
        return;
    }
}

void gExpandVerilogNets(const PortConnection& connection, const Module& module, IVerilogMadeNets* madeNets,
                        std::vector<std::string>& nets)
{
    if (const Expression* net = connection.Net())
        gExpandVerilogNets(*net, module, madeNets, nets);
    else if (!connection.IsEmpty())
        gAppendIdentifier(connection.NetName(), module, madeNets, nets);
}

// Lists pin names in the same leftmost-first order as the nets, so that both lists can be paired
// by position. The port's own declaration decides the names when the instantiated module is known;
// otherwise they have to be derived from the connection.
void gExpandVerilogPins(const PortConnection& connection, const Module* instantiated,
                        const Module& containing, IVerilogMadeNets* madeNets, std::vector<std::string>& pins)
{
    const std::string_view port = connection.PortName();
    if (instantiated != nullptr)
    {
        std::int64_t msb = 0;
        std::int64_t lsb = 0;
        // The instantiated module is passed as the owner because the port names belong to it, not
        // to the module containing the instance.
        if (gVectorBounds(instantiated->FindRange(port), msb, lsb))
            gAppendRange(instantiated, madeNets, port, msb, lsb, pins);
        else
            pins.emplace_back(port);
        return;
    }
    // Without a declaration the port is taken to be as wide as its connection and numbered down to
    // 0: a four-bit connection to D gives bits 3 to 0 of D. A width of 0, from an empty or invalid
    // connection, gives no pins.
    const std::int64_t width = gVerilogConnectionWidth(connection, containing);
    if (width == 1)
        pins.emplace_back(port);
    else if (width > 1)
        gAppendRange(nullptr, nullptr, port, width - 1, 0, pins);
}

// Counts the pins gExpandVerilogPins would list for all ports of a known module; a port without a
// vector range counts as one.
std::int64_t gVerilogModulePinCount(const Module& module)
{
    std::int64_t count = 0;
    for (std::string_view port : module.ports)
    {
        std::int64_t msb = 0;
        std::int64_t lsb = 0;
        count += gVectorBounds(module.FindRange(port), msb, lsb) ? gSpan(msb, lsb) : 1;
    }
    return count;
}
