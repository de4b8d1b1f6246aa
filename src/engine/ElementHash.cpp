// The element hash value of the parallel-merge pass.
#include "engine/ElementHash.h"

#include "model/FlatModel.h"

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
