// The settings store that takes the place of the Windows registry: a tree of keys holding
// typed values, kept in one text file per root, and the few operations the registry
// functions (util/Registry.h) build on.
//
// Where the files are:
//   user root      $XDG_CONFIG_HOME/quenby-eda/registry.txt (XDG_CONFIG_HOME unset, empty or
//                  relative: $HOME/.config)
//   machine root   <first absolute entry of $XDG_CONFIG_DIRS, default /etc/xdg>/quenby-eda/registry.txt
// Each folder also holds "registry.lock", the lock file of its writers. The variables are
// read at every call, so a test can point them at a folder of its own.
//
// File format (UTF-8, LF line ends; CR LF is read as well):
//   # Quenby EDA settings store, format 1      first line; an empty file is an empty store
//   # any comment                              lines starting with '#' and empty lines are skipped
//   [Software\Quenby EDA\Queue]                a key, by its path from the root; "[]" is the root
//   Count=dword:3                              the key's values, one a line: name=type:data
//   Title=sz:first line%0Asecond line
// Keys are written depth first, each key before its subkeys, each key's values and
// subkeys in the order they were created, which is the order they are enumerated in. A key
// that holds no values but has subkeys has no line of its own: its first subkey's line
// makes it, so a file is never longer than the lines it was read from and one change.
// Value data by type:
//   sz:TEXT  expand_sz:TEXT  multi_sz:TEXT    string types 1, 2, 7 whose data ends with a zero
//                                             unit: TEXT is every unit before that last one
//                                             (the zero units between multi-strings show as %00)
//   dword:N  qword:N                          types 4 and 11 of 4 and 8 bytes, unsigned decimal
//   binary:HEX                                type 3, two hex digits per byte
//   hex(T):HEX                                any other type T, or a value of another shape
// Names and texts are escaped so that every UTF-16 unit survives: control characters,
// U+007F-U+009F, lone surrogates and '%' are written as %XX per byte of their UTF-8
// encoding (a lone surrogate has its own 3-byte encoding), and further '=' in value names,
// a '[' or '#' at the start of a value name and '\' in key names. Everything else is
// written as UTF-8.
//
// A file that cannot be read or parsed is never lost: reading treats it as an empty store,
// and every write refuses to touch it. A write locks the folder's lock file (flock), reads
// and parses the file afresh, applies its one change and replaces the file atomically
// (temporary file in the same folder, fsync, rename), so concurrent writers in several
// processes each see the others' changes. Readers take no lock: the rename gives them
// either the old or the new file. Every operation reads the whole file; settings files
// are small.
#pragma once

#include "strings/CStringU.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The deepest key path the store keeps (as the registry's own limit): a longer path
// cannot be created and makes a file unparseable.
inline constexpr std::size_t kStoreMaxDepth = 512;

struct TStoreValue
{
    CStringW name;      // as first created; looked up case-insensitively
    std::uint32_t type; // registry type number (1 text, 4 32-bit number, 11 64-bit number, ...)
    std::string data;   // the data bytes as set; text as UTF-16 units, low byte first
};

struct TStoreKey
{
    CStringW name;                                   // as first created; looked up case-insensitively
    std::vector<TStoreValue> values;                 // in creation order
    std::vector<std::unique_ptr<TStoreKey>> subkeys; // in creation order; owned
};

// ---- names and paths ----
// Case-insensitive equality of names: each unit folded by gToLowerChar ('A'-'Z' to lower
// case, other ASCII as it is, units from 0x80 up through the one-unit case mapping).
bool gStoreNamesEqual(std::u16string_view a, std::u16string_view b);
// The name with every unit folded as gStoreNamesEqual folds it.
CStringW gStoreFoldName(std::u16string_view name);
// Splits a key path at '\'. False when a component is empty (a leading, trailing or
// doubled '\'); an empty path gives no components.
bool gStoreSplitPath(std::u16string_view path, std::vector<CStringW>& parts);

// ---- the tree ----
TStoreKey* gStoreFindSubkey(TStoreKey& key, std::u16string_view name);
// The key at the path below top, or null.
TStoreKey* gStoreFindKey(TStoreKey& top, const std::vector<CStringW>& parts);
// The key at the path, created (with every missing key on the way) when missing; null
// when the path is deeper than kStoreMaxDepth.
TStoreKey* gStoreCreateKey(TStoreKey& top, const std::vector<CStringW>& parts);
TStoreValue* gStoreFindValue(TStoreKey& key, std::u16string_view name);
// Sets a value; an existing value of that name keeps its place and its name's case.
void gStoreSetValue(TStoreKey& key, std::u16string_view name, std::uint32_t type, std::string data);
// False when there is no such value.
bool gStoreDeleteValue(TStoreKey& key, std::u16string_view name);
// Deletes a subkey that has no subkeys of its own (its values go with it). False when it
// is missing or still has subkeys.
bool gStoreDeleteSubkey(TStoreKey& key, std::u16string_view name);

// ---- the text format ----
std::string gStoreFormat(const TStoreKey& top);
// Parses a whole file into top (emptied first). False, with top empty, when the text is
// not a store file of this format.
bool gStoreParse(std::string_view text, TStoreKey& top);

// ---- the files ----
enum class TStoreRoot
{
    kUser,    // the user's own settings
    kMachine, // the machine-wide settings, normally writable only by the administrator
};

// The file of a root; empty when no location can be found (no home folder).
std::string gStoreFilePath(TStoreRoot root);
// Loads the root's file into top. A missing file gives an empty store and true; a file that
// cannot be read or parsed gives an empty store and false.
bool gStoreLoad(TStoreRoot root, TStoreKey& top);
// What the root's file is to the store.
enum class TStoreFileState
{
    kUsable,     // missing (an empty store), or read and parsed
    kTooLarge,   // larger than the store reads (64 MB)
    kDamaged,    // read, but not a store file of this format
    kUnreadable, // no regular file, or it cannot be read
};
// The state of the root's file. A file that is not kUsable reads as an empty store and is
// never written over; the application says so once.
TStoreFileState gStoreFileState(TStoreRoot root);
// The largest file the store reads.
inline constexpr std::int64_t kStoreMaxFileBytes = 64 * 1024 * 1024;
// True when this process could write the root's file: the file (if present) and its folder
// are writable, or the nearest existing folder on its way is.
bool gStoreCanWrite(TStoreRoot root);
// One write operation: under the root's lock, loads the file, calls change, and when change
// returns true writes the changed tree back atomically. False when the lock, the folder or
// the file cannot be had, the file cannot be read or parsed, or the new file cannot be
// written; then the file is left as it was. True when change asked for no write.
bool gStoreUpdate(TStoreRoot root, const std::function<bool(TStoreKey& top)>& change);
