// Path names as text: the canonical form with its segment walk, the expansion of
// environment references, absolute and relative paths, and the name, folder and extension
// splits. The canonicalising and relativising functions work on UTF-16 copies; the name
// functions walk the UTF-8 bytes, which is safe because every character they test is ASCII
// and no byte of a multi-byte UTF-8 sequence is below 0x80.
//
// Costs: the segment walk and the expansion are linear in the text; each environment
// variable is tested for being absolute once per outermost expansion (the answer is kept
// for the rest of that expansion), and that test nests at most kMaxValueNesting deep.
#include "util/Path.h"

#include "strings/AsciiChars.h"
#include "strings/Utf8Search.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

namespace
{

// A path's text as UTF-16 units that give its bytes back (gWideFromBytes): a file name on
// Linux is bytes, which need not be UTF-8, and a path must open the file it names.
CStringW gPathUnits(const CStringU& path)
{
    return gWideFromBytes(path.GetUtf8());
}

constexpr char16_t kSlash = u'/';
constexpr std::size_t kNone = CStringW::npos;
constexpr const char16_t* kSeparators = u"\\/";
constexpr const char* kNameBoundaries = "\\/:";

// How deep the absolute-path test of environment values may nest: a value that refers to
// a variable is canonicalised, which expands that reference and tests its value in turn.
// Real chains are one or two levels deep; a variable that refers to itself would otherwise
// never end. Past this depth references stay as written.
constexpr int kMaxValueNesting = 8;

bool gIsSep(char16_t ch)
{
    return ch == u'\\' || ch == u'/';
}

void gToSlashes(CStringW& text)
{
    std::replace(text.begin(), text.end(), u'\\', kSlash);
}

// The text after the marker, as bytes.
std::string_view gTextOf(const CStringU& s)
{
    return std::string_view(s.GetUtf8(), static_cast<std::size_t>(s.GetByteLength()));
}

bool gIsEmptyText(const CStringU& s)
{
    return s.GetByteLength() == 0;
}

// Where the prefix of a path with '/' separators ends: after the UNC server and share
// (the whole text when either name is not followed by a separator), after "X:", or at 0.
std::size_t gPrefixEnd(const CStringW& text)
{
    if (text.size() >= 2 && text[0] == kSlash && text[1] == kSlash)
    {
        const std::size_t server = text.find(kSlash, 2);
        const std::size_t share = server == kNone ? kNone : text.find(kSlash, server + 1);
        return share == kNone ? text.size() : share;
    }
    if (text.size() > 1 && text[1] == u':')
        return 2;
    return 0;
}

// The prefix rules applied to the segments after it: "." dropped, ".." removing the
// segment before it (and vanishing at a root), leading ".." of a relative path kept.
CStringW gWalkSegments(const CStringW& text)
{
    const std::size_t restStart = gPrefixEnd(text);
    const std::u16string_view rest(text.data() + restStart, text.size() - restStart);
    const bool rooted = !rest.empty() && rest[0] == kSlash;

    std::vector<std::u16string_view> stack;
    std::size_t ordinary = 0; // segments on the stack other than ".."
    std::size_t start = 0;
    while (start <= rest.size())
    {
        std::size_t end = rest.find(kSlash, start);
        if (end == kNone)
            end = rest.size();
        const std::u16string_view segment = rest.substr(start, end - start);
        start = end + 1;
        if (segment.empty() || segment == u".")
            continue;
        if (segment != u"..")
        {
            stack.push_back(segment);
            ++ordinary;
        }
        else if (rooted || ordinary > 0)
        {
            // NOTE: with a relative rest, ".." is stacked only while no ordinary segment is,
            // so the top popped here is an ordinary one whenever ordinary > 0.
            if (!stack.empty())
            {
                if (stack.back() != u"..")
                    --ordinary;
                stack.pop_back();
            }
        }
        else
            stack.push_back(segment);
    }

    CStringW rebuilt = text.substr(0, restStart);
    if (rooted)
        rebuilt.push_back(kSlash);
    for (std::size_t i = 0; i < stack.size(); ++i)
    {
        if (i > 0)
            rebuilt.push_back(kSlash);
        rebuilt.append(stack[i]);
    }
    return rebuilt;
}

// ---- environment references ----

// A reference found at a position: the variable's name (empty: no reference) and the
// index after its last character.
struct TReference
{
    CStringW name;
    std::size_t end = 0;
};

bool gIsNameChar(char16_t ch)
{
    return gIsAsciiLetter(ch) || gIsAsciiDigit(ch) || ch == u'_';
}

// The reference that begins at index i (which has at least one character after it).
TReference gReferenceAt(const CStringW& text, std::size_t i)
{
    TReference ref;
    if (text[i] == u'$' && text[i + 1] == u'{')
    {
        const std::size_t close = text.find(u'}', i + 2);
        if (close != kNone)
        {
            ref.name = text.substr(i + 2, close - i - 2);
            ref.end = close + 1;
        }
    }
    else if (text[i] == u'$')
    {
        std::size_t j = i + 1;
        while (j < text.size() && gIsNameChar(text[j]))
            ++j;
        ref.name = text.substr(i + 1, j - i - 1);
        ref.end = j;
    }
    else if (text[i] == u'%')
    {
        const std::size_t close = text.find(u'%', i + 1);
        if (close != kNone)
        {
            ref.name = text.substr(i + 1, close - i - 1);
            ref.end = close + 1;
        }
    }
    return ref;
}

// The variable's value as UTF-8 bytes, or null when it is not set. A name holding '=' or a
// zero unit cannot name a variable (the C library would read it as a shorter name or as
// part of a value), so it counts as not set.
const char* gLookUpVariable(const CStringW& name)
{
    if (name.find(u'=') != kNone || name.find(u'\0') != kNone)
        return nullptr;
    return std::getenv(gToUtf8(name).c_str());
}

// State shared by one outermost expansion and the expansions nested in it by the
// absolute-path test of values.
struct TExpansionScope
{
    int depth = 0;                       // expansions currently running, the outermost being 1
    std::map<CStringW, bool> isAbsolute; // the absolute-path test of each variable met so far
};

thread_local TExpansionScope* tExpansionScope = nullptr;

// Enters an expansion: joins the running scope or makes its own the running one, and
// counts the nesting depth; both are undone on every exit.
class TExpansionEntry
{
public:
    TExpansionEntry() : m_previous(tExpansionScope)
    {
        if (!tExpansionScope)
            tExpansionScope = &m_own;
        ++tExpansionScope->depth;
    }
    ~TExpansionEntry()
    {
        --tExpansionScope->depth;
        tExpansionScope = m_previous;
    }
    TExpansionEntry(const TExpansionEntry&) = delete;
    TExpansionEntry& operator=(const TExpansionEntry&) = delete;

