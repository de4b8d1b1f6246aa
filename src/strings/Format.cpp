// The formatting engine behind gFormat, and the text adapters of its arguments.
//
// The engine reads the printf dialect the system's format texts are written in: flags
// "-+ #0", width and precision (numbers or '*'), the length prefixes "h" (16-bit), "hh"
// (8-bit), "l" (32-bit), "ll", "I" and "I64" (64-bit) and "I32" (32-bit), and the
// conversions d i u o x X c s S e E f F g G a A and "%%". Each conversion takes the next
// adapted value and reads it by the conversion alone, never through memory the value does
// not own, so a mismatched or missing argument gives a defined text. Padding follows the
// dialect's own rule: the '0' flag pads every conversion (text too) with zeros after its
// sign or prefix, and a precision turns it off for integers.
//
// Digits are written here (integers) or by std::to_chars (floating values), so the text
// never depends on the process locale or the C++ global locale. One pass over the format;
// the cost is the length of the result.
#include "strings/Format.h"

#include "strings/AsciiChars.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

namespace
{

// The largest width or precision; a conversion with a larger one is malformed.
constexpr std::int64_t kMaxField = INT_MAX;

// A double's exact decimal expansion ends within this many digits after the point (1074
// in fixed notation, 767 significant ones in scientific); every further digit is a zero,
// so longer precisions are made of this many and zeros appended.
constexpr std::int64_t kExactDecimals = 1100;
// The same for hexadecimal: 13 hex digits after the point hold the whole fraction.
constexpr std::int64_t kExactHexDigits = 13;

// One parsed conversion.
struct TConversion
{
    bool isLeft = false;         // '-': pad on the right
    bool hasPlus = false;        // '+': sign on non-negative signed values
    bool hasSpace = false;       // ' ': blank on non-negative signed values
    bool isAlternate = false;    // '#': 0x prefix, leading octal zero, kept decimal point
    bool isZeroPadded = false;   // '0': pad with zeros after the sign or prefix
    bool isWidthArg = false;     // width given by '*'
    bool isPrecisionArg = false; // precision given by '*'
    std::int64_t width = 0;
    std::int64_t precision = -1; // -1: none given
    int bits = 32;               // integer size read from the slot: 8, 16, 32 or 64
    char type = 0;               // the conversion character
};

enum class TParse
{
    kDone,       // a known conversion
    kUnknown,    // an unknown conversion character (consumed), or a width or precision over kMaxField
    kUnfinished, // the format ended inside the conversion
};

// A decimal count, saturating just above kMaxField.
std::int64_t gReadCount(const char*& p)
{
    std::int64_t n = 0;
    for (; gIsAsciiDigit(*p); ++p)
        n = std::min(kMaxField + 1, n * 10 + (*p - '0'));
    return n;
}

// Reads flags, width, precision, length prefix and conversion character from p (just
// after the '%'); leaves p after the last character read.
TParse gParseConversion(const char*& p, TConversion& c)
{
    for (bool isFlag = true; isFlag;)
    {
        switch (*p)
        {
        case '-':
            c.isLeft = true;
            break;
        case '+':
            c.hasPlus = true;
            break;
        case ' ':
            c.hasSpace = true;
            break;
        case '#':
            c.isAlternate = true;
            break;
        case '0':
            c.isZeroPadded = true;
            break;
        default:
            isFlag = false;
            continue;
        }
        ++p;
    }
    if (*p == '*')
    {
        c.isWidthArg = true;
        ++p;
    }
    else
        c.width = gReadCount(p);
    if (*p == '.')
    {
        ++p;
        if (*p == '*')
        {
            c.isPrecisionArg = true;
            ++p;
        }
        else
            c.precision = gReadCount(p);
    }
    // NOTE: each test below reads a further byte only after the one before it matched a
    // non-zero character, so nothing is read past the terminator.
    if (p[0] == 'h')
    {
        c.bits = p[1] == 'h' ? 8 : 16;
        p += p[1] == 'h' ? 2 : 1;
    }
    else if (p[0] == 'l')
    {
        c.bits = p[1] == 'l' ? 64 : 32;
        p += p[1] == 'l' ? 2 : 1;
    }
    else if (p[0] == 'I')
    {
        if (p[1] == '6' && p[2] == '4')
        {
            c.bits = 64;
            p += 3;
        }
        else if (p[1] == '3' && p[2] == '2')
        {
            c.bits = 32;
            p += 3;
        }
        else
        {
            c.bits = 64; // pointer-sized
            ++p;
        }
    }
    if (*p == 0)
        return TParse::kUnfinished;
    c.type = *p++;
    const bool isOverflow = c.width > kMaxField || c.precision > kMaxField;
    return std::strchr("diuoxXcsSeEfFgGaA", c.type) && !isOverflow ? TParse::kDone : TParse::kUnknown;
}

// The low 32 bits of a slot as a signed value: what '*' reads.
std::int32_t gLow32(const TFormatValue& value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.bits));
}

