// A scope for tests of the run's reports: a fresh model, every output delivery recorded,
// the netlist paths "a.sp" and "b.sp", a command-line run, no class-listing hooks; options,
// result flags and run state are restored at the end.
#pragma once

#include "context/RunState.h"
#include "model/ClassList.h"
#include "run/ListingHooks.h"
#include "support/ClassShaping.h"
#include "support/ModelBuilders.h"
#include "support/RecordingOutput.h"
#include "support/RouterScope.h"

#include <string>
#include <vector>

class TReportScope
{
public:
    TReportScope() : m_options(gEngineOptions)
    {
        gRunFiles[kRunFileLayout].path = "a.sp";
        gRunFiles[kRunFileSchematic].path = "b.sp";
    }
    ~TReportScope()
    {
        gEngineOptions = m_options;
        gResetClassResultFlags();
    }
    TReportScope(const TReportScope&) = delete;
    TReportScope& operator=(const TReportScope&) = delete;

    // Every line written so far, "mask|text" (see gRecordedLog).
    std::vector<std::string> Log() const { return gRecordedLog(output); }
    // Forgets what was written so far (the model's own lines while a circuit is built).
    void ClearLog() { output.deliveries.clear(); }

    TRouterScope router; // run state and run files saved; a command-line run
    TModelScope model;
    TRecordingOutputScope output;
    TClassListingHooksGuard hooks{TClassListingHooks{}};

private:
    EngineOptions m_options;
};
