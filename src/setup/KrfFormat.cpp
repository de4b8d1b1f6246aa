// The bytes of a KRF file: header text, kind-byte fields, big-endian integers, decimal
// reals, dates and the character-boundary cut of texts. See KrfFormat.h.
#include "setup/KrfFormat.h"

#include "strings/Utf8Bytes.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace
{

// Digits after the first one that writers keep (11 significant digits in all).
constexpr int kWrittenFraction = 10;
// Stored exponent range: byte 0 holds the exponent plus one as a signed byte.
constexpr int kMinExponent = -129;
constexpr int kMaxExponent = 126;

// The digits of a real in the form d.dddddddddd and its decimal exponent.
struct TDecimal
{
    std::array<char, 1 + kWrittenFraction> digits{};
    int exponent = 0;
};

// |value| rounded to 11 significant digits; value must be finite.
TDecimal gToDecimal(double value)
{
    // NOTE: to_chars rounds the exact binary value as the C library's "%.10E" does, and
    // never looks at the locale.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, std::fabs(value),
                                      std::chars_format::scientific, kWrittenFraction);
    TDecimal decimal;
    // The text is "d.ddddddddddE[+-]dd..." (lower-case e).
    decimal.digits[0] = text[0];
    for (int i = 0; i < kWrittenFraction; ++i)
        decimal.digits[1 + i] = text[2 + i];
    const char* exponent = text + 2 + kWrittenFraction + 1; // after the 'e'
    if (*exponent == '+')
        ++exponent;
    std::from_chars(exponent, result.ptr, decimal.exponent);
    return decimal;
}

KrfRealBytes gPackReal(const TDecimal& decimal, bool isNegative)
{
    KrfRealBytes bytes{};
    bytes[0] = static_cast<std::uint8_t>(decimal.exponent + 1);
    bytes[1] = static_cast<std::uint8_t>((decimal.digits[0] - '0') | (isNegative ? 0x10 : 0));
    for (int i = 0; i < kWrittenFraction / 2; ++i)
    {
        const int high = decimal.digits[1 + 2 * i] - '0';
        const int low = decimal.digits[2 + 2 * i] - '0';
        bytes[2 + i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bytes;
}

KrfRealBytes gZeroReal()
{
    TDecimal zero;
    zero.digits.fill('0');
    return gPackReal(zero, false);
}

KrfRealBytes gLargestReal(bool isNegative)
{
    TDecimal largest;
    largest.digits.fill('9');
    largest.exponent = kMaxExponent;
    return gPackReal(largest, isNegative);
}

} // namespace

CStringA gKrfHeaderText(const char* application)
{
    CStringA text = "KRF File: ";
    text += application;
    text += "\r\nThis is a binary Quenby Database file.\tDO NOT EDIT!!!\r\n";
    text += "\x07\x07\x07\x1A";
    return text;
}

char gKrfKindLetter(std::uint8_t code)
{
    switch (code)
    {
    case kKrfKindNone:
        return 'N';
    case kKrfKindBytes:
        return 'B';
    case kKrfKindText:
        return 'T';
    case kKrfKindContainer:
    case kKrfKindEmptyContainer:
        return 'H';
    case kKrfKindShort:
        return 'I';
    case kKrfKindLong:
        return 'L';
    case kKrfKindReal:
        return 'R';
    default:
        return 0;
    }
}

int gKrfSizeFieldBytes(std::uint8_t kindByte)
{
    static constexpr int kWidths[4] = {0, 1, 2, 4};
    return kWidths[(kindByte & kKrfSizeWidthMask) >> 4];
}

int gKrfSizeWidthCode(int widthBytes)
{
    switch (widthBytes)
    {
    case 0:
        return 0x00;
    case 1:
        return 0x10;
    case 2:
        return 0x20;
    case 4:
        return 0x30;
    default:
        return -1;
    }
}

std::uint32_t gKrfAllOnes(int widthBytes)
{
    return widthBytes >= 4 ? 0xFFFFFFFFu : (std::uint32_t{1} << (8 * widthBytes)) - 1;
}

bool gKrfSizeFits(std::int64_t length, int widthBytes)
{
    if (length < 0 || widthBytes <= 0)
        return false;
    return widthBytes >= 4 ? length < 0xFFFFFFFFll
                           : length < static_cast<std::int64_t>(gKrfAllOnes(widthBytes));
}

int gKrfWidthForSize(std::int32_t size)
{
    if (size < 0)
        return 0;
    if (size < 255)
        return 1;
    if (size < 65535)
        return 2;
    return 4;
}

void gKrfPutBigEndian(std::uint32_t value, int widthBytes, std::uint8_t* out)
{
    for (int i = 0; i < widthBytes; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * (widthBytes - 1 - i)));
}

