// Message formatting: the printf-style template through which every message, report line
// and generated name of the system is built.
//
// gFormat takes a CStringU format and up to twelve arguments of mixed types. Each argument
// is adapted by its type into a small tagged value (gFormatArg): every text, whatever its
// type, becomes UTF-8 bytes without marker; integers keep their real size; doubles stay
// doubles. The format's text (after its marker) and the values go to our own formatting
// engine (gFormatValues, Format.cpp), which reads the printf dialect the format texts are
// written in: "l" marks a 32-bit integer, "I" and "I64" a 64-bit one, "h" cuts to 16 bits.
// The engine's bytes are then marked as UTF-8 exactly when they hold a byte of 0x80 or
// above (gMarkFormatted).
//
// Text arguments are copied into the result byte for byte and never read as a format, so a
// format can be built with a format ("%s" of "%6ld" gives a field a later call fills).
// The adapted values live until the engine has returned; a CStringU argument is read in
// place, every other text costs one temporary. Nothing is kept between calls.
#pragma once

#include "strings/CStringU.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

// The most arguments one call takes.
inline constexpr std::size_t kFormatMaxArgs = 12;

// One argument as the engine reads it: a 64-bit slot and what kind of value filled it.
// Integers are widened into the slot by their signedness, a double keeps its bit pattern,
// so that a conversion of the "wrong" size or kind reads a defined value from the slot.
struct TFormatValue
{
    enum TKind : unsigned char
    {
        kInt32,  // 32-bit signed integer (also bool and the promoted small integers)
        kUInt32, // 32-bit unsigned integer (also the 16-bit units and char)
        kInt64,  // 64-bit signed integer
        kUInt64, // 64-bit unsigned integer
        kDouble, // double, as its bit pattern
        kText,   // UTF-8 bytes without marker
    };

    TKind kind = kInt32;
    std::uint64_t bits = 0;     // the widened value or the double's bit pattern; 0 for text
    const char* text = nullptr; // kText: the bytes, zero-terminated, kept by the argument's owner
    std::size_t length = 0;     // kText: bytes up to the first zero byte

    bool IsText() const { return kind == kText; }
};

// An adapted argument: its value and, for text that had to be converted, the converted
// bytes it owns. Movable: the value's text pointer is taken from the owned bytes when read.
class TFormatArg
{
public:
    static TFormatArg Number(TFormatValue::TKind kind, std::uint64_t bits)
    {
        TFormatArg arg;
        arg.m_value.kind = kind;
        arg.m_value.bits = bits;
        return arg;
    }
    // Text read in place; the caller keeps it alive while the argument is used.
    static TFormatArg Borrowed(const char* text);
    // Text held by the argument itself.
    static TFormatArg Owned(CStringA text)
    {
        TFormatArg arg;
        arg.m_value.kind = TFormatValue::kText;
        arg.m_owned = std::move(text);
        arg.m_isOwned = true;
        return arg;
    }

    TFormatValue Value() const;

private:
    TFormatValue m_value; // the text pointer is unused for owned text
    CStringA m_owned;     // converted text, when m_isOwned
    bool m_isOwned = false;
};

