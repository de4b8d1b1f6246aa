// Soft connections: the warnings about a bulk node that reaches different nodes through
// soft-connection devices, and the shorting of every such device.
#include "engine/SoftConnections.h"

#include "context/Output.h"
#include "context/RunState.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "support/EngineCircuits.h"
#include "support/ReductionCircuits.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{

constexpr NetlistSide L = kSideLayout;

// A MOSFET with its bulk on "sub" (or, without bulk, nothing but soft devices there) and soft
// devices from sub to the far nodes; each far node but "lone" carries one more pin.
struct SoftCase
{
    const char* name;
    std::vector<std::string> farNodes;
    bool hasMosfetBulk;
    std::vector<std::string> warnings;
};

// A case prints as its name, which names its test too.
void PrintTo(const SoftCase& c, std::ostream* out)
{
    *out << c.name;
}

class SoftConnections : public ::testing::TestWithParam<SoftCase>
{
};

TEST_P(SoftConnections, WarnAboutEachOtherFarNodeAndShortEveryDevice)
{
    const SoftCase& c = GetParam();
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Define("|| d R_SOFT A B ;");
    if (c.hasMosfetBulk)
        engine.circuit.Device(L, "M_N", "M1", {"d", "g", "s", "sub"});
    else
        engine.circuit.Device(L, "T", "T0", {"sub", "d"});
    int number = 0;
    for (const std::string& far : c.farNodes)
    {
        engine.circuit.Device(L, "R_SOFT", "RS" + std::to_string(++number), {"sub", far});
        if (far != "lone")
            engine.circuit.Device(L, "T", "T" + std::to_string(number), {far, "x"});
    }
    engine.Build();
    gEngineOptions.softModels = "/R_SOFT/";
    gShortSoftConnections();

    std::vector<std::string> warnings;
    for (const std::string& text : engine.Output().Texts(TDelivery::kWarning))
        warnings.push_back(text.substr(0, text.find('\n')));
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_EQ(gSoftConnectionFound, !c.warnings.empty());
    EXPECT_EQ(gMemberNames(gElementClassNamed("R_SOFT")), "");
    const std::vector<std::string> log = gRecordedLines(engine.Output(), kMaskRunLog);
    EXPECT_EQ(log.back(), "   layout.sp:    " + std::to_string(c.farNodes.size()));
    EXPECT_EQ(gCheckModel(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Bulks, SoftConnections,
    ::testing::Values(SoftCase{"OneFarNodeTwiceIsNoWarning", {"VDD", "VDD"}, true, {}},
                      SoftCase{"EachOtherFarNodeWarnsWithTheFirst",
                               {"VDD", "VDD2", "VDD3"},
                               true,
                               {"layout.sp: soft connection between: VDD and VDD2",
                                "layout.sp: soft connection between: VDD and VDD3"}},
                      SoftCase{"AFarNodeOfOnePinIsIgnoredAndStillShorted", {"VDD", "lone"}, true, {}},
                      SoftCase{"ANodeWithoutAMosfetBulkIsNotExamined", {"VDD", "VDD2"}, false, {}}),
    [](const ::testing::TestParamInfo<SoftCase>& info) { return info.param.name; });

TEST(SoftConnectionsPass, WithoutSoftDevicesWritesNothing)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(L, "M_N", "M1", {"d", "g", "s", "sub"});
    engine.Build();
    const std::size_t before = engine.Output().deliveries.size();
    gEngineOptions.softModels = "/R_SOFT/";
    gShortSoftConnections();
    EXPECT_EQ(engine.Output().deliveries.size(), before);
}

} // namespace
