// The verification queue in the settings store: reading the entries of a loaded store tree
// with the count's fallbacks, writing them back, merging a queue manager's list with the
// changes of other instances, and the locked updates that append or replace. Costs: one
// read (and for a change one locked rewrite) of the store file per call; listing and
// merging are linear in the key's values and quadratic at worst in the entries merged.
#include "app/QueueStore.h"

#include "strings/AsciiChars.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/SettingsStore.h"

#include <algorithm>
#include <map>

namespace
{

// The most missing entries listed between stored ones: a damaged count cannot make the
// list grow beyond what the store holds by more than this.
constexpr std::uint32_t kMaxMissingEntries = 4096;

constexpr char16_t kTextNotStored[] =
    u"__$$Translatable$$_The verification queue could not be changed: the settings file cannot be written.";

std::vector<CStringW> gQueueKeyParts()
{
    std::vector<CStringW> parts;
    gStoreSplitPath(kQueueKey, parts);
    return parts;
}

// The index of an entry's value name: "BatchItem#" (letter case aside) and a decimal number
// as "%d" writes it, without sign or leading zero.
bool gParseItemIndex(std::u16string_view name, std::uint32_t& index)
{
    const std::u16string_view prefix = kQueueItemPrefix;
    if (name.size() <= prefix.size() + 1 || !gStoreNamesEqual(name.substr(0, prefix.size()), prefix) ||
        name[prefix.size()] != u'#')
        return false;
    const std::u16string_view digits = name.substr(prefix.size() + 1);
    if (digits.size() > 10 || (digits.size() > 1 && digits[0] == u'0'))
        return false;
    std::uint64_t value = 0;
    for (const char16_t unit : digits)
    {
        if (!gIsAsciiDigit(unit))
            return false;
        value = value * 10 + (unit - u'0');
    }
    if (value > 0xFFFFFFFFull)
        return false;
    index = static_cast<std::uint32_t>(value);
    return true;
}

TQueueEntry gStoredEntry(const TStoreValue& value)
{
    TQueueEntry entry;
    entry.storedType = value.type;
    entry.storedData = value.data;
    entry.isReadable = value.type == kRegSz;
    if (entry.isReadable)
        entry.path = gRegStringText(value.data);
    return entry;
}

TQueueEntry gMissingEntry()
{
    TQueueEntry entry;
    entry.isReadable = false;
    entry.isStored = false;
    entry.storedType = kRegNone;
    return entry;
}

// The queue of a key: its entries and the index after the last one listed (where an
// append writes).
struct TStoredQueue
{
    TQueueList entries;
    std::uint32_t end = 0;
};

TStoredQueue gReadQueueKey(TStoreKey& key)
{
    std::map<std::uint32_t, const TStoreValue*> items;
    for (const TStoreValue& value : key.values)
    {
        std::uint32_t index = 0;
        if (gParseItemIndex(value.name, index))
            items.emplace(index, &value);
    }

    std::uint64_t count = 0;
    const TStoreValue* countValue = gStoreFindValue(key, kQueueCountName);
    if (!countValue ||
        !(gRegNumberOf(*countValue, kRegDword, count) || gRegNumberOf(*countValue, kRegQword, count)))
    {
        // NOTE: without a readable count the entries stored from 0 on are the queue, so
        // that a damaged count neither hides them nor lets the next append replace entry 0.
        count = 0;
        while (items.contains(static_cast<std::uint32_t>(count)))
            ++count;
    }
    count &= 0xFFFFFFFFull;

    TStoredQueue queue;
    std::uint32_t missingBudget = kMaxMissingEntries;
    for (const auto& [index, value] : items)
    {
        if (index >= count)
            break;
        const std::uint32_t missing = index - queue.end;
        const std::uint32_t listed = std::min(missing, missingBudget);
        missingBudget -= listed;
        queue.entries.insert(queue.entries.end(), listed, gMissingEntry());
        queue.entries.push_back(gStoredEntry(*value));
        queue.end = index + 1;
    }
    return queue;
}

TStoredQueue gReadStoredQueue(TStoreKey& top)
{
    TStoreKey* key = gStoreFindKey(top, gQueueKeyParts());
    return key ? gReadQueueKey(*key) : TStoredQueue();
}

} // namespace

CStringU gQueueNotStoredText()
{
    return gTranslateU(kTextNotStored);
}

TQueueEntry gMakeQueueEntry(const CStringW& path)
{
    TQueueEntry entry;
    entry.path = path.substr(0, path.find(u'\0'));
    entry.storedData = gRegStringData(entry.path);
    return entry;
}

CStringW gQueueItemName(std::uint32_t index)
{
    return gFormatWide(CStringU("%s#%d"), CStringU(CStringW(kQueueItemPrefix)), index);
}

TQueueList gReadQueueFrom(TStoreKey& top)
{
    return gReadStoredQueue(top).entries;
}

void gWriteQueueTo(TStoreKey& top, const TQueueList& entries)
{
    TStoreKey* key = gStoreCreateKey(top, gQueueKeyParts());
    key->values.clear();
    key->subkeys.clear();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].isStored)
            gStoreSetValue(*key, gQueueItemName(static_cast<std::uint32_t>(i)), entries[i].storedType,
                           entries[i].storedData);
    }
    gStoreSetValue(*key, kQueueCountName, kRegDword, gRegNumberData(entries.size(), 4));
}

TQueueList gMergeQueue(const TQueueList& base, const TQueueList& rows, const TQueueList& current)
{
    TQueueList added = current;
    TQueueList removed;
    for (const TQueueEntry& entry : base)
    {
        if (auto found = std::find(added.begin(), added.end(), entry); found != added.end())
            added.erase(found);
        else
            removed.push_back(entry);
    }
    TQueueList merged = rows;
    for (const TQueueEntry& entry : removed)
    {
        if (auto found = std::find(merged.begin(), merged.end(), entry); found != merged.end())
            merged.erase(found);
    }
    merged.insert(merged.end(), added.begin(), added.end());
    return merged;
}

TQueueList gReadQueue()
{
    TStoreKey top;
    gStoreLoad(TStoreRoot::kUser, top);
    return gReadQueueFrom(top);
}

std::uint32_t gReadQueueCount()
{
    return static_cast<std::uint32_t>(gReadQueue().size());
}

bool gAppendToQueue(const CStringW& path)
{
    bool isAppended = false;
    const bool isStored = gStoreUpdate(
        TStoreRoot::kUser,
        [&](TStoreKey& top)
        {
            const TStoredQueue queue = gReadStoredQueue(top);
            if (queue.end == 0xFFFFFFFFu)
                return false;
            TStoreKey* key = gStoreCreateKey(top, gQueueKeyParts());
            gStoreSetValue(*key, gQueueItemName(queue.end), kRegSz, gMakeQueueEntry(path).storedData);
            gStoreSetValue(*key, kQueueCountName, kRegDword, gRegNumberData(queue.end + 1ull, 4));
            isAppended = true;
            return true;
        });
    return isStored && isAppended;
}

bool gReplaceQueue(const TQueueList& base, const TQueueList& rows, TQueueList& written)
{
    TQueueList merged;
    const bool isStored = gStoreUpdate(TStoreRoot::kUser,
                                       [&](TStoreKey& top)
                                       {
                                           merged = gMergeQueue(base, rows, gReadQueueFrom(top));
                                           gWriteQueueTo(top, merged);
                                           return true;
                                       });
    written = isStored ? std::move(merged) : gReadQueue();
    return isStored;
}
