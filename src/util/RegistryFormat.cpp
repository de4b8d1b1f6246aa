// The text format of the settings store's files (described in SettingsStore.h): writing a
// key tree as lines, and parsing such lines back into a tree. Parsing is strict: any line
// it cannot read exactly makes the whole file unparseable, so that a damaged or foreign
// file is never mistaken for a smaller store and then overwritten. Both directions take
// time in proportion to the file's length (parsing indexes keys and value names by their
// parent key and folded name instead of searching the tree).
#include "util/SettingsStore.h"

#include "strings/AsciiChars.h"
#include "strings/Utf8Bytes.h"
#include "util/HashMix.h"

#include <charconv>
#include <unordered_map>
#include <unordered_set>

namespace
{

constexpr std::string_view kHeader = "# Quenby EDA settings store, format 1";
// Some editors put a byte-order mark in front of a UTF-8 file; it is skipped.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::uint32_t kTypeString = 1;
constexpr std::uint32_t kTypeExpandString = 2;
constexpr std::uint32_t kTypeBinary = 3;
constexpr std::uint32_t kTypeDword = 4;
constexpr std::uint32_t kTypeMultiString = 7;
constexpr std::uint32_t kTypeQword = 11;

enum class TEscapeContext
{
    kKeyName,   // a component of a key line's path
    kValueName, // the name before '=' of a value line
    kValueText, // the text of a string value, to the end of the line
};

bool gMustEscape(char16_t unit, std::size_t pos, TEscapeContext context)
{
    // NOTE: C1 controls and lone surrogates are escaped too: the file stays valid,
    // printable UTF-8 whatever the names hold.
    if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0) || gIsSurrogate(unit) || unit == u'%')
        return true;
    switch (context)
    {
    case TEscapeContext::kKeyName:
        return unit == u'\\';
    case TEscapeContext::kValueName:
        return unit == u'=' || (pos == 0 && (unit == u'[' || unit == u'#'));
    default:
        return false;
    }
}