// ---- the per-type adapters ----
// Text: the bytes after the marker, read in place, up to the first zero byte.
TFormatArg gFormatArg(const CStringU& text);
// 8-bit text through gToUtf8 (a leading marker dropped); null gives the empty text.
TFormatArg gFormatArg(const char* text);
TFormatArg gFormatArg(const CStringA& text);
// Wide text through the wide gToUtf8, up to its first zero unit; null gives the empty text.
TFormatArg gFormatArg(const char16_t* text);
TFormatArg gFormatArg(const CStringW& text);
// 16-bit units, widened without sign.
inline TFormatArg gFormatArg(char16_t unit)
{
    return TFormatArg::Number(TFormatValue::kUInt32, unit);
}
inline TFormatArg gFormatArg(unsigned short value)
{
    return TFormatArg::Number(TFormatValue::kUInt32, value);
}
// A char becomes the 16-bit unit it converts to (sign-widened: 0xE9 gives 0xFFE9), which
// is then widened without sign.
inline TFormatArg gFormatArg(char c)
{
    return gFormatArg(static_cast<char16_t>(c));
}
// 32-bit integers; the small signed and unsigned types arrive promoted to int.
inline TFormatArg gFormatArg(int value)
{
    return TFormatArg::Number(TFormatValue::kInt32, static_cast<std::uint64_t>(std::int64_t{value}));
}
inline TFormatArg gFormatArg(unsigned value)
{
    return TFormatArg::Number(TFormatValue::kUInt32, value);
}
inline TFormatArg gFormatArg(bool value)
{
    return gFormatArg(static_cast<int>(value));
}
inline TFormatArg gFormatArg(signed char value)
{
    return gFormatArg(static_cast<int>(value));
}
inline TFormatArg gFormatArg(unsigned char value)
{
    return gFormatArg(static_cast<int>(value));
}
inline TFormatArg gFormatArg(short value)
{
    return gFormatArg(static_cast<int>(value));
}
// The remaining integer types by their real size (long is 64-bit on Linux, 32-bit on Windows).
template <class T> TFormatArg gFormatIntegerArg(T value)
{
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    if constexpr (sizeof(T) == 8)
        return TFormatArg::Number(std::is_signed_v<T> ? TFormatValue::kInt64 : TFormatValue::kUInt64,
                                  static_cast<std::uint64_t>(value));
    else if constexpr (std::is_signed_v<T>)
        return TFormatArg::Number(TFormatValue::kInt32, static_cast<std::uint64_t>(std::int64_t{value}));
    else
        return TFormatArg::Number(TFormatValue::kUInt32, value);
}
inline TFormatArg gFormatArg(long value)
{
    return gFormatIntegerArg(value);
}
inline TFormatArg gFormatArg(unsigned long value)
{
    return gFormatIntegerArg(value);
}
inline TFormatArg gFormatArg(long long value)
{
    return gFormatIntegerArg(value);
}
inline TFormatArg gFormatArg(unsigned long long value)
{
    return gFormatIntegerArg(value);
}
inline TFormatArg gFormatArg(char32_t value)
{
    return gFormatIntegerArg(static_cast<std::uint32_t>(value));
}
inline TFormatArg gFormatArg(double value)
{
    return TFormatArg::Number(TFormatValue::kDouble, std::bit_cast<std::uint64_t>(value));
}

// True when the pointer is not null.
template <class T> bool gIsNonNull(const T* pointer)
{
    return pointer != nullptr;
}

// ---- the engine ----
// Formats the zero-terminated format with the values. A conversion takes the next value
// whatever its kind: integer conversions read the slot cut to their size, floating ones
// read it as a double, a number conversion of text reads 0 and a text conversion of a
// number writes "(null)"; values past the end of the list read as the 32-bit zero. An
// unknown or unfinished conversion is written as it stands and takes no value. Never
// throws except for an exhausted heap; the number text does not depend on any locale.
CStringA gFormatValues(const char* format, std::span<const TFormatValue> values);

// The result of the engine as a CStringU: the bytes up to the first zero byte, stored by
// SetUtf8 when one of them is 0x80 or above, plain otherwise.
CStringU gMarkFormatted(const CStringA& raw);

// ---- the template ----
// The engine's bytes exactly: no marker, bytes after an embedded zero byte kept.
template <class... Args> CStringA gFormatRaw(const CStringU& format, const Args&... args)
{
    static_assert(sizeof...(Args) <= kFormatMaxArgs, "a format takes at most twelve arguments");
    // The adapted arguments own the converted texts until the engine has returned.
    const std::array<TFormatArg, sizeof...(Args)> adapted{gFormatArg(args)...};
    std::array<TFormatValue, sizeof...(Args)> values;
    for (std::size_t i = 0; i < adapted.size(); ++i)
        values[i] = adapted[i].Value();
    return gFormatValues(format.GetUtf8(), values);
}

// The formatted text, marked as UTF-8 exactly when it holds a byte of 0x80 or above; it
// ends at the first zero byte the engine wrote.
template <class... Args> CStringU gFormat(const CStringU& format, const Args&... args)
{
    return gMarkFormatted(gFormatRaw(format, args...));
}

// gFormat converted to UTF-16.
template <class... Args> CStringW gFormatWide(const CStringU& format, const Args&... args)
{
    return gFormat(format, args...).ToWide();
}

template <class... Args> void CStringU::SetFormat(const CStringU& format, const Args&... args)
{
    // NOTE: the engine reads the format and every argument completely before this string
    // is assigned, so either may be this string itself.
    SetFromRaw(gFormatRaw(format, args...));
}
