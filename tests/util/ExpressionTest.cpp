// The expression evaluator: one table of values (suffixes, precedence and associativity,
// every function, comparisons and logic, ?:, quotes and braces) that also runs under a
// comma-decimal locale; one table of errors with their statuses, texts and positions; and
// focused tests of the callback: names as written, branches not taken, re-entrant
// evaluation and an exception passing through.
#include "util/Expression.h"

#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

const double kPi = std::acos(-1.0);

std::string Narrow(const CStringW& wide)
{
    return CStringU(wide).GetUtf8();
}

struct TResult
{
    double value;
    int status;
    std::string error;
};

// Evaluates with stale outputs, so that a success must clear them.
TResult Evaluate(const CStringW& text, const TExpressionSymbolCallback& symbol)
{
    int status = 99;
    CStringW error = u"stale";
    const double value = gParseExpression(text, status, error, symbol);
    return {value, status, Narrow(error)};
}

// The names every table case may use: a = 2, b = 3, w = 1.5u; anything else fails without
// an error text of its own.
double TableSymbol(const CStringW& name, bool& failed, CStringW&)
{
    static const std::map<CStringW, double> values = {{u"a", 2.0}, {u"b", 3.0}, {u"w", 1.5e-6}};
    const auto found = values.find(name);
    if (found == values.end())
    {
        failed = true;
        return 0.0;
    }
    return found->second;
}

struct TValueCase
{
    const char16_t* text;
    double expected;
};

const TValueCase kValueCases[] = {
    // numbers and SPICE suffixes in either case; letters after the suffix are a unit
    {u"42", 42},
    {u"2.5e3", 2500},
    {u".5", 0.5},
    {u"5.", 5},
    {u"1t", 1e12},
    {u"1G", 1e9},
    {u"1meg", 1e6},
    {u"1MEG", 1e6},
    {u"1x", 1e6},
    {u"1k", 1e3},
    {u"1K", 1e3},
    {u"1m", 1e-3},
    {u"1M", 1e-3},
    {u"1mil", 2.54e-5},
    {u"1u", 1e-6},
    {u"1n", 1e-9},
    {u"1p", 1e-12},
    {u"1f", 1e-15},
    {u"1a", 1e-18},
    {u"10pF", 1e-11},
    {u"1kohm", 1e3},
    {u"1megohm", 1e6},
    {u"3V", 3},
    {u"1e-3u", 1e-9},
    {u"2u*2", 4e-6},
    // leading zeros are no digits of the value
    {u"0.000000000000001209", 1.209e-15},
    {u"0000000000000000012k+0", 12e3},
    // precedence and associativity
    {u"1+2*3", 7},
    {u"(1+2)*3", 9},
    {u"10-4-3", 3},
    {u"8/4/2", 1},
    {u"-2**2", -4},
    {u"-2^2", -4},
    {u"(-2)**2", 4},
    {u"2**3**2", 512},
    {u"2^3^2", 512},
    {u"2^-1", 0.5},
    {u"2**-2**2", 0.0625},
    {u"2*3**2", 18},
    {u"2*-3", -6},
    {u"--3", 3},
    {u"+3", 3},
    {u"!0", 1},
    {u"!5", 0},
    {u"!!5", 1},
    {u" 1 +\t2 ", 3},
    // comparisons and logic
    {u"1<2", 1},
    {u"2<1", 0},
    {u"1<=1", 1},
    {u"2>1", 1},
    {u"1>=2", 0},
    {u"1==1", 1},
    {u"1!=1", 0},
    {u"1+1==2", 1},
    {u"2<1==0", 1},
    {u"1||0", 1},
    {u"0||0", 0},
    {u"1&&0", 0},
    {u"1&&2", 1},
    {u"1||0&&0", 1},
    {u"a!=b", 1},
    // ?: nesting; its branches bind loosest
    {u"1?2:3", 2},
    {u"0?2:3", 3},
    {u"0?1:0?2:3", 3},
    {u"0?1:1?2:3", 2},
    {u"1?2:0?3:4", 2},
    {u"1?0?4:5:6", 5},
    {u"1 ? 2 : 3+10", 2},
    {u"0 ? 2 : 3+10", 13},
    {u"(1?2:3)*2", 4},
    {u"a>b ? a : b", 3},
    // quotes and braces, outer and inner
    {u"'2*3'", 6},
    {u"{2*3}", 6},
    {u"\"2*3\"", 6},
    {u" '1k' ", 1000},
    {u"{a}+{b}", 5},
    {u"'{1+2}'*2", 6},
    {u"'w*2'", 3e-6},
    // every function with its arguments; names in any case
    {u"sqrt(16)", 4},
    {u"exp(0)", 1},
    {u"log(exp(2))", 2},
    {u"ln(exp(3))", 3},
    {u"log10(1000)", 3},
    {u"abs(-2)", 2},
    {u"sin(0)", 0},
    {u"cos(0)", 1},
    {u"tan(0)", 0},
    {u"asin(1)", kPi / 2},
    {u"acos(1)", 0},
    {u"atan(1)", kPi / 4},
    {u"atan2(1,-1)", 3 * kPi / 4},
    {u"sinh(0)", 0},
    {u"cosh(0)", 1},
    {u"tanh(0)", 0},
    {u"pow(2,10)", 1024},
    {u"pwr(2,3)", 8},
    {u"pwr(-8,1/3)", -2},
    {u"min(2,3)", 2},
    {u"max(2,3)", 3},
    {u"int(2.7)", 2},
    {u"int(-2.7)", -2},
    {u"floor(-2.5)", -3},
    {u"ceil(-2.5)", -2},
    {u"nint(2.5)", 3},
    {u"nint(-2.5)", -3},
    {u"round(2.4)", 2},
    {u"sgn(-3)", -1},
    {u"sgn(0)", 0},
    {u"sgn(2k)", 1},
    {u"SQRT(4)", 2},
    {u"Max (1, 2)", 2},
    {u"max(a, min(b, 10))*2", 6},
};

