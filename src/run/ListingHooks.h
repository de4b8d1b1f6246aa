// The class listings as the reports reach them. The listings themselves (the class-by-class
// report of one kind and report type, and the list of single-pin nodes) belong to the
// comparison engine; the totals and the class summary call them through the two hooks
// below, so that the reports can be built and tested apart from the listings.
//
// Without a listing hook the reports still count: gReportClassesOrCount gives the number of
// classes of the type (what the listing would have returned) and writes no listing, and
// the single-pin section lists no names.
#pragma once

#include "context/RunState.h"
#include "model/ModelFwd.h"

#include <cstdint>
#include <functional>

// Report types of the class listings.
enum ClassReportType : int
{
    kClassReportPerfect = 0,     // perfectly matched classes, then the automorphic ones
    kClassReportAutomorphic = 1, // neither DONE nor BAD
    kClassReportFragmented = 2,  // BAD
    kClassReportSeriesOrder = 3, // SWIZZLED: series chains that differ in order
};

struct TClassListingHooks
{
    // Lists every class of the kind that fits the report type and sets count to the number
    // listed (the engine's gReportClasses).
    std::function<void(int kind, int reportType, std::int32_t& count)> reportClasses;
    // Writes the names of the side's nodes with fewer than two pins (the engine's
    // gListSinglePinNodes); the side is given as its netlist's run file.
    std::function<void(RunFileRec& netlist)> listSinglePinNodes;
};

// The hooks in use; empty until the report stages or a test fill them.
TClassListingHooks& gClassListingHooks();

// Replaces the hooks for its own lifetime and restores the previous ones on every exit.
class TClassListingHooksGuard
{
public:
    explicit TClassListingHooksGuard(TClassListingHooks hooks);
    ~TClassListingHooksGuard();
    TClassListingHooksGuard(const TClassListingHooksGuard&) = delete;
    TClassListingHooksGuard& operator=(const TClassListingHooksGuard&) = delete;

private:
    TClassListingHooks m_previous;
};

// Whether the class fits the report type; an unknown type is an internal error (fatal).
bool gClassFitsReportType(const ClassRec* cls, int reportType);
// The number of classes of the kind that fit the report type; a missing list has none.
std::int32_t gCountClassesOfReportType(int kind, int reportType);
// The listing hook when there is one; otherwise only the count.
void gReportClassesOrCount(int kind, int reportType, std::int32_t& count);
// The single-pin listing hook of the side, when there is one.
void gListSinglePinNodesOf(RunFileRec& netlist);
