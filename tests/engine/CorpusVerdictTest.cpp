// Verdicts on the shared corpus: every pair whose expected outcome needs no reduction, no
// Verilog and no option this tool lacks, compared with this tool's own options, must end with
// its expected verdict. The corpus is read where it lies at run time (ZMC_CORPUS_DIR, else the
// shared folder beside the repository or its worktree folder, else the machine's); a case is
// skipped when its files are absent.
#include "run/RunDriver.h"
#include "run/RunTestSupport.h"
#include "support/Corpus.h"
#include "support/RouterScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{


struct CorpusCase
{
    const char* name;
    const char* folder;
    const char* layout;
    const char* schematic;
    std::vector<std::string> options; // cells, dialects, swapping, tolerances
    const char* verdict;
};

class CorpusVerdict : public ::testing::TestWithParam<CorpusCase>
{
};

TEST_P(CorpusVerdict, EndsWithTheExpectedVerdict)
{
    const CorpusCase& c = GetParam();
    const std::filesystem::path folder = gCorpusFolder() / c.folder;
    if (!std::filesystem::exists(folder / c.layout) || !std::filesystem::exists(folder / c.schematic))
        GTEST_SKIP() << "corpus case " << c.folder << " is not available";
    TTempWorkFolder work;
    TRouterScope router;
    TArgumentVector argv = gTestArguments({(folder / c.layout).string(), (folder / c.schematic).string()});
    for (const std::string& option : c.options)
        argv.push_back(CStringU(option.c_str()).ToWide());
    argv.push_back(u"-o");
    argv.push_back(CStringU(work.Under("run.out").c_str()).ToWide());
    gRunVerification(argv, nullptr);
    const std::string log = router.console.Text();
    EXPECT_NE(log.find(std::string("\n") + c.verdict + "\n"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Shared, CorpusVerdict,
    ::testing::Values(CorpusCase{"RingoSimple",
                                 "kl_ringo_simple",
                                 "ringo_simple.cir",
                                 "ringo.cir",
                                 {"-1", "RINGO", "-2", "RINGO", "-n", "f"},
                                 "Circuits are equal."},
                      CorpusCase{"RingoMixedHierarchy",
                                 "kl_ringo_mixed_hierarchy",
                                 "ringo_mixed_hierarchy.cir",
                                 "ringo.cir",
                                 {"-1", "RINGO", "-2", "RINGO", "-n", "f"},
                                 "Circuits are equal."},
                      CorpusCase{"RingoDeviceSubcircuits",
                                 "kl_ringo_xdevice_params",
                                 "ringo_device_subcircuits.cir",
                                 "ringo_xdevice.cir",
                                 {"-1", "RINGO", "-2", "RINGO", "-n", "f"},
                                 "Circuits are equal."},
                      CorpusCase{"RingoDummyDevice",
                                 "kl_ringo_dummy_device",
                                 "ringo_simple_dummy_device.cir",
                                 "ringo_dummy_device.cir",
                                 {"-1", "RINGO", "-2", "RINGO", "-n", "f"},
                                 "Circuits are equal."},
                      CorpusCase{"RingoDmosSwappable",
                                 "kl_ringo_dmos",
                                 "ringo_simple_dmos.cir",
                                 "ringo.cir",
                                 {"-1", "RINGO", "-2", "RINGO", "-n", "f"},
                                 "Circuits are equal."},
                      CorpusCase{"RingoDmosAsymmetric",
                                 "kl_ringo_dmos",
                                 "ringo_simple_dmos.cir",
                                 "ringo.cir",
                                 {"-1", "RINGO", "-2", "RINGO"},
                                 "Circuits are not equal."},
                      CorpusCase{"RingoWithinTolerance",
                                 "kl_ringo_tolerance",
                                 "ringo_simple_with_tol.cir",
                                 "ringo_off_target.cir",
                                 {"-1", "RINGO", "-2", "RINGO", "-n", "f", "-c", "2", "-dg", "7"},
                                 "Circuits are equal."},
                      CorpusCase{"RingoOffTarget",
                                 "kl_ringo_tolerance",
                                 "ringo_simple_with_tol.cir",
                                 "ringo_off_target.cir",
                                 {"-1", "RINGO", "-2", "RINGO", "-n", "f", "-c", "2"},
                                 "Circuits are only topologically equal."},
                      CorpusCase{"FloatingGlobals",
                                 "kl_floating_globals",
                                 "floating.cir",
                                 "floating_ref.cir",
                                 {"-1", "TOP", "-2", "TOP", "-n", "f"},
                                 "Circuits are equal."},
                      CorpusCase{"Sram6tArrayHierarchical",
                                 "kl_sp6t_array_hier",
                                 "test_22d.cir",
                                 "SP6TArray_2X4.spi",
                                 {"-1", "SP6TArray_2X4", "-2", "SP6TArray_2X4", "-n", "f"},
                                 "Circuits are equal."},
                      CorpusCase{"Sram6tArrayFlat",
                                 "kl_sp6t_array_flat",
                                 "test_22b.cir",
                                 "SP6TArray_2X4.spi",
                                 {"-1", "SP6TArray_2X4", "-2", "SP6TArray_2X4", "-n", "f"},
                                 "Circuits are equal."},
                      CorpusCase{"InverterChainsSwapped",
                                 "kl_inv_chain_sd_swap",
                                 "nl_compare_32a.cir",
                                 "nl_compare_32b.cir",
                                 {"-1", "inv_chain", "-2", "INV_CHAIN", "-n", "f"},
                                 "Circuits are equal."},
                      CorpusCase{"ParallelMosfetsOfOtherLengths",
                                 "kl_parallel_mos_pair",
                                 "nl_compare_31_b.cir",
                                 "nl_compare_31_a.cir",
                                 {"-1", "LVS_TEST", "-2", "lvs_test", "-n", "f"},
                                 "Circuits are equal."},
                      CorpusCase{"ResistorValues",
                                 "kl_resistor_wl",
                                 "enable_wl3.cir",
                                 "resistor.cir",
                                 {"-1", "Rre", "-2", "Rre", "-c", "1"},
                                 "Circuits are equal."},
                      CorpusCase{"ResistorValuesOtherLength",
                                 "kl_resistor_wl",
                                 "enable_wl3.cir",
                                 "resistor2.cir",
                                 {"-1", "Rre", "-2", "Rre", "-c", "1"},
                                 "Circuits are equal."},
                      CorpusCase{"CdlInverterMatch",
                                 "ihp_svs_inverter",
                                 "svs_layout_match.cdl",
                                 "svs_master_inv.cdl",
                                 {"-1", "svs_inv", "-2", "svs_inv", "-ccSPICE", "-n", "f", "-c", "2"},
                                 "Circuits are equal."},
                      CorpusCase{"CdlInverterConnection",
                                 "ihp_svs_inverter",
                                 "svs_layout_conn_fail.cdl",
                                 "svs_master_inv.cdl",
                                 {"-1", "svs_inv", "-2", "svs_inv", "-ccSPICE", "-n", "f", "-c", "2"},
                                 "Circuits are not equal."},
                      CorpusCase{"CdlInverterWidth",
                                 "ihp_svs_inverter",
                                 "svs_layout_param_fail.cdl",
                                 "svs_master_inv.cdl",
                                 {"-1", "svs_inv", "-2", "svs_inv", "-ccSPICE", "-n", "f", "-c", "2"},
                                 "Circuits are only topologically equal."}),
    [](const ::testing::TestParamInfo<CorpusCase>& info) { return info.param.name; });

} // namespace
