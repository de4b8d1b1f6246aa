// The listing hooks of the reports and the counting that stands in for a missing listing.
#include "run/ListingHooks.h"

#include "context/Output.h"
#include "model/ClassList.h"
#include "strings/Format.h"

#include <utility>

namespace
{

// Routes requests for class listings through one process-wide set of replaceable callbacks, and
// counts the classes itself when the listing callback is empty. The count walks the kind's linked
// class list and tests each class against the report type. A scoped guard swaps the callback set
// and later puts the former one back, so nested guards must end in the reverse order of their
// creation.
const char* const kUnknownReportTypeText = "Internal error: unknown class report type %d";

} // namespace

TClassListingHooks& gClassListingHooks()
{
    static TClassListingHooks hooks;
    return hooks;
}

TClassListingHooksGuard::TClassListingHooksGuard(TClassListingHooks hooks)
    : m_previous(std::exchange(gClassListingHooks(), std::move(hooks)))
{
}

TClassListingHooksGuard::~TClassListingHooksGuard()
{
    gClassListingHooks() = std::move(m_previous);
}

bool gClassFitsReportType(const ClassRec* cls, int reportType)
{
    // An automorphic class fits both the perfect and the automorphic type, so adding the counts of
    // those two types takes it twice.
    const bool automorphic = gIsClassOpen(cls);
    switch (reportType)
    {
    case kClassReportPerfect:
        return gIsClassPerfect(cls) || automorphic;
    case kClassReportAutomorphic:
        return automorphic;
    case kClassReportFragmented:
        return gIsClassBad(cls);
    case kClassReportSeriesOrder:
        return gIsClassSwizzled(cls);
    default:
        gReportInternalError(gFormat(kUnknownReportTypeText, reportType));
    }
}

std::int32_t gCountClassesOfReportType(int kind, int reportType)
{
    const ClassListRec* list = gClassList(kind);
    std::int32_t count = 0;
    for (const ClassRec* cls = list ? list->first : nullptr; cls != nullptr; cls = cls->next)
    {
        if (gClassFitsReportType(cls, reportType))
            ++count;
    }
    return count;
}

void gReportClassesOrCount(int kind, int reportType, std::int32_t& count)
{
    // Without a listing hook the count is overwritten, not added to, so a caller that sums several
    // types must do so itself.
    const TClassListingHooks& hooks = gClassListingHooks();
    if (hooks.reportClasses)
        hooks.reportClasses(kind, reportType, count);
    else
        count = gCountClassesOfReportType(kind, reportType);
}

void gListSinglePinNodesOf(RunFileRec& netlist)
{
    const TClassListingHooks& hooks = gClassListingHooks();
    if (hooks.listSinglePinNodes)
        hooks.listSinglePinNodes(netlist);
}