    TExpansionScope& Scope() const { return *tExpansionScope; }

private:
    TExpansionScope m_own;
    TExpansionScope* m_previous;
};

bool gIsAbsoluteValue(TExpansionScope& scope, const CStringW& name, const CStringU& value)
{
    const auto found = scope.isAbsolute.find(name);
    if (found != scope.isAbsolute.end())
        return found->second;
    const bool isAbsolute = gIsAbsolutePath(value);
    scope.isAbsolute.emplace(name, isAbsolute);
    return isAbsolute;
}

// The index after the separator-free run that a volume takes at the start of a base
// folder: "\\server\share", "X:", or the whole base less a trailing separator.
std::size_t gVolumeEnd(const CStringW& base)
{
    if (base.size() >= 2 && gIsSep(base[0]) && gIsSep(base[1]))
    {
        const std::size_t server = base.find_first_of(kSeparators, 2);
        const std::size_t share = server == kNone ? kNone : base.find_first_of(kSeparators, server + 1);
        return share == kNone ? base.size() : share;
    }
    if (base.size() > 1 && base[1] == u':')
        return 2;
    return gIsSep(base.back()) ? base.size() - 1 : base.size();
}

// A drive ("X:...") or UNC text, whose file systems ignore the case of ASCII letters.
bool gIsDriveOrUncText(const CStringW& text)
{
    return text.size() > 1 && (text[1] == u':' || (gIsSep(text[0]) && gIsSep(text[1])));
}

// The absolute path p written relative to the base b, or p itself where the two share no
// more than their root.
CStringW gRelativeForm(const CStringU& base, const CStringW& b, const CStringW& p)
{
    const bool foldCase = gIsDriveOrUncText(b);
    std::size_t i = 0;           // length of the common part
    std::ptrdiff_t lastSep = -1; // index of its last separator
    int separators = 0;          // separators inside it
    while (i < b.size() && i < p.size() &&
           (foldCase ? gAsciiToLower(b[i]) == gAsciiToLower(p[i]) : b[i] == p[i]))
    {
        if (gIsSep(b[i]))
        {
            lastSep = static_cast<std::ptrdiff_t>(i);
            ++separators;
        }
        ++i;
    }

    if (i == b.size())
    {
        if (gIsSep(b.back()))
            return p.substr(i);
        if (i < p.size() && gIsSep(p[i]))
            return p.substr(i + 1);
    }

    // A relative form needs a common part that reaches past the root: "X:\", the root of
    // an explicit Unix path and one folder, or "\\server\share\".
    const bool pastDriveRoot = lastSep > 1 && b[1] == u':';
    const bool pastUnixRoot = lastSep > 1 && gIsExplicitPath(base);
    const bool pastShare = lastSep >= 5 && separators >= 4 && gIsSep(b[0]) && gIsSep(b[1]);
    if (!pastDriveRoot && !pastUnixRoot && !pastShare)
        return p;

    const std::size_t from = static_cast<std::size_t>(lastSep) + 1;
    CStringW ups;
    for (std::size_t k = from; k <= b.size(); ++k)
    {
        // One ".." for each separator of the base left over, and one for its last level
        // when that has no trailing separator.
        if ((k < b.size() && gIsSep(b[k])) || (k == b.size() && !gIsSep(b[k - 1])))
            ups.append(u"../");
    }
    return ups + p.substr(from);
}

// Index of the last name boundary of the text, or npos.
std::size_t gLastNameBoundary(std::string_view text)
{
    return text.find_last_of(kNameBoundaries);
}

// True when the text has a '.' that no name boundary follows; *dot receives its index.
bool gFindExtensionDot(std::string_view text, std::size_t* dot)
{
    *dot = text.rfind('.');
    return *dot != std::string_view::npos &&
           text.find_first_of(kNameBoundaries, *dot + 1) == std::string_view::npos;
}

} // namespace

