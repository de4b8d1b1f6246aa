// The merge model-list report: a warning for each listed name that names no element class.
#include "engine/MergeModelReport.h"

#include "context/Output.h"
#include "context/RunState.h"
#include "model/ClassList.h"
#include "support/EngineCircuits.h"
#include "support/ReductionCircuits.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> gWarnings(const TRecordingOutput& output)
{
    return output.Texts(TDelivery::kWarning);
}

TEST(MergeModelReport, NamesOfNoClassAreWarnedAboutListByList)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(kSideLayout, "R", "R1", {"a", "b"});
    engine.circuit.Device(kSideLayout, "M_N", "M1", {"a", "b", "c", "d"});
    engine.Build();
    EngineOptions& o = gEngineOptions;
    o.mergeModels[kMergeResistors] = "/r/M_N/R_POLY/"; // letter case does not matter
    o.mergeModels[kMergeCapacitors] = "all";
    o.softModels = "/R_SUB/";
    o.shortModels = "/x/";
    o.polarizedFets = u"/m_n/";           // found
    o.polarizedResistors = u"/R R_DIFF/"; // one name with the blank, not found
    o.seriesModels = "//M_N/";            // an empty name ends the list
    gReportMergeModels();
    EXPECT_EQ(gWarnings(engine.Output()),
              (std::vector<std::string>{
                  "No soft connection model found: R_SUB", "No resistor model found to merge: R_POLY",
                  "No shorted parasitic model found: x", "No polarized R model exceptions found: R R_DIFF"}));
}

// A name of an existing class that the list does not hold between slashes is passed over by
// every pass, so it is reported as a name that is not found.
TEST(MergeModelReport, ANameNotBetweenSlashesIsWarnedAboutThoughItsClassExists)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(kSideLayout, "R", "R1", {"a", "b"});
    engine.circuit.Device(kSideLayout, "M_N", "M1", {"a", "b", "c", "d"});
    engine.Build();
    const struct
    {
        const char* list;
        std::vector<std::string> warnings;
    } cases[] = {
        {"R", {"title R"}}, {"/R", {"title R"}}, {"R/M_N/", {"title R"}}, {"/r/m_n/", {}}, {"ALL", {}},
    };
    for (const auto& c : cases)
    {
        const std::size_t before = gWarnings(engine.Output()).size();
        gReportMissingModels(CStringU(c.list), CStringU("title"));
        const std::vector<std::string> all = gWarnings(engine.Output());
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  c.warnings)
            << c.list;
    }
}

TEST(MergeModelReport, AMissingClassListIsACorruptedDatabase)
{
    TEngineScope engine;
    EXPECT_THROW(gReportMissingModels(CStringU("/R/"), CStringU("title")), std::runtime_error);
    EXPECT_NO_THROW(gReportMissingModels(CStringU(""), CStringU("title")));
}

} // namespace
