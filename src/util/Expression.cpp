// The expression evaluator: a recursive-descent parser that evaluates while it reads, one
// pass over the text, with no tree and no allocation beyond the names handed to the
// callback and the error text.
//
// Every parse step takes a "live" flag. The branch of ?: that is not taken and the right
// operand of && or || that cannot change the result are still parsed, so that their syntax,
// function names and argument counts are checked, but not evaluated: the callback is not
// asked for their names and their arithmetic cannot fail. That is what makes
// "x > 0 ? sqrt(x) : 0" safe for a negative x.
//
// An error is thrown as a private failure record and caught at the entry, which turns it
// into the status and the error text; an exception of the callback passes through untouched.
// Recursion is bounded by kExpressionMaxNesting: binary operators are read by precedence
// climbing, whose depth is bounded by the number of precedence levels, a chain of ?: in the
// false branches is read in a loop, and every construct that nests without bound (groups,
// call arguments, true branches of ?:, prefix operators, power exponents) takes one level
// of the budget.
#include "util/Expression.h"

#include "strings/AsciiChars.h"
#include "strings/Format.h"
#include "strings/Utf8Bytes.h"
#include "util/EngineeringScan.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace
{

// An error found while reading: the status and the finished text.
struct TExpressionFailure
{
    int status;
    CStringW text;
};

enum TBinaryOperator
{
    kOpNone,
    kOpOr,
    kOpAnd,
    kOpEqual,
    kOpNotEqual,
    kOpLess,
    kOpLessEqual,
    kOpGreater,
    kOpGreaterEqual,
    kOpAdd,
    kOpSubtract,
    kOpMultiply,
    kOpDivide,
};

struct TBinaryToken
{
    TBinaryOperator op = kOpNone;
    int precedence = 0;     // larger binds tighter; 0 for kOpNone
    std::size_t length = 0; // characters of the operator's text
};

enum TFunction
{
    kFnSqrt,
    kFnExp,
    kFnLog,
    kFnLn,
    kFnLog10,
    kFnAbs,
    kFnSin,
    kFnCos,
    kFnTan,
    kFnAsin,
    kFnAcos,
    kFnAtan,
    kFnAtan2,
    kFnSinh,
    kFnCosh,
    kFnTanh,
    kFnPow,
    kFnPwr,
    kFnMin,
    kFnMax,
    kFnInt,
    kFnFloor,
    kFnCeil,
    kFnNint,
    kFnRound,
    kFnSgn,
};

struct TFunctionInfo
{
    const char* name; // lower case
    TFunction function;
    int argumentCount;
};

constexpr TFunctionInfo kFunctions[] = {
    {"sqrt", kFnSqrt, 1},   {"exp", kFnExp, 1},     {"log", kFnLog, 1},   {"ln", kFnLn, 1},
    {"log10", kFnLog10, 1}, {"abs", kFnAbs, 1},     {"sin", kFnSin, 1},   {"cos", kFnCos, 1},
    {"tan", kFnTan, 1},     {"asin", kFnAsin, 1},   {"acos", kFnAcos, 1}, {"atan", kFnAtan, 1},
    {"atan2", kFnAtan2, 2}, {"sinh", kFnSinh, 1},   {"cosh", kFnCosh, 1}, {"tanh", kFnTanh, 1},
    {"pow", kFnPow, 2},     {"pwr", kFnPwr, 2},     {"min", kFnMin, 2},   {"max", kFnMax, 2},
    {"int", kFnInt, 1},     {"floor", kFnFloor, 1}, {"ceil", kFnCeil, 1}, {"nint", kFnNint, 1},
    {"round", kFnRound, 1}, {"sgn", kFnSgn, 1},
};

// The most arguments any function takes.
constexpr int kMaxArguments = 2;

// A state no input can reach: an operator or a function without its case.
constexpr const char* kExpressionInternalError = "Internal error in the expression evaluator";

bool gIsNameStart(char16_t ch)
{
    return gIsAsciiLetter(ch) || ch == u'_' || ch >= 0x80;
}

double gSign(double x)
{
    return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
}

double gTruth(bool condition)
{
    return condition ? 1.0 : 0.0;
}

const TFunctionInfo* gFindFunction(const char16_t* name, std::size_t length)
{
    for (const TFunctionInfo& info : kFunctions)
    {
        std::size_t i = 0;
        for (; i < length && info.name[i] != '\0'; ++i)
        {
            if (gAsciiToLower(name[i]) != static_cast<char16_t>(info.name[i]))
                break;
        }
        if (i == length && info.name[i] == '\0')
            return &info;
    }
    return nullptr;
}

double gCallFunction(TFunction function, const double* a)
{
    switch (function)
    {
    case kFnSqrt:
        return std::sqrt(a[0]);
    case kFnExp:
        return std::exp(a[0]);
    case kFnLog:
    case kFnLn:
        return std::log(a[0]);
    case kFnLog10:
        return std::log10(a[0]);
    case kFnAbs:
        return std::fabs(a[0]);
    case kFnSin:
        return std::sin(a[0]);
    case kFnCos:
        return std::cos(a[0]);
    case kFnTan:
        return std::tan(a[0]);
    case kFnAsin:
        return std::asin(a[0]);
    case kFnAcos:
        return std::acos(a[0]);
    case kFnAtan:
        return std::atan(a[0]);
    case kFnAtan2:
        return std::atan2(a[0], a[1]);
    case kFnSinh:
        return std::sinh(a[0]);
    case kFnCosh:
        return std::cosh(a[0]);
    case kFnTanh:
        return std::tanh(a[0]);
    case kFnPow:
        return std::pow(a[0], a[1]);
    case kFnPwr:
        // The sign of the base applied to the power of its magnitude: defined for negative
        // bases with any exponent.
        return gSign(a[0]) * std::pow(std::fabs(a[0]), a[1]);
    case kFnMin:
        return std::fmin(a[0], a[1]);
    case kFnMax:
        return std::fmax(a[0], a[1]);
    case kFnInt:
        return std::trunc(a[0]);
    case kFnFloor:
        return std::floor(a[0]);
    case kFnCeil:
        return std::ceil(a[0]);
    case kFnNint:
    case kFnRound:
        // Halves away from zero.
        return std::round(a[0]);
    case kFnSgn:
        return gSign(a[0]);
    default:
        throw std::logic_error(kExpressionInternalError);
    }
}

class TExpressionParser
{
public:
    TExpressionParser(const CStringW& text, const TExpressionSymbolCallback& symbol)
        : m_begin(text.data()), m_end(text.data() + text.size()), m_p(m_begin), m_symbol(symbol)
    {
    }

    double ParseAll()
    {
        const double value = ParseTernary(true);
        SkipSpace();
        if (m_p != m_end)
            FailUnexpected();
        return value;
    }

private:
    // Holds one level of the nesting budget while a nested construct is read.
    class TNestingLevel
    {
    public:
        explicit TNestingLevel(TExpressionParser& parser) : m_parser(parser)
        {
            if (m_parser.m_depth >= kExpressionMaxNesting)
                m_parser.FailTooDeep();
            ++m_parser.m_depth;
        }
        ~TNestingLevel() { --m_parser.m_depth; }
        TNestingLevel(const TNestingLevel&) = delete;
        TNestingLevel& operator=(const TNestingLevel&) = delete;

    private:
        TExpressionParser& m_parser;
    };

    // The failures. NOTE: each builds its text out of line, so that the recursive parse
    // steps keep small stack frames and deep nesting costs little stack.
    [[noreturn]] void Fail(int status, CStringW text) { throw TExpressionFailure{status, std::move(text)}; }

    [[noreturn, gnu::noinline, gnu::cold]] void FailAt(int status, const char* format, const char16_t* at)
    {
        Fail(status, gFormatWide(format, Position(at)));
    }

    // A format of the name or operator written at 'at' (length characters) and its position.
    [[noreturn, gnu::noinline, gnu::cold]] void FailNamed(int status, const char* format, const char16_t* at,
                                                          std::size_t length)
    {
        Fail(status, gFormatWide(format, CStringW(at, length), Position(at)));
    }

    [[noreturn, gnu::noinline, gnu::cold]] void FailArgumentCount(const char16_t* at, std::size_t length,
                                                                  int expected, int given)
    {
        Fail(kExpressionArgumentCount,
             gFormatWide(kExpressionErrorArgumentCount, CStringW(at, length), Position(at), expected, given));
    }

    [[noreturn, gnu::noinline, gnu::cold]] void FailTooDeep()
    {
        Fail(kExpressionNestingTooDeep,
             gFormatWide(kExpressionErrorTooDeep, Position(m_p), kExpressionMaxNesting));
    }

    [[noreturn, gnu::noinline, gnu::cold]] void FailClosing(char16_t closing)
    {
        Fail(kExpressionSyntaxError,
             gFormatWide(kExpressionErrorCloseExpected, Position(m_p), CStringW(1, closing)));
    }

    // The 1-based character position of a point in the text; a surrogate pair counts once.
    int Position(const char16_t* at) const
    {
        int position = 1;
        for (const char16_t* p = m_begin; p < at; ++p)
        {
            if (!gIsLowSurrogate(*p) || p == m_begin || !gIsHighSurrogate(p[-1]))
                ++position;
        }
        return position;
    }

    char16_t Peek(std::ptrdiff_t ahead = 0) const { return m_end - m_p > ahead ? m_p[ahead] : u'\0'; }

    void SkipSpace()
    {
        while (m_p != m_end && gIsAsciiSpace(*m_p))
            ++m_p;
    }

    [[noreturn, gnu::noinline, gnu::cold]] void FailUnexpected()
    {
        if (*m_p < 0x20)
            Fail(kExpressionSyntaxError,
                 gFormatWide(kExpressionErrorUnexpectedControl, Position(m_p), static_cast<unsigned>(*m_p)));
        // The whole character: both halves of a surrogate pair.
        const std::size_t length = gIsHighSurrogate(*m_p) && m_end - m_p > 1 ? 2 : 1;
        Fail(kExpressionSyntaxError,
             gFormatWide(kExpressionErrorUnexpected, Position(m_p), CStringW(m_p, length)));
    }

    void Expect(char16_t closing)
    {
        SkipSpace();
        if (Peek() != closing)
            FailClosing(closing);
        ++m_p;
    }

    // The value, or the out-of-range error naming the operator or function written at
    // 'at' (length characters).
    double CheckResult(double value, const char16_t* at, std::size_t length)
    {
        if (!std::isfinite(value))
            FailNamed(kExpressionOutOfRange, kExpressionErrorResultOutOfRange, at, length);
        return value;
    }

    // c ? a : b, right-associative. A chain in the false branches (c1 ? a : c2 ? b : d,
    // the form of table lookups) is read in a loop and costs one nesting level in all;
    // each true branch nests. Once a condition holds, the rest is read but not evaluated.
    double ParseTernary(bool live)
    {
        const TNestingLevel level(*this);
        // value: the condition last read or, at the end of the chain, the last branch.
        double value = ParseBinary(1, live);
        bool isDecided = !live;
        double result = 0.0;
        for (;;)
        {
            SkipSpace();
            if (Peek() != u'?')
                return isDecided ? result : value;
            ++m_p;
            const bool isTaken = !isDecided && value != 0.0;
            const double whenTrue = ParseTernary(isTaken);
            if (isTaken)
            {
                result = whenTrue;
                isDecided = true;
            }
            Expect(u':');
            value = ParseBinary(1, !isDecided);
        }
    }

    TBinaryToken PeekBinary() const
    {
        const char16_t c1 = Peek(1);
        switch (Peek())
        {
        case u'|':
            return c1 == u'|' ? TBinaryToken{kOpOr, 1, 2} : TBinaryToken{};
        case u'&':
            return c1 == u'&' ? TBinaryToken{kOpAnd, 2, 2} : TBinaryToken{};
        case u'=':
            return c1 == u'=' ? TBinaryToken{kOpEqual, 3, 2} : TBinaryToken{};
        case u'!':
            return c1 == u'=' ? TBinaryToken{kOpNotEqual, 3, 2} : TBinaryToken{};
        case u'<':
            return c1 == u'=' ? TBinaryToken{kOpLessEqual, 4, 2} : TBinaryToken{kOpLess, 4, 1};
        case u'>':
            return c1 == u'=' ? TBinaryToken{kOpGreaterEqual, 4, 2} : TBinaryToken{kOpGreater, 4, 1};
        case u'+':
            return TBinaryToken{kOpAdd, 5, 1};
        case u'-':
            return TBinaryToken{kOpSubtract, 5, 1};
        case u'*':
            // "**" is the power, read by ParsePower; here it can only follow a complete
            // power expression, so it is left for the caller to reject.
            return c1 == u'*' ? TBinaryToken{} : TBinaryToken{kOpMultiply, 6, 1};
        case u'/':
            return TBinaryToken{kOpDivide, 6, 1};
        default:
            return {};
        }
    }

    // Binary operators binding at least as tightly as minPrecedence, left-associative:
    // the right operand takes only tighter operators, so the recursion is no deeper than
    // the number of precedence levels.
    double ParseBinary(int minPrecedence, bool live)
    {
        double left = ParseUnary(live);
        for (;;)
        {
            SkipSpace();
            const TBinaryToken token = PeekBinary();
            if (token.op == kOpNone || token.precedence < minPrecedence)
                return left;
            const char16_t* at = m_p;
            m_p += token.length;
            bool rightLive = live;
            if (token.op == kOpOr && left != 0.0)
                rightLive = false;
            if (token.op == kOpAnd && left == 0.0)
                rightLive = false;
            const double right = ParseBinary(token.precedence + 1, rightLive);
            if (live)
                left = Apply(token, left, right, at);
        }
    }

    double Apply(const TBinaryToken& token, double left, double right, const char16_t* at)
    {
        switch (token.op)
        {
        case kOpOr:
            return gTruth(left != 0.0 || right != 0.0);
        case kOpAnd:
            return gTruth(left != 0.0 && right != 0.0);
        case kOpEqual:
            return gTruth(left == right);
        case kOpNotEqual:
            return gTruth(left != right);
        case kOpLess:
            return gTruth(left < right);
        case kOpLessEqual:
            return gTruth(left <= right);
        case kOpGreater:
            return gTruth(left > right);
        case kOpGreaterEqual:
            return gTruth(left >= right);
        case kOpAdd:
            return CheckResult(left + right, at, token.length);
        case kOpSubtract:
            return CheckResult(left - right, at, token.length);
        case kOpMultiply:
            return CheckResult(left * right, at, token.length);
        case kOpDivide:
            if (right == 0.0)
                FailAt(kExpressionDivisionByZero, kExpressionErrorDivisionByZero, at);
            return CheckResult(left / right, at, token.length);
        default:
            throw std::logic_error(kExpressionInternalError);
        }
    }

    // Prefix + - !; they bind looser than the power, so -2**2 is -(2**2).
    double ParseUnary(bool live)
    {
        SkipSpace();
        const char16_t ch = Peek();
        // "!=" cannot start an operand; leave it to the value error below.
        if ((ch == u'-' || ch == u'+' || (ch == u'!' && Peek(1) != u'=')))
        {
            const TNestingLevel level(*this);
            ++m_p;
            const double operand = ParseUnary(live);
            if (ch == u'-')
                return -operand;
            if (ch == u'!')
                return gTruth(operand == 0.0);
            return operand;
        }
        return ParsePower(live);
    }

    // base ** exponent or base ^ exponent; the exponent may carry its own prefix (2^-1),
    // and is itself a power, which makes the operator right-associative.
    double ParsePower(bool live)
    {
        const double base = ParsePrimary(live);
        SkipSpace();
        std::ptrdiff_t length = 0;
        if (Peek() == u'^')
            length = 1;
        else if (Peek() == u'*' && Peek(1) == u'*')
            length = 2;
        if (length == 0)
            return base;
        const char16_t* at = m_p;
        m_p += length;
        const TNestingLevel level(*this);
        const double exponent = ParseUnary(live);
        if (!live)
            return 0.0;
        return CheckResult(std::pow(base, exponent), at, static_cast<std::size_t>(length));
    }

    double ParsePrimary(bool live)
    {
        SkipSpace();
        const char16_t ch = Peek();
        if (gIsAsciiDigit(ch) || (ch == u'.' && gIsAsciiDigit(Peek(1))))
            return ParseNumber();
        if (gIsNameStart(ch))
            return ParseName(live);
        char16_t closing = 0;
        switch (ch)
        {
        case u'(':
            closing = u')';
            break;
        case u'{':
            closing = u'}';
            break;
        case u'\'':
        case u'"':
            closing = ch;
            break;
        default:
            FailAt(kExpressionSyntaxError, kExpressionErrorValueExpected, m_p);
        }
        ++m_p;
        const double value = ParseTernary(live);
        Expect(closing);
        return value;
    }

    double ParseNumber()
    {
        const char16_t* at = m_p;
        // NOTE: the scanner reads up to a zero unit and never past one; the text's own
        // terminator (std::u16string keeps one after its last unit) bounds it.
        double value = 0.0;
        const char16_t* end = m_p;
        gScanEngineeringNumberW(m_p, &value, &end, false);
        m_p = end;
        // Letters after the number and its suffix are its unit: "10pF", "1kohm".
        while (m_p != m_end && gIsAsciiLetter(*m_p))
            ++m_p;
        if (!std::isfinite(value))
            FailAt(kExpressionOutOfRange, kExpressionErrorNumberOutOfRange, at);
        return value;
    }

    bool IsNameChar(const char16_t* p) const
    {
        const char16_t ch = *p;
        if (gIsNameStart(ch) || gIsAsciiDigit(ch) || ch == u'.' || ch == u'$')
            return true;
        return ch == u'!' && !(m_end - p > 1 && p[1] == u'=');
    }

    double ParseName(bool live)
    {
        const char16_t* at = m_p;
        while (m_p != m_end && IsNameChar(m_p))
            ++m_p;
        const std::size_t length = static_cast<std::size_t>(m_p - at);
        SkipSpace();
        if (Peek() == u'(')
            return ParseCall(at, length, live);
        if (!live)
            return 0.0;
        return Resolve(at, length);
    }

    // The callback's value of the name written at 'at' (length characters).
    [[gnu::noinline]] double Resolve(const char16_t* at, std::size_t length)
    {
        const CStringW name(at, length);
        bool failed = false;
        CStringW error;
        double value = 0.0;
        if (m_symbol)
            value = m_symbol(name, failed, error);
        else
            failed = true;
        if (failed)
            Fail(kExpressionUnresolvedName, error.empty()
                                                ? gFormatWide(kExpressionErrorUnknownName, name, Position(at))
                                                : std::move(error));
        if (!std::isfinite(value))
            FailNamed(kExpressionOutOfRange, kExpressionErrorValueNotFinite, at, length);
        return value;
    }

    // A call of the function whose name is written at 'at' (length characters); m_p stands
    // on its '('.
    double ParseCall(const char16_t* at, std::size_t length, bool live)
    {
        const TFunctionInfo* info = gFindFunction(at, length);
        if (!info)
            FailNamed(kExpressionUnknownFunction, kExpressionErrorUnknownFunction, at, length);
        ++m_p; // '('
        double arguments[kMaxArguments] = {};
        int count = 0;
        SkipSpace();
        if (Peek() == u')')
            ++m_p;
        else
        {
            for (;;)
            {
                const double value = ParseTernary(live);
                if (count < kMaxArguments)
                    arguments[count] = value;
                ++count;
                SkipSpace();
                if (Peek() != u',')
                    break;
                ++m_p;
            }
            Expect(u')');
        }
        if (count != info->argumentCount)
            FailArgumentCount(at, length, info->argumentCount, count);
        if (!live)
            return 0.0;
        return CheckResult(gCallFunction(info->function, arguments), at, length);
    }

    const char16_t* m_begin;
    const char16_t* m_end;
    const char16_t* m_p;
    const TExpressionSymbolCallback& m_symbol;
    int m_depth = 0;
};

} // namespace

double gParseExpression(const CStringW& text, int& status, CStringW& error,
                        const TExpressionSymbolCallback& symbol)
{
    try
    {
        TExpressionParser parser(text, symbol);
        const double value = parser.ParseAll();
        status = kExpressionOk;
        error.clear();
        return value;
    }
    catch (TExpressionFailure& failure)
    {
        status = failure.status;
        error = std::move(failure.text);
        return 0.0;
    }
}