// Writes prefix and body padded to the width. The '0' flag puts its zeros between them.
void gWritePadded(CStringA& out, const TConversion& c, std::string_view prefix, std::string_view body)
{
    const std::int64_t used = static_cast<std::int64_t>(prefix.size() + body.size());
    const std::size_t padding = c.width > used ? static_cast<std::size_t>(c.width - used) : 0;
    if (!c.isLeft && !c.isZeroPadded)
        out.append(padding, ' ');
    out.append(prefix);
    if (!c.isLeft && c.isZeroPadded)
        out.append(padding, '0');
    out.append(body);
    if (c.isLeft)
        out.append(padding, ' ');
}

char gSignOf(const TConversion& c, bool isNegative)
{
    if (isNegative)
        return '-';
    if (c.hasPlus)
        return '+';
    return c.hasSpace ? ' ' : 0;
}

void gWriteInteger(CStringA& out, TConversion c, std::uint64_t slot)
{
    const bool isSigned = c.type == 'd' || c.type == 'i';
    bool isNegative = false;
    std::uint64_t magnitude = 0;
    if (isSigned)
    {
        std::int64_t v = 0;
        switch (c.bits)
        {
        case 8:
            v = static_cast<std::int8_t>(slot);
            break;
        case 16:
            v = static_cast<std::int16_t>(slot);
            break;
        case 32:
            v = static_cast<std::int32_t>(slot);
            break;
        default:
            v = static_cast<std::int64_t>(slot);
            break;
        }
        isNegative = v < 0;
        magnitude = isNegative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    }
    else
        magnitude = c.bits == 64 ? slot : slot & ((std::uint64_t{1} << c.bits) - 1);

    const unsigned base = c.type == 'o' ? 8 : (c.type == 'x' || c.type == 'X') ? 16 : 10;
    const char* digitSet = c.type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char buffer[24];
    char* end = buffer + sizeof(buffer);
    char* first = end;
    for (std::uint64_t m = magnitude; m != 0; m /= base)
        *--first = digitSet[m % base];

    // A precision is the least number of digits (0 writes nothing for the value 0), and
    // turns the '0' flag off.
    std::int64_t precision = 1;
    if (c.precision >= 0)
    {
        precision = c.precision;
        c.isZeroPadded = false;
    }
    const std::int64_t digitCount = end - first;
    std::string body;
    if (precision > digitCount)
        body.assign(static_cast<std::size_t>(precision - digitCount), '0');
    body.append(first, end);
    if (c.type == 'o' && c.isAlternate && (body.empty() || body[0] != '0'))
        body.insert(body.begin(), '0');

    std::string prefix;
    if (isSigned)
    {
        if (const char sign = gSignOf(c, isNegative))
            prefix.assign(1, sign);
    }
    else if (c.isAlternate && magnitude != 0 && base == 16)
        prefix = c.type == 'X' ? "0X" : "0x";
    gWritePadded(out, c, prefix, body);
}