void ExpectValueTable()
{
    for (const TValueCase& c : kValueCases)
    {
        SCOPED_TRACE(Narrow(c.text));
        const TResult result = Evaluate(c.text, TableSymbol);
        EXPECT_EQ(result.status, kExpressionOk);
        EXPECT_EQ(result.error, "");
        if (c.expected == 0.0)
            EXPECT_NEAR(result.value, 0.0, 1e-15);
        else
            EXPECT_DOUBLE_EQ(result.value, c.expected);
    }
}

TEST(Expression, ValueTable)
{
    ExpectValueTable();
}

// Restores the C and the C++ global locale.
class TLocaleGuard
{
public:
    TLocaleGuard() : m_c(std::setlocale(LC_ALL, nullptr)), m_cpp(std::locale()) {}
    ~TLocaleGuard()
    {
        std::locale::global(m_cpp);
        std::setlocale(LC_ALL, m_c.c_str());
    }

private:
    std::string m_c;
    std::locale m_cpp;
};

TEST(Expression, ValueTableIgnoresACommaDecimalLocale)
{
    const TLocaleGuard guard;
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"};
    bool isCommaLocale = false;
    for (const char* name : candidates)
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',')
        {
            isCommaLocale = true;
            break;
        }
    if (!isCommaLocale)
        GTEST_SKIP() << "no comma-decimal locale is installed";
    ExpectValueTable();
    // A comma is no decimal separator here: it ends the first argument.
    EXPECT_EQ(Evaluate(u"max(0,5, 0.25)", TableSymbol).status, kExpressionArgumentCount);
}

struct TErrorCase
{
    const char16_t* text;
    int status;
    const char* error;
};

