// Every SPICE and CDL netlist of the shared corpus loads and flattens: the program reads the
// netlist as both sides (its cell chosen with -1/-2, as for a cell library) and the log shows
// both flatten passes of both sides without an error. The corpus is read where it lies
// (see gCorpusFolder);
// compressed netlists are unpacked into a temporary folder, and the test is skipped when the
// corpus is absent. Nothing of the corpus is kept in the repository.
#include "support/Corpus.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{

int gCount(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct TCorpusNetlist
{
    const char* file;    // under the corpus folder; ".gz" is unpacked first
    const char* dialect; // the dialect option of both sides
    const char* cell;    // the cell compared
};

const TCorpusNetlist kNetlists[] = {
    {"caravel_upe_gl/user_proj_example.spice", "-hhSPICE", "user_proj_example"},
    {"caravel_upw_wrapper/user_project_wrapper.spice", "-hhSPICE", "user_project_wrapper"},
    {"ihp_io_cdl_vs_spice/sg13g2_io.cdl", "-ccSPICE", "sg13g2_IOPadIn"},
    {"ihp_io_cdl_vs_spice/sg13g2_io.spi", "-hhSPICE", "sg13g2_IOPadIn"},
    {"ihp_stdcell_cdl_vs_spice/sg13g2_stdcell.cdl", "-ccSPICE", "sg13g2_dfrbp_1"},
    {"ihp_stdcell_cdl_vs_spice/sg13g2_stdcell.spice", "-hhSPICE", "sg13g2_dfrbp_1"},
    {"ihp_svs_inverter/svs_layout_conn_fail.cdl", "-ccSPICE", "svs_inv"},
    {"ihp_svs_inverter/svs_layout_match.cdl", "-ccSPICE", "svs_inv"},
    {"ihp_svs_inverter/svs_layout_param_fail.cdl", "-ccSPICE", "svs_inv"},
    {"ihp_svs_inverter/svs_master_inv.cdl", "-ccSPICE", "svs_inv"},
    {"kl_floating_globals/floating.cir", "-hhSPICE", "TOP"},
    {"kl_floating_globals/floating_ref.cir", "-hhSPICE", "TOP"},
    {"kl_inv_chain_sd_swap/nl_compare_32a.cir", "-hhSPICE", "inv_chain"},
    {"kl_inv_chain_sd_swap/nl_compare_32b.cir", "-hhSPICE", "INV_CHAIN"},
    {"kl_parallel_mos_pair/nl_compare_31_a.cir", "-hhSPICE", "lvs_test"},
    {"kl_parallel_mos_pair/nl_compare_31_b.cir", "-hhSPICE", "LVS_TEST"},
    {"kl_parallel_mos_pair/nl_compare_31_c.cir", "-hhSPICE", "LVS_TEST"},
    {"kl_res_series_parallel/res_combine3.cir", "-hhSPICE", "Res2"},
    {"kl_res_series_parallel/res_combine_schematic.cir", "-hhSPICE", "RES2"},
    {"kl_resistor_wl/enable_wl3.cir", "-hhSPICE", "Rre"},
    {"kl_resistor_wl/resistor.cir", "-hhSPICE", "Rre"},
    {"kl_resistor_wl/resistor2.cir", "-hhSPICE", "Rre"},
    {"kl_ringo_dmos/ringo.cir", "-hhSPICE", "RINGO"},
    {"kl_ringo_dmos/ringo_simple_dmos.cir", "-hhSPICE", "RINGO"},
    {"kl_ringo_dummy_device/ringo_dummy_device.cir", "-hhSPICE", "RINGO"},
    {"kl_ringo_dummy_device/ringo_simple_dummy_device.cir", "-hhSPICE", "RINGO"},
    {"kl_ringo_mixed_hierarchy/ringo_mixed_hierarchy.cir", "-hhSPICE", "RINGO"},
    {"kl_ringo_named_model_map/ringo_simple_same_device_classes.cir", "-hhSPICE", "RINGO"},
    {"kl_ringo_pin_swap/ringo_pin_swapping.cir", "-hhSPICE", "RINGO"},
    {"kl_ringo_pin_swap/ringo_simple_pin_swapping.cir", "-hhSPICE", "RINGO"},
    {"kl_ringo_simple/ringo_simple.cir", "-hhSPICE", "RINGO"},
    {"kl_ringo_tolerance/ringo_off_target.cir", "-hhSPICE", "RINGO"},
    {"kl_ringo_tolerance/ringo_simple_with_tol.cir", "-hhSPICE", "RINGO"},
    {"kl_ringo_xdevice_params/ringo_device_subcircuits.cir", "-hhSPICE", "RINGO"},
    {"kl_ringo_xdevice_params/ringo_xdevice.cir", "-hhSPICE", "RINGO"},
    {"kl_sp6t_array_flat/SP6TArray_2X4.spi", "-hhSPICE", "SP6TArray_2X4"},
    {"kl_sp6t_array_flat/test_22b.cir", "-hhSPICE", "SP6TArray_2X4"},
    {"kl_sp6t_array_hier/test_22d.cir", "-hhSPICE", "SP6TArray_2X4"},
    {"kl_vexriscv_large/vexriscv.cir.gz", "-hhSPICE", "vexriscv_clocked_r"},
    {"kl_vexriscv_large/vexriscv_schematic.cir.gz", "-hhSPICE", "vexriscv_clocked_r"},
    {"sky130_a2111o_1_cdl_fix/sky130_fd_sc_hd__a2111o_1.cdl", "-ccSPICE", "sky130_fd_sc_hd__a2111o_1"},
    {"sky130_a2111o_1_cdl_fix/sky130_fd_sc_hd__a2111o_1.spice", "-hhSPICE", "sky130_fd_sc_hd__a2111o_1"},
    {"sky130_dfxtp_1/sky130_fd_sc_hd__dfxtp_1.cdl", "-ccSPICE", "sky130_fd_sc_hd__dfxtp_1"},
    {"sky130_dfxtp_1/sky130_fd_sc_hd__dfxtp_1.spice", "-hhSPICE", "sky130_fd_sc_hd__dfxtp_1"},
    {"sky130_nand2_4_fingers/sky130_fd_sc_hd__nand2_4.cdl", "-ccSPICE", "sky130_fd_sc_hd__nand2_4"},
    {"sky130_nand2_4_fingers/sky130_fd_sc_hd__nand2_4.spice", "-hhSPICE", "sky130_fd_sc_hd__nand2_4"},
};

// The netlist copied (or unpacked) into the folder under a name ending in ".sp" or ".cdl":
// a command-line argument ending in "SPICE" would be read as the dialect option.
std::string gStage(const fs::path& source, const fs::path& folder)
{
    std::string name = source.filename().string();
    const bool packed = source.extension() == ".gz";
    if (packed)
        name = source.stem().string();
    if (source.extension() != ".cdl")
        name += ".sp";
    const fs::path target = folder / name;
    gStageCorpusFile(source, target);
    return name;
}

TEST(CorpusLoad, EverySpiceAndCdlNetlistLoadsAndFlattens)
{
    const fs::path corpus = gCorpusFolder();
    if (!fs::exists(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    TTempFolder temp;
    ASSERT_FALSE(temp.Path().empty());
    for (const TCorpusNetlist& netlist : kNetlists)
    {
        const fs::path source = corpus / netlist.file;
        if (!fs::exists(source))
        {
            ADD_FAILURE() << "missing " << source;
            continue;
        }
        const std::string name = gStage(source, temp.Path());
        const std::string output = gRunProgram(name + " " + name + " " + netlist.dialect + " -1 " +
                                                   netlist.cell + " -2 " + netlist.cell,
                                               temp.Path())
                                       .output;
        EXPECT_EQ(gCount(output, "Flattening netlist (second pass)..."), 2) << netlist.file << "\n" << output;
        EXPECT_EQ(output.find("Error"), std::string::npos) << netlist.file << "\n" << output;
    }
}

// The netlist written before an upstream fix leaves MOSFETs without their bulk node, so
// that a parameter stands where the model belongs: the reader's parse error, not a crash.
TEST(CorpusLoad, BrokenCdlNetlistStopsWithAParseError)
{
    const fs::path source = gCorpusFolder() / "sky130_a2111o_1_cdl_fix/sky130_fd_sc_hd__a2111o_1.prefix.cdl";
    if (!fs::exists(source))
        GTEST_SKIP() << "no corpus";
    TTempFolder temp;
    const std::string name = gStage(source, temp.Path());
    const std::string output =
        gRunProgram(name + " " + name + " -ccSPICE -1 sky130_fd_sc_hd__a2111o_1 -2 sky130_fd_sc_hd__a2111o_1",
                    temp.Path())
            .output;
    EXPECT_NE(output.find("Parse Error: " + name + "(20)  Model name: M=1 contains invalid characters"),
              std::string::npos)
        << output;
}

} // namespace
