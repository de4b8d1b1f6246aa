// Class lists, work lists, class flags, the result flags and the class-name index of the
// element class list.
//
// The index maps a class name (ASCII letters folded to lower case) to the first class of
// gElementClasses with that name. Appending a class of a new name and linking new classes in
// front keep it exact at the cost of the classes touched; removing the class the index names
// for a name, or finding the list changed behind the index's back (its head, tail or count
// differ from what the index last saw, checked at every lookup and before every change made
// here), makes the next lookup rebuild it with one walk of the list. Lookups are therefore constant time in
// the flattener and the series-chain builder, and never answer differently from a walk.
//
// Classes and work-list entries come from two pools of their own (blocks of records and a
// free list), so that creating or freeing one costs a few instructions; the blocks go back
// to the heap when the class lists and work lists are all gone.
#include "model/ClassList.h"

#include "context/FormatReport.h"
#include "context/Memory.h"
#include "context/Output.h"
#include "context/RunState.h"
#include "model/RecordPool.h"
#include "platform/AddressSanitizer.h"
#include "platform/Prefetch.h"
#include "strings/AsciiChars.h"
#include "strings/Utf8Iter.h"

#include <cassert>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

ClassListRec* gElementClasses = nullptr;
ClassListRec* gNodeClasses = nullptr;
WorkListRec* gElementWorkList = nullptr;
WorkListRec* gNodeWorkList = nullptr;
bool gClassMismatchFound = false;
bool gParamMismatchFound = false;
bool gSwizzleFound = false;
bool gSoftConnectionFound = false;
bool gDevicesMerged = false;
bool gSeriesMosfetsMerged = false;
int gReportedPercent = 0;
TClassRecordStats gClassRecordStats{};

namespace
{

constexpr const char* kUnlinkWithPredecessorText = "Internal error #56";
constexpr const char* kUnlinkFirstMemberText = "Internal error #57";
constexpr const char* kUnknownClassKindText = "Internal error: unknown class kind %d";

[[noreturn]] void gReportUnknownKind(int kind)
{
    gReportInternalError(gFormat(kUnknownClassKindText, kind));
}

// The name index of gElementClasses.
class TClassNameIndex
{
public:
    ClassRec* Find(const char* name)
    {
        if (!m_isValid || !SeesList())
            Rebuild();
        const auto found = m_first.find(gAsciiLowerCopy(name));
        return found == m_first.end() ? nullptr : found->second;
    }

    // Called before one of this file's functions changes gElementClasses: a list that was
    // changed by hand since the index last saw it (a class unlinked or freed, say) may have
    // left entries that name classes no longer on it, so the index is dropped and the next
    // lookup walks the list again. The change that follows then cannot hide the earlier one.
    void BeforeChange()
    {
        if (m_isValid && !SeesList())
        {
            m_isValid = false;
            m_first.clear();
        }
    }

    // A class was appended at the tail of gElementClasses.
    void Appended(ClassRec* cls)
    {
        if (m_isValid && cls->name != nullptr && cls->name->text != nullptr)
            m_first.try_emplace(gAsciiLowerCopy(cls->name->text), cls);
        Look();
    }

    // The classes from first on (count of them) were linked in front of gElementClasses.
    void LinkedInFront(ClassRec* first, std::int32_t count)
    {
        if (m_isValid)
        {
            std::vector<ClassRec*> linked;
            linked.reserve(static_cast<std::size_t>(count));
            for (ClassRec* cls = first; count-- > 0 && cls != nullptr; cls = cls->next)
                linked.push_back(cls);
            // Walk backwards so that the earliest class of each name is the last one written.
            for (auto it = linked.rbegin(); it != linked.rend(); ++it)
            {
                if ((*it)->name != nullptr && (*it)->name->text != nullptr)
                    m_first[gAsciiLowerCopy((*it)->name->text)] = *it;
            }
        }
        Look();
    }

    // A class is leaving gElementClasses (or being freed).
    void Removing(const ClassRec* cls)
    {
        if (!m_isValid || cls->name == nullptr || cls->name->text == nullptr)
            return;
        const auto found = m_first.find(gAsciiLowerCopy(cls->name->text));
        if (found != m_first.end() && found->second == cls)
        {
            m_isValid = false;
            m_first.clear();
        }
    }

