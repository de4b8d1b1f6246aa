// The split-gate merge. See SplitGateMerge.h.
#include "engine/SplitGateMerge.h"

#include "engine/DeletedRecords.h"
#include "engine/ParallelMerge.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"

#include <algorithm>
#include <vector>

// Copies the class's member list into index-aligned arrays of elements, hashes and connectivity
// keys, which the shared parallel-merge walk then works from.
void gMergeSplitGateChains(ClassRec* cls, std::int32_t& layoutCount, std::int32_t& schematicCount)
{
    const ElementRec* first = gFirstElement(cls);
    if (first == nullptr || !(first->flags & kElementChain))
        return;
    TMergeWalk walk;
    // A negative count cast to size_t would become huge and make reserve throw, hence the floor of
    // 0.
    walk.members.reserve(static_cast<std::size_t>(std::max(cls->memberCount, 0)));
    for (ElementRec* e = gFirstElement(cls); e != nullptr; e = e->next)
    {
        walk.members.push_back(e);
        walk.hashes.push_back(e->hash);
        walk.keys.push_back(gConnectivityKey(e));
    }
    bool changed = false;
    gMergeParallelMembers(cls, walk, 'M', changed, layoutCount, schematicCount);
    // Totals carried in from earlier classes count too: entering with layoutCount 3 purges even if
    // nothing merged here.
    if (layoutCount != 0 || schematicCount != 0)
        gPurgeDeletedElements(cls);
}
