// The parallel test and the connectivity key.
#include "engine/Connectivity.h"

#include "model/FlatModel.h"
#include "util/HashMix.h"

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

// Fills pairs with e's (code, node) pairs from terminal first on, in a fixed order; pairs
// holds terminalCount - first slots.
void gSortedPairs(const ElementRec* e, std::uint32_t first, TCodeNode* pairs)
{
    const std::uint32_t count = e->terminalCount - first;
    for (std::uint32_t i = 0; i < count; ++i)
        pairs[i] = TCodeNode{e->terminals[first + i].code, e->terminals[first + i].node};
    // NOTE: std::less orders the node pointers totally; only equal pairs must meet, so any
    // fixed order of the nodes does.
    std::sort(pairs, pairs + count,
              [](const TCodeNode& x, const TCodeNode& y) {
                  return x.first != y.first ? x.first < y.first
                                            : std::less<const NodeRec*>()(x.second, y.second);
              });
}

// Room for the pairs of count terminals: on the stack for few, else in many.
TCodeNode* gPairsRoom(std::array<TCodeNode, 2 * kFewTerminals>& few, std::vector<TCodeNode>& many,
                      std::size_t count)
{
    if (count <= few.size())
        return few.data();
    many.resize(count);
    return many.data();
}

} // namespace

bool gSameConnectivity(const ElementRec* a, const ElementRec* b)
{
    if (a->terminalCount != b->terminalCount || a->cls != b->cls)
        return false;
    const std::uint32_t n = a->terminalCount;
    // NOTE: parallel devices are mostly drawn alike, terminal for terminal: the pairs that
    // agree in place count alike in both, and only the rest is sorted and compared.
    std::uint32_t first = 0;
    while (first < n && a->terminals[first].code == b->terminals[first].code &&
           a->terminals[first].node == b->terminals[first].node)
        ++first;
    const std::uint32_t rest = n - first;
    if (rest == 0)
        return true;
    std::array<TCodeNode, 2 * kFewTerminals> few;
    std::vector<TCodeNode> many;
    TCodeNode* pairs = gPairsRoom(few, many, 2 * static_cast<std::size_t>(rest));
    gSortedPairs(a, first, pairs);
    gSortedPairs(b, first, pairs + rest);
    return std::equal(pairs, pairs + rest, pairs + rest);
}

std::uint64_t gConnectivityKey(const ElementRec* e)
{
    std::array<TCodeNode, 2 * kFewTerminals> few;
    std::vector<TCodeNode> many;
    TCodeNode* pairs = gPairsRoom(few, many, e->terminalCount);
    gSortedPairs(e, 0, pairs);
    // NOTE: each pair counted as often as it occurs, as gSameConnectivity counts them.
    std::uint64_t h = gHashCombine(
        gHashCombine(gHashCombine(kHashSeed, gElementSide(e)), static_cast<std::uint32_t>(e->hash)),
        e->terminalCount);
    for (std::uint32_t i = 0; i < e->terminalCount; ++i)
        h = gHashCombine(gHashCombine(h, static_cast<std::uint32_t>(pairs[i].first)),
                         reinterpret_cast<std::uintptr_t>(pairs[i].second));
    return h;
}
