// The split of the node classes by fanout.
#include "engine/FanoutSplit.h"

#include "context/EngineUi.h"
#include "engine/Classification.h"
#include "engine/Refinement.h"
#include "engine/RefinementSession.h"
#include "model/ClassList.h"
#include "model/ClassTable.h"
#include "model/FlatModel.h"

#include <cassert>
#include <vector>

void gSplitNodeClassByFanout(ClassRec* cls, bool& changed)
{
    assert(gRefinementSession() == nullptr); // the split walks and relinks the records itself
    ClassListRec* temporary = gNewClassList();
    std::vector<ClassRec*> made; // the new classes in order of first appearance
    {
        ClassTable table;
        for (NodeRec* node = gFirstNode(cls); node != nullptr;)
        {
            NodeRec* following = node->next;
            const std::int32_t fanout = gNodePinCount(node);
            ClassRec* target = table.Lookup(fanout);
            if (target == nullptr)
            {
                target = gNewClass(cls->name, fanout);
                target->flags = cls->flags & SERIES;
                gAppendToTemporaryList(temporary, target);
                table.Insert(fanout, target);
                made.push_back(target);
            }
            gAddClassMember(target, node);
            node = following;
        }
    }
    cls->members = nullptr;
    cls->memberCount = 0;
    cls->layoutCount = 0;
    gMarkClassEmptied(kNodeClasses, cls);
    // NOTE: linked before they are classified, so that every class is on a list whatever
    // the classification does; it reads none of the list.
    gLinkNewClasses(kNodeClasses, temporary);
    gFreeClassListHead(temporary);
    if (made.size() < 2)
        return;
    changed = true;
    for (ClassRec* part : made)
        gClassifyClass(kNodeClasses, part);
}

void gSplitNodeClassesByFanout()
{
    if (gNodeClasses == nullptr)
        gReportCorruptedDatabase();
    // The new classes go in front of the list, so the walk from the old first class meets
    // only the classes that were there before.
    for (ClassRec* cls = gNodeClasses->first; cls != nullptr;)
    {
        gThrowIfRunCanceled();
        ClassRec* following = cls->next;
        bool changed = false;
        gSplitNodeClassByFanout(cls, changed);
        cls = following;
    }
    gSweepClasses(kNodeClasses);
}
