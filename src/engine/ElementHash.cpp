// The element hash value and the order of elements by it.
#include "engine/ElementHash.h"

#include "model/FlatModel.h"
#include "platform/Prefetch.h"

#include <cassert>
#include <vector>

namespace
{

// Every hash value of gComputeHashValue is below this: each terminal adds a value modulo
// 65521 by XOR.
constexpr std::int32_t kHashRange = 65536;
// How many elements ahead the hash walk asks for the nodes it will read.
constexpr std::size_t kPrefetchDistance = 8;

} // namespace

std::int32_t gComputeHashValue(ElementRec* e)
{
    // NOTE: each node keeps its name's value from its creation: the walk reads the node
    // records, not the names they point to.
    std::uint32_t result = 0;
    for (std::uint32_t i = 0; i < e->terminalCount; ++i)
    {
        if (const NodeRec* node = e->terminals[i].node)
            result ^= node->nameHash;
    }
    e->hash = static_cast<std::int32_t>(result);
    return e->hash;
}

std::vector<std::uint32_t> gOrderByHash(const std::vector<std::int32_t>& hashes)
{
    std::vector<std::uint32_t> order(hashes.size());
    std::vector<std::uint32_t> start(kHashRange + 1, 0);
    for (const std::int32_t h : hashes)
    {
        assert(h >= 0 && h < kHashRange);
        ++start[static_cast<std::size_t>(h) + 1];
    }
    for (std::size_t v = 1; v < start.size(); ++v)
        start[v] += start[v - 1];
    for (std::uint32_t i = 0; i < hashes.size(); ++i)
        order[start[static_cast<std::size_t>(hashes[i])]++] = i;
    return order;
}

void gPrefetchHashInputs(const std::vector<ElementRec*>& elements, std::size_t i)
{
    // NOTE: two distances, so that the read of the element ahead finds it loaded by the
    // request made further ahead: the element, then its nodes.
    if (i + 2 * kPrefetchDistance < elements.size())
        ZMC_PREFETCH(elements[i + 2 * kPrefetchDistance]);
    if (i + kPrefetchDistance < elements.size())
    {
        const ElementRec* ahead = elements[i + kPrefetchDistance];
        for (std::uint32_t t = 0; t < ahead->terminalCount; ++t)
            ZMC_PREFETCH(ahead->terminals[t].node);
    }
}
