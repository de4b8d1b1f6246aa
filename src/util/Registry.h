// Registry access: free functions that read, write, test, enumerate and delete typed values
// and keys by a root, a key path below it and a value name, as the registry offers them.
// On Linux the registry is our own settings store (util/SettingsStore.h):
//   kRegCurrentUser    the user's file, $XDG_CONFIG_HOME/quenby-eda/registry.txt
//   kRegLocalMachine   the machine-wide file, /etc/xdg/quenby-eda/registry.txt (first entry
//                      of $XDG_CONFIG_DIRS); may be missing; only writable where the process
//                      may write it, as the machine root of the registry is for an administrator
//   kRegClassesRoot    the subtree "Software\Classes" of the user's file (the per-user part of
//                      the classes root; no third file)
//   REG_ROOT_USER_THEN_MACHINE   not a key: the two-root operations below read the user's
//                      file first and the machine's only when that fails; every other
//                      operation fails on it as on any invalid key
// Key paths use '\' between names ("Software\\Quenby EDA\\Queue"); a null or empty path means
// the root itself. Key and value names are matched case-insensitively and keep the case they
// were created with. Subkeys and values are enumerated in the order they were created (a
// name deleted and created again goes to the end).
//
// Each call reads the file afresh and keeps nothing between calls; each write locks, re-reads,
// changes one thing and replaces the file atomically, so writers in several processes lose
// nothing. No function throws; results are booleans, counts, lists or texts.
//
// A key opened by the caller (gRegOpenKey) is a TRegKey naming its root and path; it holds no
// resource and needs no closing. It can stand as the root of every operation.
#pragma once

#include "strings/CStringU.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TStoreValue;

using CStringArray = std::vector<CStringW>;

// The value types the registry knows by number; the functions here write four of them.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;
inline constexpr std::uint32_t kRegQword = 11;

// The predefined roots, by their sign-extended handle values.
enum TRegRoot : std::uint64_t
{
    kRegNullKey = 0,
    kRegClassesRoot = 0xFFFFFFFF80000000ull,
    kRegCurrentUser = 0xFFFFFFFF80000001ull,
    kRegLocalMachine = 0xFFFFFFFF80000002ull,
};

// The user-then-machine pseudo-root of the two-root readers.
inline constexpr TRegRoot REG_ROOT_USER_THEN_MACHINE = static_cast<TRegRoot>(0xFFFFFFFF8000000Aull);

// A key handle: a root and the path of a key below it (empty for the root itself). The
// default handle is the null key.
class TRegKey
{
public:
    TRegKey() = default;
    // A predefined root (or the pseudo-root) passes wherever a key is expected.
    TRegKey(TRegRoot root) : m_root(root) {}
    TRegKey(TRegRoot root, CStringW path) : m_root(root), m_path(std::move(path)) {}

    bool IsNull() const { return m_root == kRegNullKey; }
    TRegRoot Root() const { return m_root; }
    const CStringW& Path() const { return m_path; }

private:
    TRegRoot m_root = kRegNullKey; // the root the path starts from
    CStringW m_path;               // key path below the root, '\' between names
};

// An element of gRegListValues.
struct RegValueInfo
{
    CStringU name;      // the value's name
    std::uint32_t type; // its registry type number
};

// Opens an existing key below root (for reading and writing alike): the null key when it
// does not exist or root is no valid key. An empty subkey gives root itself.
TRegKey gRegOpenKey(const TRegKey& root, const char16_t* subkey);

// ---- readers; outputs are changed only on success ----
// Two-root. True when the value is a string (kRegSz) of at most 2050 bytes (1024 units and
// the terminator); out receives it up to its first zero unit. With no out, only the test.
bool gRegReadString(const TRegKey& root, const char16_t* subkey, const char16_t* name,
                    CStringW* out = nullptr);
// True when the value is a multi-string (kRegMultiSz). Its strings are appended to out
// (which is not emptied) up to the first empty string.
bool gRegReadMultiString(const TRegKey& root, const char16_t* subkey, const char16_t* name,
                         CStringArray* out = nullptr);
// Two-root. True when the value is a kRegDword of exactly 4 bytes. Under the pseudo-root:
// a DWORD, then a QWORD's low 32 bits, under the user root, then the same under the machine root.
bool gRegReadDword(const TRegKey& root, const char16_t* subkey, const char16_t* name,
                   std::uint32_t* out = nullptr);
// Two-root. True when the value is a kRegQword of exactly 8 bytes. Under the pseudo-root:
// a QWORD, then a DWORD widened without sign, under the user root, then under the machine root.
bool gRegReadQword(const TRegKey& root, const char16_t* subkey, const char16_t* name,
                   std::uint64_t* out = nullptr);
