// The in-memory queue list. Appending is constant-time through the head's last node; a
// look-up by index walks the list.
#include "app/QueueItem.h"

TQueueItem::~TQueueItem()
{
    Clear();
}

void TQueueItem::Append(const CStringW& path, bool isEntryReadable)
{
    auto node = std::make_unique<TQueueItem>();
    node->path = path;
    node->status = 1;
    node->isEntryReadable = isEntryReadable;
    TQueueItem* added = node.get();
    (m_last ? m_last->next : next) = std::move(node);
    m_last = added;
    ++count;
}

void TQueueItem::SetStatus(std::uint32_t i, int value)
{
    if (TQueueItem* entry = Entry(i))
        entry->status = value;
}

void TQueueItem::Clear()
{
    // NOTE: unlinked one by one, so that no destructor recurses down the list.
    while (next)
        next = std::move(next->next);
    m_last = nullptr;
    count = 0;
}

TQueueItem* TQueueItem::Entry(std::uint32_t i)
{
    if (i >= count)
        return nullptr;
    TQueueItem* node = next.get();
    while (i-- > 0)
        node = node->next.get();
    return node;
}

const TQueueItem* TQueueItem::Entry(std::uint32_t i) const
{
    return const_cast<TQueueItem*>(this)->Entry(i);
}

CStringW gQueueItemPath(const TQueueItem& head, std::uint32_t i)
{
    const TQueueItem* entry = head.Entry(i);
    return entry ? entry->path : CStringW();
}

int gQueueItemStatus(const TQueueItem& head, std::uint32_t i)
{
    const TQueueItem* entry = head.Entry(i);
    return entry ? entry->status : 0;
}