const TErrorCase kErrorCases[] = {
    // syntax, with the position where reading stopped
    {u"", kExpressionSyntaxError, "Syntax error at position 1: a value expected"},
    {u"  ", kExpressionSyntaxError, "Syntax error at position 3: a value expected"},
    {u"{}", kExpressionSyntaxError, "Syntax error at position 2: a value expected"},
    {u"2+", kExpressionSyntaxError, "Syntax error at position 3: a value expected"},
    {u"2+*3", kExpressionSyntaxError, "Syntax error at position 3: a value expected"},
    {u"1 != != 2", kExpressionSyntaxError, "Syntax error at position 6: a value expected"},
    {u"(2", kExpressionSyntaxError, "Syntax error at position 3: ')' expected"},
    {u"{2*(3)", kExpressionSyntaxError, "Syntax error at position 7: '}' expected"},
    {u"'2", kExpressionSyntaxError, "Syntax error at position 3: ''' expected"},
    {u"max(1,2", kExpressionSyntaxError, "Syntax error at position 8: ')' expected"},
    {u"1?2", kExpressionSyntaxError, "Syntax error at position 4: ':' expected"},
    {u"2 3", kExpressionSyntaxError, "Syntax error at position 3: unexpected '3'"},
    {u"2)", kExpressionSyntaxError, "Syntax error at position 2: unexpected ')'"},
    {u"a = 1", kExpressionSyntaxError, "Syntax error at position 3: unexpected '='"},
    {u"2 & 3", kExpressionSyntaxError, "Syntax error at position 3: unexpected '&'"},
    {u"1.5.3", kExpressionSyntaxError, "Syntax error at position 4: unexpected '.'"},
    {u"1\x01", kExpressionSyntaxError, "Syntax error at position 2: unexpected character U+0001"},
    // positions count characters, a pair of surrogates as one
    {u"0 ? \U0001F600 : 1 2", kExpressionSyntaxError, "Syntax error at position 11: unexpected '2'"},
    {u"1 \u20ac", kExpressionSyntaxError, "Syntax error at position 3: unexpected '\xe2\x82\xac'"},
    // functions
    {u"foo(1)", kExpressionUnknownFunction, "Unknown function 'foo' at position 1"},
    {u"2+Bar(1,2)", kExpressionUnknownFunction, "Unknown function 'Bar' at position 3"},
    {u"sqrt(1,2)", kExpressionArgumentCount, "Function 'sqrt' at position 1 takes 1 argument(s), not 2"},
    {u"1+atan2(1)", kExpressionArgumentCount, "Function 'atan2' at position 3 takes 2 argument(s), not 1"},
    {u"pow()", kExpressionArgumentCount, "Function 'pow' at position 1 takes 2 argument(s), not 0"},
    {u"max(1,2,3)", kExpressionArgumentCount, "Function 'max' at position 1 takes 2 argument(s), not 3"},
    // arithmetic
    {u"1/0", kExpressionDivisionByZero, "Division by zero at position 2"},
    {u"1 + 1/(a-2)", kExpressionDivisionByZero, "Division by zero at position 6"},
    {u"sqrt(-1)", kExpressionOutOfRange, "Result of 'sqrt' at position 1 is undefined or out of range"},
    {u"1+log(0)", kExpressionOutOfRange, "Result of 'log' at position 3 is undefined or out of range"},
    {u"asin(2)", kExpressionOutOfRange, "Result of 'asin' at position 1 is undefined or out of range"},
    {u"exp(1000)", kExpressionOutOfRange, "Result of 'exp' at position 1 is undefined or out of range"},
    {u"pwr(0,-1)", kExpressionOutOfRange, "Result of 'pwr' at position 1 is undefined or out of range"},
    {u"1e300*1e300", kExpressionOutOfRange, "Result of '*' at position 6 is undefined or out of range"},
    {u"-1e308-1e308", kExpressionOutOfRange, "Result of '-' at position 7 is undefined or out of range"},
    {u"(-8)**0.5", kExpressionOutOfRange, "Result of '**' at position 5 is undefined or out of range"},
    {u"0^-1", kExpressionOutOfRange, "Result of '^' at position 2 is undefined or out of range"},
    {u"2*1e999", kExpressionOutOfRange, "Number out of range at position 3"},
    // names
    {u"2*nosuch", kExpressionUnresolvedName, "Unknown name 'nosuch' at position 3"},
    {u"1+\u00e9t\u00e9", kExpressionUnresolvedName, "Unknown name '\xc3\xa9t\xc3\xa9' at position 3"},
};

TEST(Expression, ErrorTable)
{
    for (const TErrorCase& c : kErrorCases)
    {
        SCOPED_TRACE(Narrow(c.text));
        const TResult result = Evaluate(c.text, TableSymbol);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.value, 0.0);
    }
}