bool gIsWine()
{
    return true;
}

// ---- canonical form and environment references ----

CStringU gCleanPath(const CStringU& path)
{
    CStringW text = gPathUnits(path);
    gToSlashes(text);
    // NOTE: references are expanded after the segment walk, so a value's own "." and ".."
    // are kept as they stand; its '\' separators still become '/'.
    CStringW expanded = gExpandEnvironmentVariables(gWalkSegments(text));
    gToSlashes(expanded);
    return CStringU(expanded);
}

CStringW gExpandEnvironmentVariables(const CStringW& text)
{
    const TExpansionEntry entry;
    TExpansionScope& scope = entry.Scope();
    if (scope.depth > kMaxValueNesting)
        return text;

    // The text is rebuilt into out while i walks the source; since an inserted value is
    // never scanned again, scanning the source after a reference is scanning the rebuilt
    // text after the value.
    CStringW out;
    out.reserve(text.size());
    std::size_t i = 0;
    // A reference needs at least two characters, so the last one is never examined.
    while (i + 1 < text.size())
    {
        const TReference ref = gReferenceAt(text, i);
        if (ref.name.empty())
        {
            out.push_back(text[i++]);
            continue;
        }
        const char* value = gLookUpVariable(ref.name);
        if (!value)
        {
            out.append(text, i, ref.end - i);
            i = ref.end;
            continue;
        }
        const CStringU valueText(value);
        if (gIsAbsoluteValue(scope, ref.name, valueText))
            out = gPathUnits(valueText); // an absolute value replaces what stood before it
        else
            out += gPathUnits(valueText);
        i = ref.end;
    }
    out.append(text, i, kNone);
    return out;
}