void gAppendPercent(std::string& out, unsigned char byte)
{
    static const char kDigits[] = "0123456789ABCDEF";
    out += '%';
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

void gAppendEscaped(std::string& out, std::u16string_view text, TEscapeContext context)
{
    for (std::size_t i = 0; i < text.size();)
    {
        // A surrogate pair is one character, written as its 4-byte UTF-8 form.
        // NOTE: a lone surrogate is encoded on its own (3 bytes), and always escaped.
        int length = 0;
        const char32_t codePoint = gUtf16CodePointAt(text, i, length);
        char bytes[4];
        const int n = gUtf8EncodeCodePoint(codePoint, bytes);
        const bool escape = length == 1 && gMustEscape(text[i], i, context);
        i += static_cast<std::size_t>(length);
        for (int k = 0; k < n; ++k)
        {
            if (escape)
                gAppendPercent(out, static_cast<unsigned char>(bytes[k]));
            else
                out += bytes[k];
        }
    }
}

int gHexValue(char c)
{
    if (gIsAsciiDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Undoes gAppendEscaped: %XX escapes to bytes, then well-formed UTF-8 to UTF-16 units. A
// 3-byte form of a surrogate gives that unit; a 4-byte form a pair. Anything else (an
// overlong form, a value above U+10FFFF, a stray or missing continuation byte) is refused.
bool gUnescape(std::string_view text, CStringW& out)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            bytes += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        const int high = gHexValue(text[i + 1]);
        const int low = gHexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    out.clear();
    for (std::string_view rest = bytes; !rest.empty();)
    {
        const int length = gUtf8StoredCharLength(rest);
        if (length <= 0)
            return false;
        char16_t units[2];
        out.append(units,
                   static_cast<std::size_t>(gUtf16EncodeCodePoint(gUtf8CodePoint(rest, length), units)));
        rest.remove_prefix(static_cast<std::size_t>(length));
    }
    return true;
}

const char* gStringTag(std::uint32_t type)
{
    switch (type)
    {
    case kTypeString:
        return "sz";
    case kTypeExpandString:
        return "expand_sz";
    case kTypeMultiString:
        return "multi_sz";
    default:
        return nullptr;
    }
}

std::uint32_t gStringTagType(std::string_view tag)
{
    if (tag == "sz")
        return kTypeString;
    if (tag == "expand_sz")
        return kTypeExpandString;
    if (tag == "multi_sz")
        return kTypeMultiString;
    return 0;
}

std::uint64_t gLittleEndian(const std::string& data)
{
    std::uint64_t value = 0;
    for (std::size_t i = data.size(); i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(data[i]);
    return value;
}

std::string gLittleEndianBytes(std::uint64_t value, std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return data;
}

// The units of string data that ends with a zero unit, without that unit; false for data
// of another shape.
bool gStringUnits(const std::string& data, CStringW& units)
{
    if (data.size() < 2 || data.size() % 2 != 0 || data[data.size() - 1] != 0 || data[data.size() - 2] != 0)
        return false;
    units.clear();
    for (std::size_t i = 0; i + 2 < data.size(); i += 2)
        units += static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                       (static_cast<unsigned char>(data[i + 1]) << 8));
    return true;
}

void gAppendHex(std::string& out, const std::string& data)
{
    static const char kDigits[] = "0123456789abcdef";
    for (const char c : data)
    {
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
}

void gAppendValue(std::string& out, const TStoreValue& value)
{
    gAppendEscaped(out, value.name, TEscapeContext::kValueName);
    out += '=';
    CStringW units;
    if (const char* tag = gStringTag(value.type); tag && gStringUnits(value.data, units))
    {
        out += tag;
        out += ':';
        gAppendEscaped(out, units, TEscapeContext::kValueText);
    }
    else if (value.type == kTypeDword && value.data.size() == 4)
        out += "dword:" + std::to_string(gLittleEndian(value.data));
    else if (value.type == kTypeQword && value.data.size() == 8)
        out += "qword:" + std::to_string(gLittleEndian(value.data));
    else
    {
        out +=
            value.type == kTypeBinary ? std::string("binary:") : "hex(" + std::to_string(value.type) + "):";
        gAppendHex(out, value.data);
    }
    out += '\n';
}

// A key line and its values, then its subkeys' lines; path is the key's escaped path, the
// subkeys' paths are built on it and it is given back as it came.
// NOTE: a key without values that has subkeys gets no line of its own: its first subkey's
// line makes it, at the same place in its parent's order. Every line then stands for a line
// the file was read from (or for one change), so a deep key path costs its length once, not
// once for every key along it.
void gAppendKey(std::string& out, const TStoreKey& key, std::string& path)
{
    if (!key.values.empty() || key.subkeys.empty())
    {
        out += '[';
        out += path;
        out += "]\n";
        for (const TStoreValue& value : key.values)
            gAppendValue(out, value);
    }
    const std::size_t length = path.size();
    for (const auto& subkey : key.subkeys)
    {
        if (length != 0)
            path += '\\';
        gAppendEscaped(path, subkey->name, TEscapeContext::kKeyName);
        gAppendKey(out, *subkey, path);
        path.resize(length);
    }
}

bool gParseUnsigned(std::string_view text, std::uint64_t max, std::uint64_t& value)
{
    if (text.empty())
        return false;
    for (const char c : text)
    {
        if (!gIsAsciiDigit(c))
            return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value <= max;
}

bool gParseHex(std::string_view text, std::string& data)
{
    if (text.size() % 2 != 0)
        return false;
    data.clear();
    for (std::size_t i = 0; i < text.size(); i += 2)
    {
        const int high = gHexValue(text[i]);
        const int low = gHexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        data += static_cast<char>(high * 16 + low);
    }
    return true;
}

// The type and data of a value line's "type:data" part.
bool gParseData(std::string_view text, std::uint32_t& type, std::string& data)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view tag = text.substr(0, colon);
    const std::string_view body = text.substr(colon + 1);
    std::uint64_t number = 0;
    if (const std::uint32_t stringType = gStringTagType(tag))
    {
        CStringW units;
        if (!gUnescape(body, units))
            return false;
        type = stringType;
        data.clear();
        for (const char16_t unit : units)
        {
            data += static_cast<char>(unit & 0xFF);
            data += static_cast<char>(unit >> 8);
        }
        data.append(2, '\0');
        return true;
    }
    if (tag == "dword" || tag == "qword")
    {
        const bool isDword = tag == "dword";
        if (!gParseUnsigned(body, isDword ? 0xFFFFFFFFull : ~0ull, number))
            return false;
        type = isDword ? kTypeDword : kTypeQword;
        data = gLittleEndianBytes(number, isDword ? 4 : 8);
        return true;
    }
    if (tag == "binary")
    {
        type = kTypeBinary;
        return gParseHex(body, data);
    }
    if (tag.size() > 5 && tag.substr(0, 4) == "hex(" && tag.back() == ')' &&
        gParseUnsigned(tag.substr(4, tag.size() - 5), 0xFFFFFFFFull, number))
    {
        type = static_cast<std::uint32_t>(number);
        return gParseHex(body, data);
    }
    return false;
}

// A name under a key: a subkey under its parent, or a value under its key; the name folded.
struct TNameUnder
{
    const TStoreKey* key;
    CStringW folded;

    bool operator==(const TNameUnder&) const = default;
};

struct TNameUnderHash
{
    std::size_t operator()(const TNameUnder& name) const
    {
        return static_cast<std::size_t>(
            gHashCombine(std::hash<CStringW>()(name.folded), reinterpret_cast<std::uintptr_t>(name.key)));
    }
};

// Reads lines into a tree. Keys are found through their parent and folded name, values
// through their key and folded name, so that a key line costs time in proportion to its
// own length however deep the key is.
class TStoreParser
{
public:
    explicit TStoreParser(TStoreKey& top) : m_top(top), m_current(&top) {}

    bool ParseLine(std::string_view line)
    {
        if (line.empty() || line[0] == '#')
            return true;
        if (line[0] == '[')
            return line.size() >= 2 && line.back() == ']' && SelectKey(line.substr(1, line.size() - 2));
        return AddValue(line);
    }

private:
    bool SelectKey(std::string_view path)
    {
        TStoreKey* key = &m_top;
        std::size_t depth = 0;
        std::size_t start = 0;
        while (!path.empty() && start <= path.size())
        {
            std::size_t end = path.find('\\', start);
            if (end == std::string_view::npos)
                end = path.size();
            CStringW name;
            if (end == start || !gUnescape(path.substr(start, end - start), name) ||
                name.find(u'\\') != CStringW::npos || ++depth > kStoreMaxDepth)
                return false;
            TNameUnder under{key, gStoreFoldName(name)};
            auto found = m_keys.find(under);
            if (found == m_keys.end())
            {
                key->subkeys.push_back(std::make_unique<TStoreKey>());
                TStoreKey* created = key->subkeys.back().get();
                found = m_keys.emplace(std::move(under), created).first;
                created->name = std::move(name);
            }
            key = found->second;
            start = end + 1;
        }
        m_current = key;
        return true;
    }

    bool AddValue(std::string_view line)
    {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return false;
        TStoreValue value;
        if (!gUnescape(line.substr(0, equals), value.name) ||
            !gParseData(line.substr(equals + 1), value.type, value.data))
            return false;
        if (!m_values.insert(TNameUnder{m_current, gStoreFoldName(value.name)}).second)
            return false; // the same value twice: which one was meant cannot be told
        m_current->values.push_back(std::move(value));
        return true;
    }

    TStoreKey& m_top;                                                  // the root of the tree being filled
    TStoreKey* m_current;                                              // the key the value lines belong to
    std::unordered_map<TNameUnder, TStoreKey*, TNameUnderHash> m_keys; // every key by parent and name
    std::unordered_set<TNameUnder, TNameUnderHash> m_values;           // every value by key and name
};

} // namespace

std::string gStoreFormat(const TStoreKey& top)
{
    std::string out(kHeader);
    out += '\n';
    // The root's own line only when it holds values; its subkeys' lines name it anyway.
    if (!top.values.empty())
    {
        out += "[]\n";
        for (const TStoreValue& value : top.values)
            gAppendValue(out, value);
    }
    std::string path;
    for (const auto& subkey : top.subkeys)
    {
        gAppendEscaped(path, subkey->name, TEscapeContext::kKeyName);
        gAppendKey(out, *subkey, path);
        path.clear();
    }
    return out;
}

bool gStoreParse(std::string_view text, TStoreKey& top)
{
    top = TStoreKey();
    if (text.empty())
        return true;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    TStoreParser parser(top);
    bool first = true;
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const bool ok = first ? line == kHeader : parser.ParseLine(line);
        first = false;
        if (!ok)
        {
            top = TStoreKey();
            return false;
        }
    }
    if (first)
    {
        top = TStoreKey();
        return false; // a byte-order mark alone
    }
    return true;
}