// std::to_chars of a finite non-negative value; a precision of -1 asks for the shortest
// exact form (hexadecimal only).
std::string gToChars(double value, std::chars_format format, std::int64_t precision)
{
    std::string text(static_cast<std::size_t>(std::max<std::int64_t>(precision, 0)) + 400, '\0');
    char* const first = text.data();
    char* const last = first + text.size();
    const std::to_chars_result result =
        precision < 0 ? std::to_chars(first, last, value, format)
                      : std::to_chars(first, last, value, format, static_cast<int>(precision));
    assert(result.ec == std::errc{});
    text.resize(result.ec == std::errc{} ? static_cast<std::size_t>(result.ptr - first) : 0);
    return text;
}

// Where the exponent of number text begins ('e', or 'p' after hexadecimal digits, which
// may themselves hold an 'e'); the end when it has none.
std::size_t gExponentStart(const std::string& text, std::chars_format format)
{
    const std::size_t at = text.find(format == std::chars_format::hex ? 'p' : 'e');
    return at == std::string::npos ? text.size() : at;
}

// Any precision: the digits beyond the exact expansion are zeros, inserted before the
// exponent.
std::string gToCharsLong(double value, std::chars_format format, std::int64_t precision,
                         std::int64_t exactLimit)
{
    if (precision <= exactLimit)
        return gToChars(value, format, precision);
    std::string text = gToChars(value, format, exactLimit);
    text.insert(gExponentStart(text, format), static_cast<std::size_t>(precision - exactLimit), '0');
    return text;
}

// Makes sure the number has a decimal point (the '#' flag).
void gKeepPoint(std::string& text, std::chars_format format)
{
    if (text.find('.') == std::string::npos)
        text.insert(gExponentStart(text, format), 1, '.');
}

// The decimal exponent of scientific text such as "1.5e+05".
int gExponentOf(const std::string& scientific)
{
    const std::size_t e = scientific.find('e');
    if (e == std::string::npos || e + 2 > scientific.size())
        return 0;
    int exponent = 0;
    std::from_chars(scientific.data() + e + 2, scientific.data() + scientific.size(), exponent);
    return scientific[e + 1] == '-' ? -exponent : exponent;
}

// Digits of a finite non-negative value for the lower-case conversion type.
std::string gFloatDigits(double value, char type, std::int64_t precision, bool isAlternate)
{
    std::string text;
    switch (type)
    {
    case 'f':
        text = gToCharsLong(value, std::chars_format::fixed, precision < 0 ? 6 : precision, kExactDecimals);
        break;
    case 'e':
        text =
            gToCharsLong(value, std::chars_format::scientific, precision < 0 ? 6 : precision, kExactDecimals);
        break;
    case 'g':
    {
        const std::int64_t significant = precision < 0 ? 6 : std::max<std::int64_t>(precision, 1);
        if (!isAlternate)
        {
            // Trailing zeros are dropped, so digits past the exact expansion change nothing.
            text = gToChars(value, std::chars_format::general, std::min(significant, kExactDecimals));
            break;
        }
        // '#' keeps the trailing zeros: choose the notation as %g does, by the exponent
        // the scientific form has after rounding.
        text = gToCharsLong(value, std::chars_format::scientific, significant - 1, kExactDecimals);
        const int exponent = gExponentOf(text);
        if (exponent >= -4 && exponent < significant)
            text = gToCharsLong(value, std::chars_format::fixed, significant - 1 - exponent, kExactDecimals);
        break;
    }
    default: // 'a'
        text = precision < 0 ? gToChars(value, std::chars_format::hex, -1)
                             : gToCharsLong(value, std::chars_format::hex, precision, kExactHexDigits);
        break;
    }
    if (isAlternate)
        gKeepPoint(text, type == 'a' ? std::chars_format::hex : std::chars_format::scientific);
    return text;
}

void gWriteFloat(CStringA& out, const TConversion& c, std::uint64_t slot)
{
    const double value = std::bit_cast<double>(slot);
    const char lower = gAsciiToLower(c.type);
    const bool isUpper = c.type != lower;
    std::string prefix;
    if (const char sign = gSignOf(c, std::signbit(value)))
        prefix.assign(1, sign);
    std::string body;
    if (std::isinf(value))
        body = "inf";
    else if (std::isnan(value))
        body = "nan";
    else
    {
        body = gFloatDigits(std::fabs(value), lower, c.precision, c.isAlternate);
        if (lower == 'a')
            prefix += "0x";
    }
    if (isUpper)
    {
        for (char& ch : prefix)
            ch = ch == 'x' ? 'X' : ch;
        for (char& ch : body)
            ch = gAsciiToUpper(ch);
    }
    gWritePadded(out, c, prefix, body);
}

