// The application's in-memory queue list: the setups of one queue run with their run
// statuses. A head node, owned by the application for its whole life, keeps the count; the
// entries are the nodes behind it, entry i being reached by following next i + 1 times. The
// list is filled at the start of a queue run and emptied at its end.
#pragma once

#include "strings/CStringU.h"

#include <cstdint>
#include <memory>

class TQueueItem
{
public:
    // An empty node: empty path, no next node, status 0, count 0.
    TQueueItem() = default;
    // Destroys the successors first (iteratively, so a long list cannot exhaust the stack).
    ~TQueueItem();
    TQueueItem(const TQueueItem&) = delete;
    TQueueItem& operator=(const TQueueItem&) = delete;

    // Adds an entry with the path and status 1 (pending) at the end of the list and counts
    // it in this head. isEntryReadable false marks an entry whose stored value could not be
    // read (its path is empty then).
    void Append(const CStringW& path, bool isEntryReadable = true);
    // Sets the status of entry i when i is below the count; otherwise nothing.
    void SetStatus(std::uint32_t i, int value);
    // Frees every entry and sets the count to 0.
    void Clear();
    // The node of entry i, null when i is not below the count.
    TQueueItem* Entry(std::uint32_t i);
    const TQueueItem* Entry(std::uint32_t i) const;

    std::unique_ptr<TQueueItem> next; // next node, null at the end; owned
    CStringW path;                    // setup file path of the entry
    int status = 0;                   // RunStatus of the entry
    std::uint32_t count = 0;          // head only: number of entries behind it
    bool isEntryReadable = true;      // the queue's stored value of this entry could be read

private:
    TQueueItem* m_last = nullptr; // head only: the last entry, null when there is none
};

// A copy of entry i's path; empty when i is not below the count.
CStringW gQueueItemPath(const TQueueItem& head, std::uint32_t i);
// The status of entry i; 0 when i is not below the count.
int gQueueItemStatus(const TQueueItem& head, std::uint32_t i);
