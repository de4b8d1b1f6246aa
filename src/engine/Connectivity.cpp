// The parallel test.
#include "engine/Connectivity.h"

#include "model/FlatModel.h"

namespace
{

// Whether every (code, node) pair of a occurs among b's pairs.
bool gPairsOccurIn(const ElementRec* a, const ElementRec* b)
{
    for (std::uint32_t i = 0; i < a->terminalCount; ++i)
    {
        bool isFound = false;
        for (std::uint32_t j = 0; j < b->terminalCount && !isFound; ++j)
            isFound =
                a->terminals[i].code == b->terminals[j].code && a->terminals[i].node == b->terminals[j].node;
        if (!isFound)
            return false;
    }
    return true;
}

} // namespace

bool gSameConnectivity(const ElementRec* a, const ElementRec* b)
{
    return a->terminalCount == b->terminalCount && a->cls == b->cls && gPairsOccurIn(a, b) &&
           gPairsOccurIn(b, a);
}