void gWriteText(CStringA& out, const TConversion& c, const TFormatValue& value)
{
    std::string_view text = value.IsText() ? std::string_view(value.text, value.length) : "(null)";
    if (c.precision >= 0 && static_cast<std::uint64_t>(c.precision) < text.size())
        text = text.substr(0, static_cast<std::size_t>(c.precision));
    gWritePadded(out, c, {}, text);
}

void gWriteConversion(CStringA& out, const TConversion& c, const TFormatValue& value)
{
    switch (c.type)
    {
    case 's':
    case 'S':
        gWriteText(out, c, value);
        break;
    case 'c':
    {
        const char byte = static_cast<char>(value.bits & 0xFF);
        gWritePadded(out, c, {}, std::string_view(&byte, 1));
        break;
    }
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        gWriteFloat(out, c, value.bits);
        break;
    default: // d i u o x X
        gWriteInteger(out, c, value.bits);
        break;
    }
}

} // namespace

TFormatArg TFormatArg::Borrowed(const char* text)
{
    TFormatArg arg;
    arg.m_value.kind = TFormatValue::kText;
    arg.m_value.text = text;
    arg.m_value.length = std::strlen(text);
    return arg;
}

TFormatValue TFormatArg::Value() const
{
    TFormatValue value = m_value;
    if (m_isOwned)
    {
        // A text ends at its first zero byte, as the engine reads a text.
        value.text = m_owned.c_str();
        value.length = std::strlen(value.text);
    }
    return value;
}

TFormatArg gFormatArg(const CStringU& text)
{
    return TFormatArg::Borrowed(text.GetUtf8());
}

TFormatArg gFormatArg(const char* text)
{
    return TFormatArg::Owned(gToUtf8(text));
}

TFormatArg gFormatArg(const CStringA& text)
{
    return TFormatArg::Owned(gToUtf8(text.c_str()));
}

TFormatArg gFormatArg(const char16_t* text)
{
    CStringU converted;
    converted.SetFromWide(text); // null gives the empty text
    return TFormatArg::Owned(converted.GetRaw());
}

TFormatArg gFormatArg(const CStringW& text)
{
    return TFormatArg::Owned(gToUtf8(text));
}

CStringA gFormatValues(const char* format, std::span<const TFormatValue> values)
{
    CStringA out;
    if (!format)
        return out;
    std::size_t next = 0;
    // Values past the end of the list read as the 32-bit zero.
    const auto take = [&]() { return next < values.size() ? values[next++] : TFormatValue{}; };
    const char* p = format;
    while (*p != 0)
    {
        const char* percent = std::strchr(p, '%');
        if (!percent)
        {
            out.append(p);
            break;
        }
        out.append(p, percent);
        if (percent[1] == '%')
        {
            out.push_back('%');
            p = percent + 2;
            continue;
        }
        TConversion c;
        p = percent + 1;
        const TParse parse = gParseConversion(p, c);
        if (parse == TParse::kUnfinished)
        {
            out.append(percent);
            break;
        }
        if (parse == TParse::kUnknown)
        {
            // NOTE: written as it stands, taking no value, so the conversions after it
            // still meet their own arguments.
            out.append(percent, p);
            continue;
        }
        if (c.isWidthArg)
        {
            const std::int64_t width = gLow32(take());
            c.isLeft = c.isLeft || width < 0;
            c.width = width < 0 ? -width : width;
        }
        if (c.isPrecisionArg)
        {
            const std::int64_t precision = gLow32(take());
            c.precision = precision < 0 ? -1 : precision;
        }
        gWriteConversion(out, c, take());
    }
    return out;
}

CStringU gMarkFormatted(const CStringA& raw)
{
    CStringU result;
    result.SetUtf8Checked(raw.c_str());
    return result;
}