TEST(Expression, DeepNestingIsAnErrorNotAStackOverflow)
{
    const std::u16string many(100000, u'(');
    const std::u16string deep[] = {
        many + u"1",
        std::u16string(100000, u'-') + u"1",
        std::u16string(100000, u'!') + u"1",
        std::u16string(100000, u'{'),
    };
    for (const std::u16string& text : deep)
    {
        const TResult result = Evaluate(text, TableSymbol);
        EXPECT_EQ(result.status, kExpressionNestingTooDeep);
        EXPECT_EQ(result.error.rfind("Expression nested too deeply at position ", 0), 0u) << result.error;
    }
    // Power exponents and ?: branches nest too.
    std::u16string powers = u"1";
    std::u16string choices;
    for (int i = 0; i < 100000; ++i)
    {
        powers += u"^1";
        choices += u"1?";
    }
    EXPECT_EQ(Evaluate(powers, TableSymbol).status, kExpressionNestingTooDeep);
    EXPECT_EQ(Evaluate(choices + u"1", TableSymbol).status, kExpressionNestingTooDeep);

    // A chain of choices in the false branches, the form of table lookups, does not nest.
    std::u16string lookup;
    for (int i = 0; i < 1000; ++i)
        lookup += u"a>" + CStringU(std::to_string(i + 2)).ToWide() + u" ? 1/0 : ";
    const TResult chain = Evaluate(lookup + u"7", TableSymbol);
    EXPECT_EQ(chain.status, kExpressionOk) << chain.error;
    EXPECT_EQ(chain.value, 7.0);

    // The whole expression is one level, so 99 groups are the most that read.
    const std::u16string limit(kExpressionMaxNesting - 1, u'(');
    const std::u16string closing(kExpressionMaxNesting - 1, u')');
    EXPECT_EQ(Evaluate(limit + u"7" + closing, TableSymbol).value, 7.0);
    const TResult over = Evaluate(u"(" + limit + u"7" + closing + u")", TableSymbol);
    EXPECT_EQ(over.status, kExpressionNestingTooDeep);
    EXPECT_EQ(over.error, "Expression nested too deeply at position 101 (limit 100)");
}

// Records the names the evaluator asks for.
struct TRecordingSymbols
{
    std::map<CStringW, double> values;
    std::vector<std::string> asked;

    TExpressionSymbolCallback Callback()
    {
        return [this](const CStringW& name, bool& failed, CStringW& error)
        {
            asked.push_back(Narrow(name));
            const auto found = values.find(name);
            if (found != values.end())
                return found->second;
            failed = true;
            error = u"Unknown symbolic reference " + name;
            return 0.0;
        };
    }
};

TEST(Expression, NamesReachTheCallbackAsWritten)
{
    TRecordingSymbols symbols;
    symbols.values = {{u"W_1.a$b!c", 1}, {u"_x9", 2}, {gTestWide("L\xc3\xa4nge"), 3}, {u"a!", 4}};
    const TResult result = Evaluate(gTestWide("W_1.a$b!c + _x9*L\xc3\xa4nge + a!+1"), symbols.Callback());
    EXPECT_EQ(result.status, kExpressionOk);
    EXPECT_EQ(result.value, 12.0);
    EXPECT_EQ(symbols.asked, (std::vector<std::string>{"W_1.a$b!c", "_x9", "L\xc3\xa4nge", "a!"}));

    // "!=" is never part of a name.
    symbols.asked.clear();
    symbols.values = {{u"a", 1}, {u"b", 2}};
    EXPECT_EQ(Evaluate(u"a!=b", symbols.Callback()).value, 1.0);
    EXPECT_EQ(symbols.asked, (std::vector<std::string>{"a", "b"}));
}

TEST(Expression, FailingCallbackTextPassesThroughUnchanged)
{
    TRecordingSymbols symbols;
    const TResult result = Evaluate(u"'2*wx'", symbols.Callback());
    EXPECT_EQ(result.status, kExpressionUnresolvedName);
    EXPECT_EQ(result.error, "Unknown symbolic reference wx");
    EXPECT_EQ(result.value, 0.0);

    // Without a callback every name is unknown.
    const TResult none = Evaluate(u"1+w", TExpressionSymbolCallback());
    EXPECT_EQ(none.status, kExpressionUnresolvedName);
    EXPECT_EQ(none.error, "Unknown name 'w' at position 3");

    symbols.values = {{u"bad", std::numeric_limits<double>::quiet_NaN()}};
    const TResult notFinite = Evaluate(u"1+bad", symbols.Callback());
    EXPECT_EQ(notFinite.status, kExpressionOutOfRange);
    EXPECT_EQ(notFinite.error, "Value of 'bad' at position 3 is not a finite number");
}

TEST(Expression, BranchNotTakenIsCheckedButNotEvaluated)
{
    TRecordingSymbols symbols;
    symbols.values = {{u"x", -4}};
    const char16_t* safe[] = {u"x > 0 ? sqrt(x) : 0", u"x < 0 || y/0", u"x > 0 && log(y)",
                              u"x < 0 ? 0 : 1/0"};
    for (const char16_t* text : safe)
    {
        SCOPED_TRACE(Narrow(text));
        symbols.asked.clear();
        const TResult result = Evaluate(text, symbols.Callback());
        EXPECT_EQ(result.status, kExpressionOk) << result.error;
        EXPECT_EQ(symbols.asked, std::vector<std::string>{"x"});
    }
    // Syntax, function names and argument counts are checked on both sides.
    EXPECT_EQ(Evaluate(u"1 ? 2 : foo(1)", symbols.Callback()).status, kExpressionUnknownFunction);
    EXPECT_EQ(Evaluate(u"0 && (1", symbols.Callback()).status, kExpressionSyntaxError);
    EXPECT_EQ(Evaluate(u"1 || max(1)", symbols.Callback()).status, kExpressionArgumentCount);
}