std::uint32_t gKrfGetBigEndian(const std::uint8_t* in, int widthBytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < widthBytes; ++i)
        value = value << 8 | in[i];
    return value;
}

KrfRealBytes gKrfEncodeReal(double value)
{
    if (std::isnan(value))
        return gZeroReal();
    if (std::isinf(value))
        return gLargestReal(value < 0);
    const TDecimal decimal = gToDecimal(value);
    if (decimal.exponent < kMinExponent)
        return gZeroReal();
    if (decimal.exponent > kMaxExponent)
        return gLargestReal(value < 0);
    return gPackReal(decimal, value < 0);
}

double gKrfDecodeReal(const KrfRealBytes& bytes)
{
    // The text " 0.ddddddddddddd E+eee" of the stored form, read as a C number scan reads
    // it (up to the first character that cannot continue the number).
    char text[32];
    int n = 0;
    if (bytes[1] >= 0x10)
        text[n++] = '-';
    text[n++] = '0';
    text[n++] = '.';
    text[n++] = static_cast<char>('0' + (bytes[1] & 0x0F));
    for (std::size_t i = 2; i < kKrfRealBytes; ++i)
    {
        text[n++] = static_cast<char>('0' + (bytes[i] >> 4));
        text[n++] = static_cast<char>('0' + (bytes[i] & 0x0F));
    }
    int exponent = bytes[0];
    text[n++] = 'E';
    if (bytes[0] >= 0x80)
    {
        exponent = 256 - bytes[0];
        text[n++] = '-';
    }
    else
    {
        text[n++] = '+';
    }
    text[n++] = static_cast<char>('0' + exponent / 100);
    text[n++] = static_cast<char>('0' + exponent / 10 % 10);
    text[n++] = static_cast<char>('0' + exponent % 10);

    double value = 0;
    std::from_chars(text, text + n, value, std::chars_format::general);
    return value;
}

bool operator==(const KrfDateRec& left, const KrfDateRec& right)
{
    return left.year == right.year && left.month == right.month && left.day == right.day &&
           left.hour == right.hour && left.minute == right.minute && left.second == right.second;
}

KrfDateBytes gKrfEncodeDate(const KrfDateRec& date)
{
    const int year = date.year >= 1900 ? date.year - 1900 : date.year;
    return {static_cast<std::uint8_t>(date.second), static_cast<std::uint8_t>(date.minute),
            static_cast<std::uint8_t>(date.hour),   static_cast<std::uint8_t>(date.day),
            static_cast<std::uint8_t>(date.month),  static_cast<std::uint8_t>(year)};
}

KrfDateRec gKrfDecodeDate(const KrfDateBytes& bytes)
{
    KrfDateRec date;
    date.second = bytes[0];
    date.minute = bytes[1];
    date.hour = bytes[2];
    date.day = bytes[3];
    date.month = bytes[4];
    date.year = bytes[5] == 0 ? 0 : bytes[5] + 1900;
    return date;
}

std::size_t gKrfTextCutLength(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    std::size_t cut = limit;
    // A UTF-8 character is at most four bytes, so its start is at most three bytes back.
    for (int step = 0; step < 3 && cut > 0 && gIsContinuation(text[cut]); ++step)
        --cut;
    if (gIsContinuation(text[cut]))
        return limit; // not UTF-8 here: any byte boundary will do
    return cut;
}