// gRegReadQword, else gRegReadDword widened without sign.
bool gRegReadQwordOrDword(const TRegKey& root, const char16_t* subkey, const char16_t* name,
                          std::uint64_t& out);
// gRegReadDword, else the low 32 bits of gRegReadQword.
bool gRegReadDwordOrQword(const TRegKey& root, const char16_t* subkey, const char16_t* name,
                          std::uint32_t& out);

// ---- writers; the key is created when missing; true when the value was set ----
// kRegSz: the text up to its first zero unit and a terminating zero unit (null: empty text).
bool gRegWriteString(const TRegKey& root, const char16_t* subkey, const char16_t* name, const char16_t* text);
bool gRegWriteDword(const TRegKey& root, const char16_t* subkey, const char16_t* name, std::uint32_t value);
bool gRegWriteDword(const TRegKey& root, const char16_t* subkey, const char16_t* name, std::int32_t value);
bool gRegWriteQword(const TRegKey& root, const char16_t* subkey, const char16_t* name, std::uint64_t value);
bool gRegWriteQword(const TRegKey& root, const char16_t* subkey, const char16_t* name, std::int64_t value);
// kRegMultiSz: each string and a zero unit, then one more zero unit.
bool gRegWriteMultiString(const TRegKey& root, const char16_t* subkey, const char16_t* name,
                          const CStringArray& strings);

// ---- tests and deletions ----
// True for an empty subkey (without looking); else true when the key exists.
bool gRegKeyExists(const TRegKey& root, const char16_t* subkey);
// True when the value exists, of any type.
bool gRegValueExists(const TRegKey& root, const char16_t* subkey, const char16_t* name);
// Two-root form of the same test with CStringU names.
bool gRegValueExists(const TRegKey& root, const CStringU& subkey, const CStringU& name);
// gRegReadString; with a text, true only when the string read equals it exactly.
bool gRegStringEquals(const TRegKey& root, const char16_t* subkey, const char16_t* name,
                      const char16_t* text = nullptr);
// True when gRegReadDwordOrQword reads the value.
bool gRegDwordEquals(const TRegKey& root, const char16_t* subkey, const char16_t* name, std::uint32_t value);
// True when gRegReadQwordOrDword reads the value.
bool gRegQwordEquals(const TRegKey& root, const char16_t* subkey, const char16_t* name, std::uint64_t value);
// True when the value was deleted.
bool gRegDeleteValue(const TRegKey& root, const char16_t* subkey, const char16_t* name);
// Deletes the key and everything below it, deepest keys first, in one write. True when the
// key itself was deleted; false for a missing key and for an empty subkey (nothing is
// deleted then). Subkeys whose names do not fit 512 units are not enumerated, so neither
// they nor the key are deleted.
bool gRegDeleteKeyTree(const TRegKey& root, const char16_t* subkey);
// Deletes every subkey tree and every value of the key (names of up to 512 units), which
// itself stays. False when the key cannot be opened for writing, else true.
bool gRegClearKey(const TRegKey& root, const char16_t* subkey);
// True when this process could write the machine-wide settings file.
bool gRegHasMachineWriteAccess();

// ---- value data, as the settings store keeps it (util/SettingsStore.h) ----
// The data of a kRegSz value of the text: its units up to the first zero unit, low byte
// first, and a zero unit.
std::string gRegStringData(std::u16string_view text);
// The text of string data: its units up to the first zero unit or the end of the data (an
// odd last byte is a unit of its own with a zero high byte).
CStringW gRegStringText(const std::string& data);
// The data of a number of size bytes (4 or 8), low byte first.
std::string gRegNumberData(std::uint64_t value, std::size_t size);
// True when the value is of the number type (kRegDword or kRegQword) with that type's exact
// size (4 or 8 bytes); value receives the number.
bool gRegNumberOf(const TStoreValue& stored, std::uint32_t type, std::uint64_t& value);

// ---- listings ----
// Empties names and fills it with the key's subkey (value) names, stopping at the first name
// longer than 512 units; returns the count, or -1 for the null key.
int gRegEnumSubKeys(const TRegKey& key, CStringArray& names);
int gRegEnumValueNames(const TRegKey& key, CStringArray& names);
// The subkey names (value names and types) of a key, stopping at the first name longer than
// 1024 units; empty when the key cannot be opened.
std::vector<CStringU> gRegListSubKeys(const TRegKey& root, const CStringU& subkey);
std::vector<RegValueInfo> gRegListValues(const TRegKey& root, const CStringU& subkey);
// Two-root (the user root when the value exists there). The value as text: a string (at most
// 2048 units, data of at most 4098 bytes), a DWORD with "%d", a QWORD with "%I64d"; the empty
// text for any other type or shape and for a missing value or key.
CStringU gRegReadValueText(const TRegKey& root, const CStringU& subkey, const CStringU& name);