bool gIsAbsolutePath(const CStringU& path)
{
    const CStringW canonical = gPathUnits(gCleanPath(path));
    if (canonical.empty())
        return false;
    if (gIsSep(canonical[0]))
        return true;
    return canonical.size() >= 3 && canonical[1] == u':' && gIsSep(canonical[2]);
}

bool gIsExplicitPath(const CStringU& path)
{
    std::string_view text = gTextOf(path);
    for (;;)
    {
        if (text.starts_with("/") || text.starts_with("./") || text.starts_with("../"))
            return true;
        const bool quoted =
            text.size() > 2 && text.front() == text.back() && (text.front() == '"' || text.front() == '\'');
        if (!quoted)
            return false;
        text = text.substr(1, text.size() - 2);
    }
}

// ---- absolute and relative paths ----

CStringU gMakeAbsolutePath(const CStringU& base, const CStringU& path)
{
    if (gIsEmptyText(base) || gIsAbsolutePath(path))
        return gCleanPath(path);
    if (gIsEmptyText(path))
        return gCleanPath(base);

    const CStringW b = gPathUnits(base);
    const CStringW p = gPathUnits(path);
    CStringW head;
    if (gIsSep(p[0]))
    {
        // A path from the root of the base's volume (reached only when the path's own
        // leading separator did not survive canonicalisation, which an absolute value of
        // an environment reference can cause).
        head = b.substr(0, gVolumeEnd(b));
    }
    else
    {
        head = b;
        // "C:" + "x" stays drive-relative.
        if (!gIsSep(b.back()) && b.back() != u':')
            head.push_back(kSlash);
    }
    return gCleanPath(CStringU(head + p));
}

CStringU gResolvePath(const CStringU& base, const CStringU& path)
{
    if (gIsAbsolutePath(path))
        return gCleanPath(path);
    return gMakeAbsolutePath(base, path);
}

CStringU gMakeRelativePath(const CStringU& base, const CStringU& path)
{
    const CStringW b = gPathUnits(base);
    CStringW result = gPathUnits(path);
    if (!b.empty() && gIsAbsolutePath(path))
        result = gRelativeForm(base, b, result);
    gToSlashes(result);
    return CStringU(result);
}

// ---- name, folder and extension ----

CStringU gGetFileName(const CStringU& path)
{
    const std::size_t boundary = gLastNameBoundary(gTextOf(path));
    if (boundary == std::string_view::npos)
        return path;
    return path.MidBytes(boundary + 1);
}

CStringU gGetFileDirectory(const CStringU& path)
{
    const std::string_view text = gTextOf(path);
    const std::size_t boundary = gLastNameBoundary(text);
    if (boundary == std::string_view::npos)
        return CStringU();
    // NOTE: a separator at index 0 is the root of a Unix path, so it is the folder of the
    // names in it ("/file" gives "/"), as "C:\" is for "C:\file".
    if (text[boundary] == ':' || boundary == 0 || text[boundary - 1] == ':')
        return path.LeftBytes(boundary + 1);
    return path.LeftBytes(boundary);
}