    // The list changed in a way that keeps the index right (a class no entry names left it).
    void Look()
    {
        m_list = gElementClasses;
        m_head = m_list ? m_list->first : nullptr;
        m_tail = m_list ? m_list->last : nullptr;
        m_count = m_list ? m_list->count : 0;
    }

    void Forget()
    {
        m_isValid = false;
        m_first.clear();
        m_list = nullptr;
    }

private:
    bool SeesList() const
    {
        const ClassListRec* list = gElementClasses;
        return list == m_list &&
               (list == nullptr || (list->first == m_head && list->last == m_tail && list->count == m_count));
    }

    void Rebuild()
    {
        m_first.clear();
        if (gElementClasses != nullptr)
        {
            for (ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
            {
                if (cls->name != nullptr && cls->name->text != nullptr)
                    m_first.try_emplace(gAsciiLowerCopy(cls->name->text), cls);
            }
        }
        m_isValid = true;
        Look();
    }

    std::unordered_map<std::string, ClassRec*> m_first; // folded name -> first class of that name
    bool m_isValid = false;                             // m_first reflects the list
    const ClassListRec* m_list = nullptr;               // the list head the index last saw
    ClassRec* m_head = nullptr;                         // its first class then
    ClassRec* m_tail = nullptr;                         // its last class then
    std::int32_t m_count = 0;                           // its count then
};

TClassNameIndex gClassNameIndex;

TRecordPool<ClassRec> gClassPool;
TRecordPool<WorkListRec> gWorkEntryPool;

// Both pools go back to the heap once the class lists and work lists are all gone.
void gReleaseIdlePools()
{
    if (gElementClasses != nullptr || gNodeClasses != nullptr || gElementWorkList != nullptr ||
        gNodeWorkList != nullptr)
        return;
    gClassPool.ReleaseIfIdle();
    gWorkEntryPool.ReleaseIfIdle();
}

// Releases a member that is still on a class being freed. Its name leaves its side's name
// table when that table files it, so that no table keeps a freed name.
void gFreeElementMember(ElementRec* e)
{
    gUnregisterAndFreeElement(e);
}

void gFreeNodeMember(NodeRec* n)
{
    gFreeNode(n);
}

void gFreeMembers(ClassRec* cls, int kind)
{
    if (kind == kElementClasses)
    {
        for (ElementRec* e = gFirstElement(cls); e != nullptr;)
        {
            ElementRec* following = e->next;
            gFreeElementMember(e);
            e = following;
        }
    }
    else
    {
        for (NodeRec* n = gFirstNode(cls); n != nullptr;)
        {
            NodeRec* following = n->next;
            gFreeNodeMember(n);
            n = following;
        }
    }
    cls->members = nullptr;
    cls->memberCount = 0;
    cls->layoutCount = 0;
}

bool gOnLayout(const ElementRec* e)
{
    return gElementSide(e) == kSideLayout;
}

bool gOnLayout(const NodeRec* n)
{
    return gNodeSide(n) == kSideLayout;
}

// Counts the member out of the class and clears its link; the class's list is the caller's.
template <class TMember> void gCountOut(ClassRec* cls, TMember* member)
{
    member->next = nullptr;
    --cls->memberCount;
    cls->layoutCount -= gOnLayout(member) ? 1 : 0;
}

template <class TMember> TMember* gUnlink(ClassRec* cls, TMember* previous, TMember* member)
{
    if (previous != nullptr)
    {
        if (member == nullptr || previous->cls != cls || member->cls != cls || previous->next != member)
            gReportInternalError(CStringU(kUnlinkWithPredecessorText));
        previous->next = member->next;
    }
    else
    {
        if (member == nullptr || member->cls != cls || cls->members != member)
            gReportInternalError(CStringU(kUnlinkFirstMemberText));
        cls->members = member->next;
    }
    gCountOut(cls, member);
    return member;
}

template <class TMember> TMember* gRemove(ClassRec* cls, TMember* member)
{
    TMember* previous = nullptr;
    for (auto* current = static_cast<TMember*>(cls->members); current != nullptr; current = current->next)
    {
        if (current == member)
            return gUnlink(cls, previous, member);
        previous = current;
    }
    return nullptr;
}

void gCountRelease(const ClassListRec* list)
{
    if (list != nullptr)
        ++gClassRecordStats.listsReleased;
}

} // namespace

ClassRec* gNewClass(SharedNameRec* name, std::int32_t magic)
{
    ClassRec* cls = gClassPool.Take();
    *cls = ClassRec{nullptr, nullptr, 0, 0, name, magic, 0, -1};
    gRetainSharedName(name);
    ++gClassRecordStats.classesAllocated;
    return cls;
}

void gAddClassMember(ClassRec* cls, ElementRec* member)
{
    member->next = gFirstElement(cls);
    cls->members = member;
    member->cls = cls;
    ++cls->memberCount;
    cls->layoutCount += gOnLayout(member) ? 1 : 0;
}

void gAddClassMember(ClassRec* cls, NodeRec* member)
{
    member->next = gFirstNode(cls);
    cls->members = member;
    member->cls = cls;
    ++cls->memberCount;
    cls->layoutCount += gOnLayout(member) ? 1 : 0;
}

ElementRec* gUnlinkFromClass(ClassRec* cls, ElementRec* previous, ElementRec* member)
{
    return gUnlink(cls, previous, member);
}

NodeRec* gUnlinkFromClass(ClassRec* cls, NodeRec* previous, NodeRec* member)
{
    return gUnlink(cls, previous, member);
}

void gCountOutOfClass(ClassRec* cls, ElementRec* member)
{
    gCountOut(cls, member);
}

ElementRec* gRemoveClassMember(ClassRec* cls, ElementRec* member)
{
    return gRemove(cls, member);
}

NodeRec* gRemoveClassMember(ClassRec* cls, NodeRec* member)
{
    return gRemove(cls, member);
}

ClassRec* gFindClassByName(const char* name, const ClassListRec* list)
{
    if (name == nullptr || list == nullptr)
        return nullptr;
    if (list == gElementClasses)
        return gClassNameIndex.Find(name);
    for (ClassRec* cls = list->first; cls != nullptr; cls = cls->next)
    {
        if (cls->name != nullptr && cls->name->text != nullptr && gStricmp(cls->name->text, name) == 0)
            return cls;
    }
    return nullptr;
}

const char* gClassName(const ClassRec* cls)
{
    return (cls != nullptr && cls->name != nullptr) ? cls->name->text : nullptr;
}

void gCountClassSides(const ClassRec* cls, std::int32_t& layoutCount, std::int32_t& schematicCount)
{
    layoutCount = cls->layoutCount;
    schematicCount = cls->memberCount - cls->layoutCount;
}

ClassListRec*& gClassList(int kind)
{
    switch (kind)
    {
    case kElementClasses:
        return gElementClasses;
    case kNodeClasses:
        return gNodeClasses;
    default:
        gReportUnknownKind(kind);
    }
}

ClassListRec* gNewClassList()
{
    auto* list = static_cast<ClassListRec*>(gMemAlloc(sizeof(ClassListRec)));
    *list = ClassListRec{nullptr, nullptr, 0};
    ++gClassRecordStats.listsAllocated;
    return list;
}

void gFreeClassListHead(ClassListRec* list)
{
    gCountRelease(list);
    std::free(list);
}

void gAppendToTemporaryList(ClassListRec* list, ClassRec* cls)
{
    cls->next = nullptr;
    if (list->last != nullptr)
        list->last->next = cls;
    else
        list->first = cls;
    list->last = cls;
    ++list->count;
}

void gAppendClass(int kind, ClassRec* cls)
{
    if (kind == kElementClasses)
        gClassNameIndex.BeforeChange();
    ClassListRec*& list = gClassList(kind);
    if (list == nullptr)
        list = gNewClassList();
    gAppendToTemporaryList(list, cls);
    if (kind == kElementClasses)
        gClassNameIndex.Appended(cls);
}

void gLinkNewClasses(int kind, ClassListRec* newClasses)
{
    if (newClasses == nullptr || newClasses->first == nullptr)
        return;
    if (kind == kElementClasses)
        gClassNameIndex.BeforeChange();
    ClassListRec*& list = gClassList(kind);
    if (list == nullptr)
        list = gNewClassList();
    std::int32_t linked = 0;
    ClassRec* tail = newClasses->first;
    for (ClassRec* cls = newClasses->first; cls != nullptr; cls = cls->next)
    {
        tail = cls;
        ++linked;
    }
    tail->next = list->first;
    list->first = newClasses->first;
    if (list->last == nullptr)
        list->last = tail;
    list->count += linked;
    if (kind == kElementClasses)
        gClassNameIndex.LinkedInFront(list->first, linked);
}

void gSweepEmptiedClasses(int kind)
{
    ClassListRec* list = gClassList(kind);
    if (list == nullptr)
        return;
    if (kind == kElementClasses)
        gClassNameIndex.BeforeChange();
    ClassRec* last = nullptr;
    for (ClassRec** link = &list->first; *link != nullptr;)
    {
        ClassRec* cls = *link;
        if (gIsClassEmptied(cls))
        {
            *link = cls->next;
            --list->count;
            gFreeClass(cls, kind);
            continue;
        }
        gSetClassHot(cls, false);
        last = cls;
        link = &cls->next;
    }
    list->last = last;
    if (kind == kElementClasses)
        gClassNameIndex.Look();
}

ClassRec* gFreeClass(ClassRec* cls, int kind)
{
    if (cls == nullptr)
        return nullptr;
    if (kind == kElementClasses)
        gClassNameIndex.Removing(cls);
    // NOTE: the root node class is split and swept like any other; the global that names it
    // must not outlive it.
    if (cls == gRootNodeClass)
        gRootNodeClass = nullptr;
    ClassRec* following = cls->next;
    gFreeMembers(cls, kind);
    gReleaseSharedName(cls->name);
    gClassPool.Give(cls);
    ++gClassRecordStats.classesReleased;
    return following;
}

void gFreeClassList(ClassListRec* list, int kind)
{
    if (list == nullptr)
        return;
    // NOTE: the first members of the classes a few places ahead, and the members after them a
    // little nearer, are asked for before their turn: most classes are small and their
    // members scattered, and a class at a time would wait for each record in turn.
    constexpr int kAhead = 8;
    ClassRec* ahead = list->first;
    ClassRec* nearer = list->first;
    for (int i = 0; i < kAhead && ahead != nullptr; ++i)
    {
        ahead = ahead->next;
        if (i < kAhead / 2)
            nearer = nearer->next;
    }
    for (ClassRec* cls = list->first; cls != nullptr;)
    {
        if (ahead != nullptr)
        {
            ZMC_PREFETCH(ahead->members);
            ahead = ahead->next;
        }
        if (nearer != nullptr)
        {
            if (nearer->members != nullptr)
                ZMC_PREFETCH(gNextMember(kind, nearer->members));
            nearer = nearer->next;
        }
        cls = gFreeClass(cls, kind);
    }
    list->first = nullptr;
    list->last = nullptr;
    list->count = 0;
    if (list == gElementClasses)
        gClassNameIndex.Forget();
    gFreeClassListHead(list);
}

void gDropClassList(int kind)
{
    ClassListRec*& list = gClassList(kind);
    ClassListRec* dropped = list;
    // NOTE: the global is cleared before the members go, so that nothing freed is reachable
    // from it while the list is taken apart.
    list = nullptr;
    if (kind == kNodeClasses)
        gRootNodeClass = nullptr;
    gFreeClassList(dropped, kind);
    if (kind == kElementClasses)
        gClassNameIndex.Forget();
    gReleaseIdleRecords();
    gReleaseIdlePools();
}

ClassRec* gClassListTail(int kind)
{
    ClassListRec* list = gClassList(kind);
    if (list == nullptr)
        gReportCorruptedDatabase();
    return list->last;
}

void gReportCorruptedDatabase()
{
    gReportInternalError(CStringU(kCorruptedDatabaseText));
}

bool gIsClassPerfect(const ClassRec* cls)
{
    return gIsClassDone(cls) && !gIsClassBad(cls) && !gIsClassSwizzled(cls);
}

bool gAllClassesPerfect(int kind)
{
    const ClassListRec* list = gClassList(kind);
    for (const ClassRec* cls = list ? list->first : nullptr; cls != nullptr; cls = cls->next)
    {
        if (!gIsClassPerfect(cls))
            return false;
    }
    return true;
}

std::int32_t gCountPerfectClasses(int kind)
{
    std::int32_t count = 0;
    const ClassListRec* list = gClassList(kind);
    for (const ClassRec* cls = list ? list->first : nullptr; cls != nullptr; cls = cls->next)
    {
        if (gIsClassPerfect(cls))
            ++count;
    }
    return count;
}

void gSetClassBad(ClassRec* cls, bool on)
{
    gSetClassFlag(cls, BAD, on);
    if (on)
        gClassMismatchFound = true;
}

void gSetClassSwizzled(ClassRec* cls, bool on)
{
    gSetClassFlag(cls, SWIZZLED, on);
    if (on)
        gSwizzleFound = true;
}

WorkListRec*& gWorkList(int kind)
{
    switch (kind)
    {
    case kElementClasses:
        return gElementWorkList;
    case kNodeClasses:
        return gNodeWorkList;
    default:
        gReportUnknownKind(kind);
    }
}

void gQueueClass(int kind, ClassRec* cls)
{
    if ((cls->flags & (HOT | BAD)) != 0)
        return;
    WorkListRec*& list = gWorkList(kind);
    WorkListRec* entry = gWorkEntryPool.Take();
    *entry = WorkListRec{list, cls};
    list = entry;
    gSetClassHot(cls, true);
    ++gClassRecordStats.workEntriesAllocated;
}

void gFreeWorkList(int kind)
{
    WorkListRec*& list = gWorkList(kind);
    for (WorkListRec* entry = list; entry != nullptr;)
    {
        WorkListRec* following = entry->next;
        gSetClassHot(entry->cls, false);
        gReleaseWorkEntry(entry);
        entry = following;
    }
    list = nullptr;
    gReleaseIdlePools();
}

void gReleaseWorkEntry(WorkListRec* entry)
{
    gWorkEntryPool.Give(entry);
    ++gClassRecordStats.workEntriesReleased;
}

void gFreeWorkLists()
{
    gFreeWorkList(kNodeClasses);
    gFreeWorkList(kElementClasses);
}

void gResetClassState()
{
    // NOTE: the end of the previous run normally freed everything already; whatever a run
    // left behind (one that ended before its clean-up) is freed here rather than forgotten,
    // without touching the element and node counts, which the reset sets on its own.
    const std::int32_t elementCount = gElementCount;
    const std::int32_t nodeCount = gNodeCount;
    gFreeWorkLists();
    gDropClassList(kElementClasses);
    gDropClassList(kNodeClasses);
    gElementCount = elementCount;
    gNodeCount = nodeCount;
    gReportedPercent = 0;
    gMessageCount = 0;
    gMessageLimit = kDefaultMessageLimit;
    gClassRecordStats = TClassRecordStats{};
    gModelRecordStats = TModelRecordStats{};
}

void gResetClassResultFlags()
{
    gClassMismatchFound = false;
    gParamMismatchFound = false;
    gSwizzleFound = false;
    gSoftConnectionFound = false;
    gDevicesMerged = false;
    gSeriesMosfetsMerged = false;
}

bool gClassNameIndexAgreesWithList()
{
    if (gElementClasses == nullptr)
        return true;
    for (const ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
    {
        const char* name = gClassName(cls);
        if (name == nullptr)
            continue;
        ClassRec* walked = nullptr;
        for (ClassRec* other = gElementClasses->first; other != nullptr; other = other->next)
        {
            if (gClassName(other) != nullptr && gStricmp(gClassName(other), name) == 0)
            {
                walked = other;
                break;
            }
        }
        if (gFindClassByName(name, gElementClasses) != walked)
            return false;
    }
    return true;
}
