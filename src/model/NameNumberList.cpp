// {text, number} lists and their sort.
//
// The order is that of an exchange sort that swaps adjacent entries only when the first is
// greater, which leaves equal entries in their order: a stable sort. It is done here as one
// stable sort of the payloads, n log n comparisons instead of the exchange sort's n^2.
#include "model/NameNumberList.h"

#include "context/Memory.h"
#include "strings/Utf8Iter.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

NameNumberRec* gPushNameNumber(NameNumberRec* list, const char* text, std::int32_t number)
{
    auto* entry = static_cast<NameNumberRec*>(gMemAlloc(sizeof(NameNumberRec)));
    *entry = NameNumberRec{list, gStrDup(text), number};
    return entry;
}

NameNumberRec* gSortNameNumberList(NameNumberRec* list)
{
    if (list == nullptr || list->next == nullptr)
        return list;
    std::vector<std::pair<char*, std::int32_t>> payloads;
    for (const NameNumberRec* entry = list; entry != nullptr; entry = entry->next)
        payloads.emplace_back(entry->text, entry->number);
    std::stable_sort(payloads.begin(), payloads.end(),
                     [](const auto& a, const auto& b)
                     {
                         const int order = gStricmp(a.first, b.first);
                         if (order != 0)
                             return order < 0;
                         return a.second < b.second;
                     });
    NameNumberRec* entry = list;
    for (const auto& [text, number] : payloads)
    {
        entry->text = text;
        entry->number = number;
        entry = entry->next;
    }
    return list;
}

void gFreeNameNumberList(NameNumberRec* list)
{
    while (list != nullptr)
    {
        NameNumberRec* following = list->next;
        std::free(list->text);
        std::free(list);
        list = following;
    }
}
