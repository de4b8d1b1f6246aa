// Random UTF-16 text over the whole code-point range, for tests that check that the program's
// text conversions agree. A fixed seed gives the same texts on every run; each character is
// first given its UTF-8 length (1 to 4 bytes alike), then drawn evenly among the code points
// of that length, so that short and long forms are met as often.
//
//     std::mt19937 random(4660);
//     const TRandomText sample = gRandomText(random, 40, u'?');
#pragma once

#include <cstdint>
#include <random>
#include <string>

// A code point from U+0020 up (no control character: a line stays one line) that is no
// surrogate.
inline char32_t gRandomCodePoint(std::mt19937& random)
{
    static constexpr std::uint32_t kFirst[4] = {0x20, 0x80, 0x800, 0x10000};
    static constexpr std::uint32_t kLast[4] = {0x7E, 0x7FF, 0xFFFF, 0x10FFFF};
    const std::uint32_t form = random() % 4;
    for (;;)
    {
        const std::uint32_t value = kFirst[form] + random() % (kLast[form] - kFirst[form] + 1);
        if (value < 0xD800 || value > 0xDFFF)
            return value;
    }
}

struct TRandomText
{
    std::u16string text;  // a character beyond U+FFFF as its surrogate pair
    std::u16string shown; // the same with each surrogate on its own as the stand-in
};

// length characters. With a stand-in (not 0), about one character in eight is a surrogate on
// its own instead, high or low, followed by a character below U+0800 so that it never pairs
// with what follows; it may follow a pair or another such character. It is never one of
// U+DC80-U+DCFF, which CStringU takes for a byte that is no UTF-8 (kByteEscapeBase).
inline TRandomText gRandomText(std::mt19937& random, int length, char16_t loneStandIn = 0)
{
    TRandomText sample;
    const auto add = [&sample](char16_t unit, char16_t shown)
    {
        sample.text += unit;
        sample.shown += shown;
    };
    for (int i = 0; i < length; ++i)
    {
        if (loneStandIn != 0 && random() % 8 == 0)
        {
            const auto lone = static_cast<char16_t>(0xD800 + random() % 0x780);
            add(lone < 0xDC80 ? lone : static_cast<char16_t>(lone + 0x80), loneStandIn);
            const auto after = static_cast<char16_t>(0x20 + random() % (0x800 - 0x20));
            add(after, after);
            continue;
        }
        const char32_t codePoint = gRandomCodePoint(random);
        if (codePoint < 0x10000)
            add(static_cast<char16_t>(codePoint), static_cast<char16_t>(codePoint));
        else
        {
            const auto high = static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            const auto low = static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
            add(high, high);
            add(low, low);
        }
    }
    return sample;
}
