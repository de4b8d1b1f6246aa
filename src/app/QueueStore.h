// The verification queue in the settings store: the list of setup files that Run Queue
// compares one after another, kept per user so that it outlasts the program. Add to Queue
// appends to it, the queue manager edits it, and the queue run reads it.
//
// Layout, under the user root, key "Software\Quenby EDA\ZMC\Batch":
//   "BatchCount"            the number of entries, a DWORD (a QWORD is read as its low 32 bits)
//   "BatchItem#0", ...      entry i: the setup file's full path, a text value
// Entries are numbered from 0; values at "BatchCount" or above are not entries. The same path
// may appear several times.
//
// Damage is never hidden and never made worse: an entry whose value is missing or is not a
// text value is listed as unreadable (and written back as it was whenever the list is written
// again); a count that is missing or unreadable while entries are stored is taken as the
// number of entries stored from "BatchItem#0" on, so a lost count does not hide the list.
// Entries missing at the end of the count are not listed (they hold nothing).
//
// Every change is one locked read-modify-write of the store file (util/SettingsStore.h):
// an append takes the count it extends under the lock, and a list written back from the
// queue manager is merged with what other instances changed since the manager read it, so
// two instances editing the queue lose nothing. Each call reads the whole store file.
#pragma once

#include "strings/CStringU.h"
#include "util/Registry.h"

#include <cstdint>
#include <string>
#include <vector>

struct TStoreKey;

// The key of the queue below the user root, and its value names.
inline constexpr char16_t kQueueKey[] = u"Software\\Quenby EDA\\ZMC\\Batch";
inline constexpr char16_t kQueueCountName[] = u"BatchCount";
inline constexpr char16_t kQueueItemPrefix[] = u"BatchItem";

// One entry of the queue as stored.
struct TQueueEntry
{
    CStringW path;                     // the setup file's path; empty when unreadable
    bool isReadable = true;            // the entry is a text value
    bool isStored = true;              // a value is stored for the entry (false: missing)
    std::uint32_t storedType = kRegSz; // the value's type and data as stored, written back
    std::string storedData;            //   unchanged when the list is written again

    bool operator==(const TQueueEntry&) const = default;
};

using TQueueList = std::vector<TQueueEntry>;

// The message shown when a change of the queue could not be stored (the settings file cannot
// be written or read).
CStringU gQueueNotStoredText();

// An entry of the path, as Add to Queue and the queue manager make it.
TQueueEntry gMakeQueueEntry(const CStringW& path);
// The value name of entry index: "BatchItem#<index>".
CStringW gQueueItemName(std::uint32_t index);

// ---- in a loaded store tree (util/SettingsStore.h) ----
// The entries of the queue in the tree; empty when the key is missing.
TQueueList gReadQueueFrom(TStoreKey& top);
// Replaces the queue in the tree by the entries: the key is emptied of its values and
// subkeys, then every stored entry is written under its index and the count as a DWORD.
void gWriteQueueTo(TStoreKey& top, const TQueueList& entries);
// The list to write when the queue manager, which read base, now shows rows, and the store
// holds current: the rows, less the entries others removed since base (one occurrence per
// removal), followed by the entries others added since base, in their stored order.
TQueueList gMergeQueue(const TQueueList& base, const TQueueList& rows, const TQueueList& current);

// ---- on the user's settings store ----
// The entries stored now; empty when the store cannot be read.
TQueueList gReadQueue();
// The number of entries (the rule of every reader; 0 when nothing is stored).
std::uint32_t gReadQueueCount();
// Appends the path as the last entry, in one locked write. False when the store cannot be
// written (then nothing changed).
bool gAppendToQueue(const CStringW& path);
// Writes rows as the queue manager's list, merged (gMergeQueue) with the list stored now,
// in one locked write; written receives the list as stored afterwards. False when the store
// cannot be written: then nothing changed and written is the list stored now.
bool gReplaceQueue(const TQueueList& base, const TQueueList& rows, TQueueList& written);
