// The purges of the reduction passes. See DeletedRecords.h.
#include "engine/DeletedRecords.h"

#include "context/EngineUi.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"

namespace
{

// Unlinks and frees the class's nodes that pass the test (which may change them first), in
// member order; returns how many went, by side.
template <class TTest> void gPurgeNodesOf(ClassRec* cls, TTest isGone, std::int32_t* gonePerSide)
{
    NodeRec* previous = nullptr;
    for (NodeRec* n = gFirstNode(cls); n != nullptr;)
    {
        NodeRec* following = n->next;
        if (isGone(n))
        {
            if (gonePerSide != nullptr)
                ++gonePerSide[gNodeSide(n)];
            gUnlinkFromClass(cls, previous, n);
            gFreeNode(n);
        }
        else
            previous = n;
        n = following;
    }
}

} // namespace

void gPurgeTouchedNodes(std::int32_t& layoutNodes, std::int32_t& schematicNodes)
{
    std::int32_t gone[kSideCount] = {0, 0};
    for (ClassRec* cls = gNodeClasses != nullptr ? gNodeClasses->first : nullptr; cls != nullptr;
         cls = cls->next)
    {
        gThrowIfRunCanceled();
        gPurgeNodesOf(
            cls,
            [](NodeRec* n)
            {
                if (!gNodePinsToCompact(n))
                    return false;
                bool isEmpty = false;
                gCompactPins(n, isEmpty);
                // NOTE: a node that joins ports stays without pins (gRemoveElementPins).
                return isEmpty && !gJoinsPorts(n);
            },
            gone);
    }
    layoutNodes += gone[kSideLayout];
    schematicNodes += gone[kSideSchematic];
    for (ClassRec* cls = gElementClasses != nullptr ? gElementClasses->first : nullptr; cls != nullptr;
         cls = cls->next)
        gPurgeDeletedElements(cls);
}

void gPurgeDeletedNodes()
{
    // NOTE: the passes call this after every sweep, mostly with nothing flagged; a walk over
    // a million nodes for nothing is skipped.
    if (gNodesAwaitingPurge == 0)
        return;
    for (ClassRec* cls = gNodeClasses != nullptr ? gNodeClasses->first : nullptr; cls != nullptr;
         cls = cls->next)
    {
        gThrowIfRunCanceled();
        gPurgeNodesOf(
            cls, [](NodeRec* n) { return gNodeDeleted(n); }, nullptr);
    }
}

void gPurgeDeletedElements(ClassRec* cls)
{
    ElementRec* previous = nullptr;
    for (ElementRec* e = gFirstElement(cls); e != nullptr;)
    {
        ElementRec* following = e->next;
        if (gElementDeleted(e))
        {
            gUnlinkFromClass(cls, previous, e);
            gUnregisterAndFreeElement(e);
        }
        else
            previous = e;
        e = following;
    }
}
