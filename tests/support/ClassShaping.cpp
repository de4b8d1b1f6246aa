// The class shaping helpers of tests/support/ClassShaping.h.
#include "support/ClassShaping.h"

#include "model/ClassList.h"
#include "model/FlatModel.h"

#include <cstdio>
#include <cstring>

namespace
{

// This overload and the next let the templates below ask for the side of a member without knowing
// whether it is an element or a node.
bool gIsSchematicMember(const ElementRec* e)
{
    return gElementSide(e) == kSideSchematic;
}

bool gIsSchematicMember(const NodeRec* n)
{
    return gNodeSide(n) == kSideSchematic;
}

// The list of members must not be empty, since its first entry supplies the name and magic.
// TMember has to be the record type that belongs to the kind.
template <class TMember>
ClassRec* gMoveMembers(int kind, const std::vector<TMember*>& members, std::uint8_t flags)
{
    ClassRec* from = members.front()->cls;
    ClassRec* cls = gNewClass(from->name, from->magic);
    cls->flags = flags;
    // gAddClassMember pushes at the front: add in reverse to keep the given order.
    for (auto it = members.rbegin(); it != members.rend(); ++it)
    {
        ClassRec* old = (*it)->cls;
        gRemoveClassMember(old, *it);
        // An emptied class is only flagged here; the sweep waits until every member has moved, so
        // no class record goes away while the loop still works on members.
        if (old->memberCount == 0)
            gSetClassEmptied(old, true);
        gAddClassMember(cls, *it);
    }
    gAppendClass(kind, cls);
    // The root pointer is cleared before the sweep, or it would go on naming a class that is no
    // longer in the list.
    if (kind == kNodeClasses && gRootNodeClass != nullptr && gIsClassEmptied(gRootNodeClass))
        gRootNodeClass = nullptr;
    gSweepEmptiedClasses(kind);
    return cls;
}

template <class TMember> void gPairMembers(int kind, bool schematicFirst)
{
    // The pairs are gathered before anything moves, because gMoveMembers unlinks members, appends
    // classes and sweeps empty ones, all of which would upset the walk over these same lists.
    std::vector<std::pair<TMember*, TMember*>> pairs;
    for (ClassRec* cls = gClassList(kind) ? gClassList(kind)->first : nullptr; cls != nullptr;
         cls = cls->next)
    {
        if (gIsClassDone(cls))
            continue;
        for (TMember* m = static_cast<TMember*>(cls->members); m != nullptr; m = m->next)
        {
            if (gIsSchematicMember(m))
                continue;
            for (TMember* other = static_cast<TMember*>(cls->members); other != nullptr; other = other->next)
            {
                if (gIsSchematicMember(other) && std::strcmp(other->name, m->name) == 0)
                {
                    pairs.emplace_back(m, other);
                    // Only the first schematic namesake in member order is taken.
                    break;
                }
            }
        }
    }
    for (const auto& [layout, schematic] : pairs)
    {
        // Both members come from the same class, so the order does not change the new class's name
        // or magic, only which member is listed first.
        const std::vector<TMember*> members = schematicFirst ? std::vector<TMember*>{schematic, layout}
                                                             : std::vector<TMember*>{layout, schematic};
        gMoveMembers(kind, members, DONE);
    }
}

// The first match in list and member order is returned. DONE classes are searched too, so members
// can still be found after pairing.
template <class TMember> TMember* gFindMember(int kind, NetlistSide side, const char* name)
{
    for (ClassRec* cls = gClassList(kind) ? gClassList(kind)->first : nullptr; cls != nullptr;
         cls = cls->next)
    {
        for (TMember* m = static_cast<TMember*>(cls->members); m != nullptr; m = m->next)
        {
            if (gIsSchematicMember(m) == (side == kSideSchematic) && std::strcmp(m->name, name) == 0)
                return m;
        }
    }
    return nullptr;
}

} // namespace

ElementRec* gElementNamed(NetlistSide side, const char* name)
{
    return gFindMember<ElementRec>(kElementClasses, side, name);
}

NodeRec* gNodeNamed(NetlistSide side, const char* name)
{
    return gFindMember<NodeRec>(kNodeClasses, side, name);
}

ClassRec* gMoveIntoNewClass(const std::vector<ElementRec*>& members, std::uint8_t flags)
{
    return gMoveMembers(kElementClasses, members, flags);
}

ClassRec* gMoveIntoNewClass(const std::vector<NodeRec*>& members, std::uint8_t flags)
{
    return gMoveMembers(kNodeClasses, members, flags);
}

// Every kind other than kElementClasses is handled as nodes.
void gPairByName(int kind, bool schematicFirst)
{
    if (kind == kElementClasses)
        gPairMembers<ElementRec>(kind, schematicFirst);
    else
        gPairMembers<NodeRec>(kind, schematicFirst);
}

void gFlagOpenClasses(int kind, std::uint8_t flags)
{
    for (ClassRec* cls = gClassList(kind) ? gClassList(kind)->first : nullptr; cls != nullptr;
         cls = cls->next)
    {
        // The flags are added to those already set; none is cleared.
        if (!gIsClassDone(cls))
            cls->flags |= flags;
    }
}

// Output pieces are joined until one arrives with flush set, and that last piece supplies the mask
// for the whole line. Pieces "a" and "b", the second flushed with mask 0x820, give "820|ab".
std::vector<std::string> gRecordedLog(const TRecordingOutput& output)
{
    std::vector<std::string> lines;
    std::string pending;
    for (const TDelivery& delivery : output.deliveries)
    {
        if (delivery.what == TDelivery::kWarning)
        {
            // A warning is logged at once and leaves a half-built line pending, so it can come
            // before the line it interrupted.
            lines.push_back("warning|" + delivery.text.GetRaw());
            continue;
        }
        if (delivery.what != TDelivery::kOutput)
            continue;
        pending += delivery.text.GetRaw();
        if (delivery.flush)
        {
            char mask[16];
            std::snprintf(mask, sizeof mask, "%x|", delivery.mask);
            lines.push_back(mask + pending);
            pending.clear();
        }
    }
    // Text still waiting for a flush is not part of the result.
    return lines;
}
