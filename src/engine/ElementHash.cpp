// The element hash value and the sort of a class by it.
#include "engine/ElementHash.h"

#include "engine/StableSort.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"

#include <vector>

std::int32_t gComputeHashValue(ElementRec* e)
{
    std::uint32_t result = 0;
    for (std::uint32_t i = 0; i < e->terminalCount; ++i)
    {
        const NodeRec* node = e->terminals[i].node;
        if (node == nullptr || node->name == nullptr)
            continue;
        std::uint32_t h = 0;
        for (const char* p = node->name; *p != 0; ++p)
        {
            char c = *p;
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
            h = h * 33u + static_cast<std::uint32_t>(std::int32_t{static_cast<signed char>(c)});
        }
        result ^= h % 65521u;
    }
    e->hash = static_cast<std::int32_t>(result);
    return e->hash;
}

int gCompareHash(const ElementRec* a, const ElementRec* b)
{
    return a->hash < b->hash ? -1 : a->hash > b->hash ? 1 : 0;
}

void gSortClassByHash(ClassRec* cls)
{
    std::vector<ElementRec*> members;
    for (ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
    {
        gComputeHashValue(e);
        members.push_back(e);
    }
    gStableSort(members, [](const ElementRec* a, const ElementRec* b) { return gCompareHash(a, b); });
    ElementRec* following = nullptr;
    for (auto it = members.rbegin(); it != members.rend(); ++it)
    {
        (*it)->next = following;
        following = *it;
    }
    cls->members = following;
}
