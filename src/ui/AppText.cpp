// Extension tests, number-text check, path shortening and the blank-text test.
#include "ui/AppText.h"

#include "strings/AsciiChars.h"
#include "strings/Translate.h"
#include "util/FileSystem.h"
#include "util/Path.h"

#include <algorithm>

namespace
{

// Answers small questions about texts and paths, and builds display texts for shortened paths and
// file failures. The blank test runs character by character through gIsBlankUnit, while path
// shortening steps leftward from separator to separator with gLastSeparator. Failure causes become
// marked keys that go through gTranslateU.
bool gIsBlankUnit(char16_t ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'\v' || ch == u'\f';
}

// The position of the last separator in the first `length` units of the path, or -1.
std::ptrdiff_t gLastSeparator(const CStringW& path, std::size_t length)
{
    // Testing i - 1 while i counts down to 1 keeps the unsigned index from wrapping below 0; a
    // length of 0 gives -1.
    for (std::size_t i = length; i > 0; --i)
        if (gIsPathSeparator(path[i - 1]))
            return static_cast<std::ptrdiff_t>(i - 1);
    return -1;
}

} // namespace

bool gHasVerilogExtension(const CStringU& path)
{
    const CStringU extension = gGetFileExtension(path);
    const char first = extension.IsEmpty() ? '\0' : extension.GetUtf8()[0];
    return first == 'v' || first == 'V';
}

bool gHasCdlExtension(const CStringU& path)
{
    return gGetFileExtension(path).CompareNoCaseW(u"cdl") == 0;
}

bool gIsUnsignedDecimal(const CStringW& text)
{
    // Without this test an empty text would pass, having neither a bad character nor a second
    // point.
    if (text.empty())
        return false;
    int points = 0;
    for (char16_t ch : text)
    {
        if (ch == u'.')
            ++points;
        else if (!gIsAsciiDigit(ch))
            return false;
    }
    return points <= 1;
}

CStringW gShortenPathWithEllipsis(const CStringW& path, int n)
{
    const auto d = static_cast<std::ptrdiff_t>(path.size());
    if (d <= n)
        return path;
    CStringW tail = path.substr(static_cast<std::size_t>(d - std::max(n, 0)));
    std::ptrdiff_t e = gLastSeparator(path, path.size());
    // Takes in one more name per pass while the part from its separator stays shorter than n. With
    // n = 8, "C:\ab\cd.v" (10 characters) gives "\cd.v" at e = 5; from e = 2 the part has 8
    // characters, so the walk stops and the result is "...\cd.v".
    while (e != -1 && d - e < n)
    {
        tail = path.substr(static_cast<std::size_t>(e));
        e = gLastSeparator(path, static_cast<std::size_t>(e));
    }
    // A tail of n - 1 characters loses its first one: n = 9 turns the path above into
    // "...ab\cd.v". When n is 2 or less, only "..." remains.
    const std::ptrdiff_t keep =
        std::clamp<std::ptrdiff_t>(n - 2, 0, static_cast<std::ptrdiff_t>(tail.size()));
    return u"..." + tail.substr(tail.size() - static_cast<std::size_t>(keep));
}

int gFieldWidthInChars(int widthPixels, int averageCharWidth)
{
    return averageCharWidth > 0 ? widthPixels / averageCharWidth : 0;
}

bool gIsBlankText(const CStringW& text)
{
    return std::all_of(text.begin(), text.end(), gIsBlankUnit);
}

namespace
{

constexpr char16_t kUnknownCauseText[] = u"__$$Translatable$$_Could not determine the error";
// The file-exception causes that have a text of their own: 0 to 14.
constexpr int kLastKnownCause = 14;

} // namespace

CStringU gFileExceptionText(int cause)
{
    if (cause < 0 || cause > kLastKnownCause)
        return gTranslateU(kUnknownCauseText);
    const CStringW key = CStringW(kTranslatableMarker) + gFileExceptionCauseText(cause).ToWide();
    return gTranslateU(key.c_str());
}
