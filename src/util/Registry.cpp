// The registry functions over the settings store. Each call resolves its root and key path
// to a store file and a path of names in it, then either loads the file once and reads
// (readers, tests, listings) or makes one locked update of the file (writers, deletions).
// The size and name limits below are the buffer sizes callers have always met: a value or
// name that does not fit is treated as missing, and a listing stops at it.
#include "util/Registry.h"

#include "strings/Format.h"
#include "util/SettingsStore.h"

#include <algorithm>

namespace
{

constexpr std::size_t kReadStringMaxBytes = 2050; // gRegReadString's buffer: 1025 units
constexpr std::size_t kValueTextMaxBytes = 4098;  // gRegReadValueText's buffer
constexpr std::size_t kValueTextMaxUnits = 2048;  // the unit it zeroes after reading
constexpr std::size_t kEnumNameMaxUnits = 512;    // gRegEnumSubKeys, gRegEnumValueNames, gRegClearKey
constexpr std::size_t kListNameMaxUnits = 1024;   // gRegListSubKeys, gRegListValues

std::u16string_view gName(const char16_t* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

bool gIsTwoRoot(const TRegKey& root)
{
    return root.Root() == REG_ROOT_USER_THEN_MACHINE;
}

// The user and the machine key a two-root operation tries in turn.
TRegKey gUserKey(const TRegKey& root)
{
    return TRegKey(kRegCurrentUser, root.Path());
}

TRegKey gMachineKey(const TRegKey& root)
{
    return TRegKey(kRegLocalMachine, root.Path());
}

// Where a key lives: its file and the names of its path there. The first rootDepth names
// belong to the predefined root (the classes root's subtree), which counts as present
// even before its file or subtree exists; the first handleDepth ones name the caller's
// key, which must exist.
struct TPlace
{
    TStoreRoot file = TStoreRoot::kUser; // the root's file
    std::vector<CStringW> parts;         // the key's path in that file
    std::size_t rootDepth = 0;           // names of the predefined root itself
    std::size_t handleDepth = 0;         // names of the key handle given as root
};

bool gResolve(const TRegKey& root, std::u16string_view subkey, TPlace& place)
{
    switch (root.Root())
    {
    case kRegCurrentUser:
        place.file = TStoreRoot::kUser;
        break;
    case kRegClassesRoot:
        place.file = TStoreRoot::kUser;
        place.parts = {u"Software", u"Classes"};
        break;
    case kRegLocalMachine:
        place.file = TStoreRoot::kMachine;
        break;
    default:
        return false; // the null key, the pseudo-root, any other handle value
    }
    place.rootDepth = place.parts.size();
    std::vector<CStringW> names;
    if (!gStoreSplitPath(root.Path(), names))
        return false;
    place.parts.insert(place.parts.end(), names.begin(), names.end());
    place.handleDepth = place.parts.size();
    if (!gStoreSplitPath(subkey, names))
        return false;
    place.parts.insert(place.parts.end(), names.begin(), names.end());
    return true;
}

// The place's key in a loaded tree, or null; standIn serves as the predefined root's key
// while that is still missing from the file.
TStoreKey* gFindPlace(TStoreKey& top, const TPlace& place, TStoreKey& standIn)
{
    if (TStoreKey* key = gStoreFindKey(top, place.parts))
        return key;
    return place.parts.size() == place.rootDepth ? &standIn : nullptr;
}

// A key opened for reading: its file loaded once, the key found in it (null when it cannot
// be opened). A file that cannot be read or parsed reads as an empty store.
class TReadKey
{
public:
    TReadKey(const TRegKey& root, std::u16string_view subkey)
    {
        TPlace place;
        if (!gResolve(root, subkey, place))
            return;
        gStoreLoad(place.file, m_top);
        m_key = gFindPlace(m_top, place, m_standIn);
    }
    TReadKey(const TReadKey&) = delete;
    TReadKey& operator=(const TReadKey&) = delete;

    const TStoreKey* Key() const { return m_key; }
    const TStoreValue* Value(std::u16string_view name) const
    {
        return m_key ? gStoreFindValue(*m_key, name) : nullptr;
    }

private:
    TStoreKey m_top;            // the loaded file
    TStoreKey m_standIn;        // the empty key of a predefined root missing from the file
    TStoreKey* m_key = nullptr; // the opened key, in m_top or m_standIn
};

// One locked write on the key of root and subkey (created when create is set, else it must
// exist). change returns its result and sets changed when the file is to be rewritten.
// True when the key could be opened, change succeeded and the file was written.
bool gWriteKey(const TRegKey& root, std::u16string_view subkey, bool create,
               const std::function<bool(TStoreKey& key, bool& changed)>& change)
{
    TPlace place;
    if (!gResolve(root, subkey, place))
        return false;
    bool result = false;
    const bool stored = gStoreUpdate(
        place.file,
        [&](TStoreKey& top)
        {
            TStoreKey standIn;
            TStoreKey* key = nullptr;
            if (!create)
                key = gFindPlace(top, place, standIn);
            else if (place.handleDepth == place.rootDepth ||
                     gStoreFindKey(top, std::vector<CStringW>(place.parts.begin(),
                                                              place.parts.begin() + place.handleDepth)))
                key = gStoreCreateKey(top,
                                      place.parts); // NOTE: a caller's key deleted meanwhile is not revived
            if (!key)
                return false;
            bool changed = false;
            result = change(*key, changed);
            return changed;
        });
    return stored && result;
}

bool gWriteValue(const TRegKey& root, const char16_t* subkey, const char16_t* name, std::uint32_t type,
                 std::string data)
{
    return gWriteKey(root, gName(subkey), true,
                     [&](TStoreKey& key, bool& changed)
                     {
                         gStoreSetValue(key, gName(name), type, std::move(data));
                         changed = true;
                         return true;
                     });
}

void gAppendUnits(std::string& data, std::u16string_view units)
{
    for (const char16_t unit : units)
    {
        data += static_cast<char>(unit & 0xFF);
        data += static_cast<char>(unit >> 8);
    }
}

// The data as UTF-16 units; an odd last byte is a unit of its own with a zero high byte.
// Nothing beyond the data is read.
CStringW gUnitsOf(const std::string& data)
{
    CStringW units((data.size() + 1) / 2, u'\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        units[i / 2] =
            static_cast<char16_t>(units[i / 2] | (static_cast<unsigned char>(data[i]) << (8 * (i % 2))));
    return units;
}

// The text of string data: its units up to the first zero unit or the end of the data,
// and at most maxUnits of them.
CStringW gTextOf(const std::string& data, std::size_t maxUnits)
{
    CStringW units = gUnitsOf(data);
    const std::size_t end = std::min(units.find(u'\0'), maxUnits);
    if (end < units.size())
        units.resize(end);
    return units;
}

// A number value of the type with its exact size (4 or 8 bytes).
bool gReadNumber(const TReadKey& key, std::u16string_view name, std::uint32_t type, std::uint64_t& value)
{
    const TStoreValue* found = key.Value(name);
    return found && gRegNumberOf(*found, type, value);
}

// gRegReadDword (first = kRegDword) or gRegReadQword (first = kRegQword); under the
// pseudo-root each of the two roots is tried with the other number type as well.
bool gReadNumberTwoRoot(const TRegKey& root, const char16_t* subkey, const char16_t* name,
                        std::uint32_t first, std::uint64_t& value)
{
    if (!gIsTwoRoot(root))
    {
        const TReadKey key(root, gName(subkey));
        return gReadNumber(key, gName(name), first, value);
    }
    const std::uint32_t second = first == kRegDword ? kRegQword : kRegDword;
    for (const TRegKey& from : {gUserKey(root), gMachineKey(root)})
    {
        const TReadKey key(from, gName(subkey));
        if (gReadNumber(key, gName(name), first, value) || gReadNumber(key, gName(name), second, value))
            return true;
    }
    return false;
}

bool gReadStringOneRoot(const TRegKey& root, const char16_t* subkey, const char16_t* name, CStringW* out)
{
    const TReadKey key(root, gName(subkey));
    const TStoreValue* value = key.Value(gName(name));
    if (!value || value->type != kRegSz || value->data.size() > kReadStringMaxBytes)
        return false;
    if (out)
        *out = gRegStringText(value->data);
    return true;
}

// The names of the key's subkeys or values a listing sees: up to the first name longer
// than maxUnits.
template <class Items, class NameOf>
std::vector<CStringW> gListedNames(const Items& items, std::size_t maxUnits, NameOf nameOf)
{
    std::vector<CStringW> names;
    for (const auto& item : items)
    {
        const CStringW& name = nameOf(item);
        if (name.size() > maxUnits)
            break;
        names.push_back(name);
    }
    return names;
}

std::vector<CStringW> gSubkeyNames(const TStoreKey& key, std::size_t maxUnits)
{
    return gListedNames(key.subkeys, maxUnits,
                        [](const auto& subkey) -> const CStringW& { return subkey->name; });
}

std::vector<CStringW> gValueNames(const TStoreKey& key, std::size_t maxUnits)
{
    return gListedNames(key.values, maxUnits,
                        [](const TStoreValue& value) -> const CStringW& { return value.name; });
}

// Deletes parent's subkey and its tree, children first, each key's children as the
// enumeration lists them. True when the subkey itself was deleted; changed is set when
// anything was.
bool gDeleteTree(TStoreKey& parent, std::u16string_view name, bool& changed)
{
    if (TStoreKey* key = gStoreFindSubkey(parent, name))
    {
        for (const CStringW& child : gSubkeyNames(*key, kEnumNameMaxUnits))
            gDeleteTree(*key, child, changed);
    }
    if (!gStoreDeleteSubkey(parent, name))
        return false;
    changed = true;
    return true;
}

} // namespace

TRegKey gRegOpenKey(const TRegKey& root, const char16_t* subkey)
{
    const TReadKey key(root, gName(subkey));
    if (!key.Key())
        return TRegKey();
    CStringW path = root.Path();
    if (!path.empty() && !gName(subkey).empty())
        path += u'\\';
    path += gName(subkey);
    return TRegKey(root.Root(), std::move(path));
}

// ---- readers ----

bool gRegReadString(const TRegKey& root, const char16_t* subkey, const char16_t* name, CStringW* out)
{
    if (gIsTwoRoot(root))
        return gReadStringOneRoot(gUserKey(root), subkey, name, out) ||
               gReadStringOneRoot(gMachineKey(root), subkey, name, out);
    return gReadStringOneRoot(root, subkey, name, out);
}

bool gRegReadMultiString(const TRegKey& root, const char16_t* subkey, const char16_t* name, CStringArray* out)
{
    const TReadKey key(root, gName(subkey));
    const TStoreValue* value = key.Value(gName(name));
    if (!value || value->type != kRegMultiSz)
        return false;
    if (!out)
        return true;
    // NOTE: one zero unit more than the data, so that the last string always ends inside
    // the units even when the stored value lacks its terminators.
    CStringW units = gUnitsOf(value->data);
    units += u'\0';
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = units.find(u'\0', start);
        if (end == CStringW::npos || end == start)
            break;
        out->push_back(units.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

bool gRegReadDword(const TRegKey& root, const char16_t* subkey, const char16_t* name, std::uint32_t* out)
{
    std::uint64_t value = 0;
    if (!gReadNumberTwoRoot(root, subkey, name, kRegDword, value))
        return false;
    if (out)
        *out = static_cast<std::uint32_t>(value);
    return true;
}

bool gRegReadQword(const TRegKey& root, const char16_t* subkey, const char16_t* name, std::uint64_t* out)
{
    std::uint64_t value = 0;
    if (!gReadNumberTwoRoot(root, subkey, name, kRegQword, value))
        return false;
    if (out)
        *out = value;
    return true;
}

bool gRegReadQwordOrDword(const TRegKey& root, const char16_t* subkey, const char16_t* name,
                          std::uint64_t& out)
{
    if (gRegReadQword(root, subkey, name, &out))
        return true;
    std::uint32_t value = 0;
    if (!gRegReadDword(root, subkey, name, &value))
        return false;
    out = value;
    return true;
}

bool gRegReadDwordOrQword(const TRegKey& root, const char16_t* subkey, const char16_t* name,
                          std::uint32_t& out)
{
    if (gRegReadDword(root, subkey, name, &out))
        return true;
    std::uint64_t value = 0;
    if (!gRegReadQword(root, subkey, name, &value))
        return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

// ---- writers ----

bool gRegWriteString(const TRegKey& root, const char16_t* subkey, const char16_t* name, const char16_t* text)
{
    return gWriteValue(root, subkey, name, kRegSz, gRegStringData(gName(text)));
}

bool gRegWriteDword(const TRegKey& root, const char16_t* subkey, const char16_t* name, std::uint32_t value)
{
    return gWriteValue(root, subkey, name, kRegDword, gRegNumberData(value, 4));
}

bool gRegWriteDword(const TRegKey& root, const char16_t* subkey, const char16_t* name, std::int32_t value)
{
    return gRegWriteDword(root, subkey, name, static_cast<std::uint32_t>(value));
}

bool gRegWriteQword(const TRegKey& root, const char16_t* subkey, const char16_t* name, std::uint64_t value)
{
    return gWriteValue(root, subkey, name, kRegQword, gRegNumberData(value, 8));
}

bool gRegWriteQword(const TRegKey& root, const char16_t* subkey, const char16_t* name, std::int64_t value)
{
    return gRegWriteQword(root, subkey, name, static_cast<std::uint64_t>(value));
}

bool gRegWriteMultiString(const TRegKey& root, const char16_t* subkey, const char16_t* name,
                          const CStringArray& strings)
{
    std::size_t size = 2;
    for (const CStringW& s : strings)
        size += 2 * s.size() + 2;
    std::string data;
    data.reserve(size);
    for (const CStringW& s : strings)
    {
        gAppendUnits(data, s);
        data.append(2, '\0');
    }
    data.append(2, '\0');
    return gWriteValue(root, subkey, name, kRegMultiSz, std::move(data));
}

// ---- tests and deletions ----

bool gRegKeyExists(const TRegKey& root, const char16_t* subkey)
{
    if (gName(subkey).empty())
        return true;
    const TReadKey key(root, gName(subkey));
    return key.Key() != nullptr;
}

bool gRegValueExists(const TRegKey& root, const char16_t* subkey, const char16_t* name)
{
    const TReadKey key(root, gName(subkey));
    return key.Value(gName(name)) != nullptr;
}

bool gRegValueExists(const TRegKey& root, const CStringU& subkey, const CStringU& name)
{
    const CStringW wideSubkey = subkey.ToWide();
    const CStringW wideName = name.ToWide();
    if (gIsTwoRoot(root))
        return gRegValueExists(gUserKey(root), wideSubkey.c_str(), wideName.c_str()) ||
               gRegValueExists(gMachineKey(root), wideSubkey.c_str(), wideName.c_str());
    return gRegValueExists(root, wideSubkey.c_str(), wideName.c_str());
}

bool gRegStringEquals(const TRegKey& root, const char16_t* subkey, const char16_t* name, const char16_t* text)
{
    CStringW stored;
    if (!gRegReadString(root, subkey, name, text ? &stored : nullptr))
        return false;
    return !text || stored == gName(text);
}

bool gRegDwordEquals(const TRegKey& root, const char16_t* subkey, const char16_t* name, std::uint32_t value)
{
    std::uint32_t stored = 0;
    return gRegReadDwordOrQword(root, subkey, name, stored) && stored == value;
}

bool gRegQwordEquals(const TRegKey& root, const char16_t* subkey, const char16_t* name, std::uint64_t value)
{
    std::uint64_t stored = 0;
    return gRegReadQwordOrDword(root, subkey, name, stored) && stored == value;
}

bool gRegDeleteValue(const TRegKey& root, const char16_t* subkey, const char16_t* name)
{
    return gWriteKey(root, gName(subkey), false,
                     [&](TStoreKey& key, bool& changed)
                     {
                         changed = gStoreDeleteValue(key, gName(name));
                         return changed;
                     });
}

bool gRegDeleteKeyTree(const TRegKey& root, const char16_t* subkey)
{
    // NOTE: an empty subkey would name the root itself, and the tree walk would then delete
    // everything below the root before failing to delete the root; it deletes nothing.
    if (gName(subkey).empty())
        return false;
    TPlace place;
    if (!gResolve(root, gName(subkey), place))
        return false;
    bool result = false;
    const bool stored =
        gStoreUpdate(place.file,
                     [&](TStoreKey& top)
                     {
                         const std::vector<CStringW> parentPath(place.parts.begin(), place.parts.end() - 1);
                         TStoreKey* parent = gStoreFindKey(top, parentPath);
                         bool changed = false;
                         if (parent)
                             result = gDeleteTree(*parent, place.parts.back(), changed);
                         return changed;
                     });
    return stored && result;
}

bool gRegClearKey(const TRegKey& root, const char16_t* subkey)
{
    return gWriteKey(root, gName(subkey), false,
                     [](TStoreKey& key, bool& changed)
                     {
                         for (const CStringW& name : gSubkeyNames(key, kEnumNameMaxUnits))
                             gDeleteTree(key, name, changed);
                         for (const CStringW& name : gValueNames(key, kEnumNameMaxUnits))
                             changed = gStoreDeleteValue(key, name) || changed;
                         return true;
                     });
}

bool gRegHasMachineWriteAccess()
{
    return gStoreCanWrite(TStoreRoot::kMachine);
}

// ---- value data ----

std::string gRegStringData(std::u16string_view text)
{
    std::string data;
    gAppendUnits(data, text.substr(0, text.find(u'\0')));
    data.append(2, '\0');
    return data;
}

CStringW gRegStringText(const std::string& data)
{
    return gTextOf(data, CStringW::npos);
}

std::string gRegNumberData(std::uint64_t value, std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return data;
}

bool gRegNumberOf(const TStoreValue& stored, std::uint32_t type, std::uint64_t& value)
{
    const std::size_t size = type == kRegDword ? 4 : 8;
    if (stored.type != type || stored.data.size() != size)
        return false;
    value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(stored.data[i]);
    return true;
}

// ---- listings ----

int gRegEnumSubKeys(const TRegKey& key, CStringArray& names)
{
    if (key.IsNull())
        return -1;
    names.clear();
    const TReadKey opened(key, {});
    if (opened.Key())
        names = gSubkeyNames(*opened.Key(), kEnumNameMaxUnits);
    return static_cast<int>(names.size());
}

int gRegEnumValueNames(const TRegKey& key, CStringArray& names)
{
    if (key.IsNull())
        return -1;
    names.clear();
    const TReadKey opened(key, {});
    if (opened.Key())
        names = gValueNames(*opened.Key(), kEnumNameMaxUnits);
    return static_cast<int>(names.size());
}

std::vector<CStringU> gRegListSubKeys(const TRegKey& root, const CStringU& subkey)
{
    std::vector<CStringU> list;
    const TReadKey key(root, subkey.ToWide());
    if (!key.Key())
        return list;
    for (const CStringW& name : gSubkeyNames(*key.Key(), kListNameMaxUnits))
        list.emplace_back(name);
    return list;
}

std::vector<RegValueInfo> gRegListValues(const TRegKey& root, const CStringU& subkey)
{
    std::vector<RegValueInfo> list;
    const TReadKey key(root, subkey.ToWide());
    if (!key.Key())
        return list;
    for (const TStoreValue& value : key.Key()->values)
    {
        if (value.name.size() > kListNameMaxUnits)
            break;
        list.push_back(RegValueInfo{CStringU(value.name), value.type});
    }
    return list;
}

CStringU gRegReadValueText(const TRegKey& root, const CStringU& subkey, const CStringU& name)
{
    TRegKey from = root;
    if (gIsTwoRoot(root))
        from = gRegValueExists(gUserKey(root), subkey, name) ? gUserKey(root) : gMachineKey(root);
    const TReadKey key(from, subkey.ToWide());
    const TStoreValue* value = key.Value(name.ToWide());
    if (!value || value->data.size() > kValueTextMaxBytes)
        return CStringU();
    std::uint64_t number = 0;
    switch (value->type)
    {
    case kRegSz:
        return CStringU(gTextOf(value->data, kValueTextMaxUnits));
    case kRegDword:
        // NOTE: a number of another size than its type's is shown as no value, not as
        // whatever bytes a larger buffer held.
        if (!gReadNumber(key, name.ToWide(), kRegDword, number))
            return CStringU();
        return gFormat(CStringU("%d"), static_cast<std::int32_t>(number));
    case kRegQword:
        if (!gReadNumber(key, name.ToWide(), kRegQword, number))
            return CStringU();
        return gFormat(CStringU("%I64d"), static_cast<std::int64_t>(number));
    default:
        return CStringU();
    }
}
