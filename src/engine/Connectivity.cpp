// The parallel test.
#include "engine/Connectivity.h"

#include "model/FlatModel.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace
{

// Most elements have few terminals: their pairs are sorted on the stack.
constexpr std::uint32_t kFewTerminals = 8;

using TCodeNode = std::pair<std::int32_t, const NodeRec*>;

// Fills pairs with e's (code, node) pairs in a fixed order; pairs holds terminalCount slots.
void gSortedPairs(const ElementRec* e, TCodeNode* pairs)
{
    for (std::uint32_t t = 0; t < e->terminalCount; ++t)
        pairs[t] = TCodeNode{e->terminals[t].code, e->terminals[t].node};
    // NOTE: std::less orders the node pointers totally; only equal pairs must meet, so any
    // fixed order of the nodes does.
    std::sort(pairs, pairs + e->terminalCount,
              [](const TCodeNode& x, const TCodeNode& y) {
                  return x.first != y.first ? x.first < y.first
                                            : std::less<const NodeRec*>()(x.second, y.second);
              });
}

} // namespace

bool gSameConnectivity(const ElementRec* a, const ElementRec* b)
{
    if (a->terminalCount != b->terminalCount || a->cls != b->cls)
        return false;
    const std::uint32_t n = a->terminalCount;
    std::array<TCodeNode, 2 * kFewTerminals> few;
    std::vector<TCodeNode> many;
    TCodeNode* pairs = few.data();
    if (n > kFewTerminals)
    {
        many.resize(2 * static_cast<std::size_t>(n));
        pairs = many.data();
    }
    gSortedPairs(a, pairs);
    gSortedPairs(b, pairs + n);
    return std::equal(pairs, pairs + n, pairs + n);
}
