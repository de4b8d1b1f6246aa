// ASCII letter case and the ASCII character tests, one character at a time, for every type
// the program holds a character in (char, char16_t, the unsigned char or int of a byte read).
// Never through the process locale: std::tolower and std::isdigit follow the user's locale in
// the window application. Inline, because the symbol tables and the netlist reader call them
// for every byte of a netlist.
//
// gAsciiToLower is the one fold by which names, keywords, options and file names compare
// without regard to ASCII case. gAsciiToUpper writes a text in upper case where upper case is
// its form (a device letter, a parameter name, a hash defined on the upper-case name); it is
// never the fold of a comparison.
#pragma once

#include <string>
#include <string_view>

// 'A'-'Z' folded to 'a'-'z'; every other value as it is (the bytes of a UTF-8 sequence too).
template <class TChar> constexpr TChar gAsciiToLower(TChar ch)
{
    return ch >= TChar('A') && ch <= TChar('Z') ? static_cast<TChar>(ch + ('a' - 'A')) : ch;
}

// 'a'-'z' written as 'A'-'Z'; every other value as it is.
template <class TChar> constexpr TChar gAsciiToUpper(TChar ch)
{
    return ch >= TChar('a') && ch <= TChar('z') ? static_cast<TChar>(ch - ('a' - 'A')) : ch;
}

// '0'-'9' (the digits of other scripts are gIsDigit's).
template <class TChar> constexpr bool gIsAsciiDigit(TChar ch)
{
    return ch >= TChar('0') && ch <= TChar('9');
}

// 'A'-'Z'.
template <class TChar> constexpr bool gIsAsciiUpper(TChar ch)
{
    return ch >= TChar('A') && ch <= TChar('Z');
}

// 'a'-'z' or 'A'-'Z'.
template <class TChar> constexpr bool gIsAsciiLetter(TChar ch)
{
    return gIsAsciiUpper(gAsciiToUpper(ch));
}

// The white space of the C library's isspace in the "C" locale: blank, tab, line feed,
// vertical tab, form feed and carriage return (the spaces beyond ASCII are gIsWhiteSpace's).
template <class TChar> constexpr bool gIsAsciiSpace(TChar ch)
{
    return ch == TChar(' ') || (ch >= TChar('\t') && ch <= TChar('\r'));
}

// The text with every byte folded by gAsciiToLower: the key of a name that compares without
// regard to ASCII case.
inline std::string gAsciiLowerCopy(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = gAsciiToLower(c);
    return folded;
}

// Whether two texts are equal when their bytes are folded by gAsciiToLower: how names,
// keywords and options compare without regard to ASCII case.
inline bool gAsciiEqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (a[i] != b[i] && gAsciiToLower(a[i]) != gAsciiToLower(b[i]))
            return false;
    }
    return true;
}

// The text with every byte written by gAsciiToUpper.
inline std::string gAsciiUpperCopy(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = gAsciiToUpper(c);
    return upper;
}