// Parameters whose values are expressions, evaluated through gParseExpression from inside
// the callback, as the netlist reader does; a failure inside becomes the callback's failure.
struct TParameterScope
{
    std::map<CStringW, CStringW> expressions;
    CStringW stopAt; // a name whose lookup throws, as a user's Stop does
    int depth = 0;
    int deepest = 0;

    double Resolve(const CStringW& name, bool& failed, CStringW& error)
    {
        if (name == stopAt)
            throw std::runtime_error("user canceled");
        const auto found = expressions.find(name);
        if (found == expressions.end())
        {
            failed = true;
            error = u"Unknown symbolic reference " + name;
            return 0.0;
        }
        ++depth;
        deepest = std::max(deepest, depth);
        int status = 0;
        const double value = gParseExpression(found->second, status, error, Callback());
        --depth;
        failed = status != 0;
        return value;
    }

    TExpressionSymbolCallback Callback()
    {
        return [this](const CStringW& name, bool& failed, CStringW& error)
        { return Resolve(name, failed, error); };
    }
};

TEST(Expression, ReentrantCallbackEvaluatesNamesThroughTheEvaluator)
{
    TParameterScope scope;
    scope.expressions = {
        {u"l", u"'2*w + 1u'"}, {u"w", u"{min(3k, wmax)/2}"}, {u"wmax", u"1k"}, {u"bad", u"l/(w-w)"}};
    const TResult result = Evaluate(u"l*2 + w", scope.Callback());
    EXPECT_EQ(result.status, kExpressionOk) << result.error;
    EXPECT_DOUBLE_EQ(result.value, (2 * 500 + 1e-6) * 2 + 500);
    EXPECT_EQ(scope.deepest, 3);

    // The inner error text, with its position in the inner text, is the outer error.
    const TResult inner = Evaluate(u"1+bad", scope.Callback());
    EXPECT_EQ(inner.status, kExpressionUnresolvedName);
    EXPECT_EQ(inner.error, "Division by zero at position 2");
}

TEST(Expression, DeepestExpressionsNestedThroughTheCallbackFitTheStack)
{
    // 56 parameters, as many as the netlist reader lets nest, each at the nesting limit
    // with every precedence level in each group: the recursion must stay far from the end
    // of the stack, sanitizer builds included.
    const int groups = (kExpressionMaxNesting - 1) / 2; // a group and its prefix take a level each
    TParameterScope scope;
    for (int i = 0; i < 56; ++i)
    {
        std::u16string text;
        for (int g = 0; g < groups; ++g)
            text += u"0||1&&1==1<1+1*-(";
        text += u"p" + CStringU(std::to_string(i + 1)).ToWide() + std::u16string(groups, u')');
        scope.expressions[u"p" + CStringU(std::to_string(i)).ToWide()] = text;
    }
    scope.expressions[u"p56"] = u"1";
    const TResult result = Evaluate(u"p0", scope.Callback());
    EXPECT_EQ(result.status, kExpressionOk) << result.error;
    EXPECT_EQ(scope.deepest, 57);
}

TEST(Expression, ThrowingCallbackPassesThroughAndLeavesNothingBehind)
{
    TParameterScope scope;
    scope.expressions = {{u"a", u"max(1, 2 + 3*{stop})"}, {u"b", u"1"}};
    scope.stopAt = u"stop";
    const TExpressionSymbolCallback throwing = scope.Callback();
    int status = 99;
    CStringW error = u"untouched";
    EXPECT_THROW(gParseExpression(u"b + (1 ? a : 0)", status, error, throwing), std::runtime_error);
    EXPECT_EQ(status, 99);
    EXPECT_EQ(Narrow(error), "untouched");

    // The evaluator keeps nothing from the aborted call.
    EXPECT_EQ(gParseExpression(u"(b)+1", status, error, throwing), 2.0);
    EXPECT_EQ(status, kExpressionOk);
}

} // namespace