CStringU gGetFileExtension(const CStringU& path)
{
    std::size_t dot = 0;
    if (!gFindExtensionDot(gTextOf(path), &dot))
        return CStringU();
    return path.MidBytes(dot + 1);
}

CStringU gSetFileExtension(const CStringU& path, const CStringU& extension)
{
    const std::string_view text = gTextOf(path);
    if (text.empty())
        return CStringU(".") + extension;
    std::size_t dot = 0;
    if (!gFindExtensionDot(text, &dot))
        return path + "." + extension;
    return path.LeftBytes(dot + 1) + extension;
}

CStringU gEnsureFileExtension(const CStringU& path, const CStringU& extension)
{
    if (gUtf8CompareNoCase(gGetFileExtension(path).GetUtf8(), extension.GetUtf8()) == 0)
        return path;
    return path + "." + extension;
}

CStringU gGetFileTitle(const CStringU& path)
{
    // gSetFileExtension with an empty extension always ends with the dot.
    const CStringU withDot = gSetFileExtension(gGetFileName(path), CStringU());
    return withDot.LeftBytes(static_cast<std::uint64_t>(withDot.GetByteLength() - 1));
}

CStringU gGetEmptyPath()
{
    return CStringU();
}

CStringU gRemoveFileExtension(const CStringU& path)
{
    return gMakeAbsolutePath(gGetFileDirectory(path), gGetFileTitle(path));
}

bool gHasFileExtension(const CStringU& path)
{
    std::size_t dot = 0;
    return gFindExtensionDot(gTextOf(path), &dot);
}

bool gIsPathSeparator(char16_t ch)
{
    return gIsSep(ch);
}

CStringU gAbbreviatePath(const CStringU& path, int maxLength, bool keepName)
{
    const CStringW s = gPathUnits(path);
    const std::int64_t limit = maxLength;
    const std::int64_t length = static_cast<std::int64_t>(s.size());
    if (limit >= length)
        return path;

    const std::size_t nameBoundary = s.find_last_of(u"\\/:");
    const std::size_t nameStart = nameBoundary == kNone ? 0 : nameBoundary + 1;
    const CStringW name = s.substr(nameStart);
    const std::int64_t nameLength = static_cast<std::int64_t>(name.size());
    if (limit < nameLength)
        return keepName ? CStringU(name) : CStringU();

    // The volume part: "X:" or the UNC server and share, or the root of an explicit path,
    // followed by the first folder when the folder part is long enough to be shortened.
    // NOTE: every "next separator" below stops at the end of the text when none follows.
    std::size_t pos = gIsExplicitPath(path) ? 0 : 2;
    if (s.size() >= 2 && gIsSep(s[0]) && gIsSep(s[1]))
        pos = std::min(s.find_first_of(kSeparators, 2), s.size());
    pos = std::min(pos, s.size());
    if (length - nameLength > 3 && pos < s.size())
        pos = std::min(s.find_first_of(kSeparators, pos + 1), s.size());
    const CStringW volume = s.substr(0, pos);
    const std::int64_t volumeLength = static_cast<std::int64_t>(volume.size());
    if (limit < volumeLength + 5 + nameLength)
        return CStringU(name);

    // Drop leading folders after the volume until the rest fits beside "/...".
    while (volumeLength + 4 + static_cast<std::int64_t>(s.size() - pos) > limit && pos < s.size())
        pos = std::min(s.find_first_of(kSeparators, pos + 1), s.size());
    const CStringW rest = s.substr(pos);
    // NOTE: "..." is joined with the separator that follows it (or, when the search ran to
    // the end, the path's last one), so a Unix path is not given a '\' and a Windows text
    // keeps its own.
    const std::size_t lastSep = s.find_last_of(kSeparators);
    char16_t separator = lastSep == kNone ? kSlash : s[lastSep];
    if (!rest.empty() && gIsSep(rest[0]))
        separator = rest[0];
    return CStringU(volume + separator + u"..." + rest);
}
