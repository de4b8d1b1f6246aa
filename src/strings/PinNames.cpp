// Pin name keys and bus indexes. See PinNames.h.
#include "strings/PinNames.h"

#include "strings/AsciiChars.h"

#include <charconv>

namespace
{

// The length of an index "k" or "-k" at the start of text, 0 when there is none.
std::size_t gIndexLength(std::string_view text)
{
    std::size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t first = at;
    while (at < text.size() && gIsAsciiDigit(text[at]))
        ++at;
    return at > first ? at : 0;
}

} // namespace

std::string gBusIndexSpelling(std::string_view name, char open, char close)
{
    std::string text(name);
    // NOTE: one walk from the left writes every index, whatever its level; an index is
    // never at the start of a name (a name "[3]" is not a bit of anything).
    for (std::size_t at = 1; at < text.size(); ++at)
    {
        const char c = text[at];
        if (c != '[' && c != '<')
            continue;
        const std::size_t length = gIndexLength(std::string_view(text).substr(at + 1));
        const std::size_t end = at + 1 + length;
        if (length == 0 || end >= text.size() || text[end] != (c == '[' ? ']' : '>'))
            continue;
        text[at] = open;
        text[end] = close;
        at = end;
    }
    return text;
}

std::string gPinNameKey(std::string_view name, bool isCaseSensitive)
{
    std::string key = gBusIndexSpelling(name, '<', '>');
    if (!isCaseSensitive)
    {
        for (char& c : key)
            c = gAsciiToLower(c);
    }
    return key;
}

std::string gBusBitName(std::string_view base, std::int64_t index)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    std::string name;
    name.reserve(base.size() + static_cast<std::size_t>(end - digits) + 2);
    name.append(base).append(1, '<').append(digits, end).append(1, '>');
    return name;
}

bool gSplitBusIndex(std::string_view name, std::string_view& base, std::int64_t& index)
{
    if (name.size() < 4)
        return false;
    const char close = name.back();
    const char openChar = close == ']' ? '[' : close == '>' ? '<' : '\0';
    if (openChar == '\0')
        return false;
    const std::size_t open = name.rfind(openChar);
    if (open == std::string_view::npos || open == 0)
        return false;
    const std::string_view digits = name.substr(open + 1, name.size() - open - 2);
    if (gIndexLength(digits) != digits.size())
        return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (error != std::errc() || end != digits.data() + digits.size())
        return false;
    base = name.substr(0, open);
    return true;
}
