// The refinement scopes and the switches of the session: which scope owns the open session,
// when the record walk's sparse work opens one, and the member walks that go through the open
// session when there is one.
#include "engine/RefinementSession.h"

#include "engine/Refinement.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"

namespace
{

TRefinementSession* gOpenSession = nullptr; // the session engine code works through, or null
TSessionMode gSessionMode = TSessionMode::kAsAsked;

} // namespace

TRefinementSession* gRefinementSession()
{
    return gOpenSession;
}

namespace
{

std::unique_ptr<TRefinementSession> gOwnedSession; // the open session, owned by the outermost scope
std::int64_t gSessionsOpened = 0;
int gScopeDepth = 0;
// The record walk's spending on sparse work under the outermost scope, and what opening a
// session would cost, in visited records.
std::int64_t gSparseSpent = 0;
std::int64_t gSessionCost = 0;

// Opening a session costs about this many record visits of a sparse step per member (building
// the index reads each member's record and pins about as a signature does).
constexpr std::int64_t kSessionCostPerMember = 1;
// A step is sparse when what it changed, times this, stays below what it visited.
constexpr std::int64_t kSparseRatio = 16;

void gOpenOwnedSession()
{
    if (gOwnedSession || gSessionMode == TSessionMode::kNever)
        return;
    gOwnedSession = TRefinementSession::Open();
    gOpenSession = gOwnedSession.get();
    if (gOpenSession != nullptr)
        ++gSessionsOpened;
}

std::int64_t gMemberTotal()
{
    // The totals report counted them; without it (tests), the class lists are walked.
    if (gElementCount > 0 || gNodeCount > 0)
        return static_cast<std::int64_t>(gElementCount) + gNodeCount;
    std::int64_t members = 0;
    for (int kind : {kElementClasses, kNodeClasses})
    {
        const ClassListRec* list = gClassList(kind);
        for (const ClassRec* cls = list ? list->first : nullptr; cls != nullptr; cls = cls->next)
            members += cls->memberCount;
    }
    return members;
}

} // namespace

TRefinementScope::TRefinementScope(TWhen when) : m_isOutermost(gScopeDepth == 0)
{
    ++gScopeDepth;
    if (m_isOutermost)
    {
        gSparseSpent = 0;
        gSessionCost = -1; // counted when first needed
    }
    if (when == kNow || gSessionMode == TSessionMode::kAlways)
        gOpenOwnedSession();
}

TRefinementScope::~TRefinementScope()
{
    --gScopeDepth;
    if (m_isOutermost)
        gReleaseRefinementScratch();
    if (!m_isOutermost || !gOwnedSession)
        return;
    std::unique_ptr<TRefinementSession> session = std::move(gOwnedSession);
    gOpenSession = nullptr;
    // NOTE: also when an exception passes: the records are sound throughout, and settling
    // them only turns lists round and fills in magic numbers.
    session->Close();
}

void gNoteRecordWalkWork(std::int64_t visited, std::int64_t changed)
{
    if (gScopeDepth == 0 || gOwnedSession || gSessionMode != TSessionMode::kAsAsked)
        return;
    if (changed * kSparseRatio >= visited)
        return; // the walk does this work as cheaply as a session would
    gSparseSpent += visited;
    if (gSessionCost < 0)
        gSessionCost = kSessionCostPerMember * gMemberTotal();
    // NOTE: once the walk has spent on sparse work what opening the session costs, the
    // session is opened: never more than twice the better of the two.
    if (gSparseSpent >= gSessionCost)
        gOpenOwnedSession();
}

void gSetRefinementSessionMode(TSessionMode mode)
{
    gSessionMode = mode;
}

TSessionMode gRefinementSessionMode()
{
    return gSessionMode;
}

std::int64_t gRefinementSessionsOpened()
{
    return gSessionsOpened;
}

void gForEachMember(ClassRec* cls, int kind, const std::function<bool(void*)>& visit)
{
    if (TRefinementSession* session = gRefinementSession())
    {
        session->ForEachMember(cls, visit);
        return;
    }
    for (void* member = cls->members; member != nullptr; member = gNextMember(kind, member))
    {
        if (!visit(member))
            return;
    }
}

void gForEachMemberOfSide(ClassRec* cls, int kind, bool isSchematic, const std::function<bool(void*)>& visit)
{
    if (TRefinementSession* session = gRefinementSession())
    {
        session->ForEachMemberOfSide(cls, isSchematic, visit);
        return;
    }
    for (void* member = cls->members; member != nullptr; member = gNextMember(kind, member))
    {
        if (gIsSchematicMember(kind, member) == isSchematic && !visit(member))
            return;
    }
}
