// Verdicts on the shared corpus: every pair whose expected outcome needs no Verilog and no
// option this tool lacks, compared with this tool's own options (the reduction ones among
// them), must end with its expected verdict. The corpus is read where it lies at run time (ZMC_CORPUS_DIR,
// else the shared folder beside the repository or its worktree folder, else the machine's); a case is skipped
// when its files are absent.
//
// Pairs whose layout names its devices otherwise than the schematic (other model names, or
// transistors called as undefined subcircuits) are compared through a small wrapper netlist
// written into the work folder: a model map in the netlist language (.MALIAS, or a subcircuit
// per device name holding one device of the schematic's model) followed by an include of the
// layout netlist. The corpus files themselves are read as they stand; gzip files are
// unpacked into the work folder first.
#include "run/RunTestSupport.h"
#include "support/Corpus.h"
#include "support/PairRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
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
    // Netlist text put in front of an include of the layout netlist, in a wrapper netlist
    // that is compared in the layout's place; none: the layout netlist itself.
    const char* layoutMap = nullptr;
    // Element definition statements written to a file and passed with -e; none: no -e.
    const char* definitions = nullptr;
};

// Tests and failure messages name a case by its name.
void PrintTo(const CorpusCase& c, std::ostream* out)
{
    *out << c.name;
}

// The layout's models PM and NM are the schematic's PMOS and NMOS.
constexpr const char* kRingoModelAliases = ".MALIAS PMOS PM\n"
                                           ".MALIAS NMOS NM\n";

// The extracted cells call their transistors as undefined subcircuits named after the
// foundry's device models; the schematics write MOSFETs of the short model names.
constexpr const char* kSky130DeviceMap = ".SUBCKT sky130_fd_pr__nfet_01v8 d g s b PARAMS: w=1 l=1\n"
                                         "M1 d g s b nfet_01v8 w=w l=l\n"
                                         ".ENDS\n"
                                         ".SUBCKT sky130_fd_pr__pfet_01v8_hvt d g s b PARAMS: w=1 l=1\n"
                                         "M1 d g s b pfet_01v8_hvt w=w l=l\n"
                                         ".ENDS\n";

// The SPICE export calls transistors and antenna diodes as undefined subcircuits; the CDL
// export writes them as MOSFETs and diodes of the same model names.
constexpr const char* kIhpDeviceMap = ".SUBCKT sg13_lv_nmos d g s b PARAMS: w=1 l=1\n"
                                      "M1 d g s b sg13_lv_nmos w=w l=l\n"
                                      ".ENDS\n"
                                      ".SUBCKT sg13_lv_pmos d g s b PARAMS: w=1 l=1\n"
                                      "M1 d g s b sg13_lv_pmos w=w l=l\n"
                                      ".ENDS\n"
                                      ".SUBCKT dantenna a b PARAMS: w=1 l=1\n"
                                      "D1 a b dantenna\n"
                                      ".ENDS\n"
                                      ".SUBCKT dpantenna a b PARAMS: w=1 l=1\n"
                                      "D1 a b dpantenna\n"
                                      ".ENDS\n";

// The I/O library's SPICE export calls low- and high-voltage transistors and antenna diodes
// as undefined subcircuits.
constexpr const char* kIhpIoDeviceMap = ".SUBCKT sg13_lv_nmos d g s b PARAMS: w=1 l=1\n"
                                        "M1 d g s b sg13_lv_nmos w=w l=l\n"
                                        ".ENDS\n"
                                        ".SUBCKT sg13_lv_pmos d g s b PARAMS: w=1 l=1\n"
                                        "M1 d g s b sg13_lv_pmos w=w l=l\n"
                                        ".ENDS\n"
                                        ".SUBCKT sg13_hv_nmos d g s b PARAMS: w=1 l=1\n"
                                        "M1 d g s b sg13_hv_nmos w=w l=l\n"
                                        ".ENDS\n"
                                        ".SUBCKT sg13_hv_pmos d g s b PARAMS: w=1 l=1\n"
                                        "M1 d g s b sg13_hv_pmos w=w l=l\n"
                                        ".ENDS\n"
                                        ".SUBCKT dantenna a b PARAMS: w=1 l=1\n"
                                        "D1 a b dantenna\n"
                                        ".ENDS\n"
                                        ".SUBCKT dpantenna a b PARAMS: w=1 l=1\n"
                                        "D1 a b dpantenna\n"
                                        ".ENDS\n";

// The extracted core's models PMOS and NMOS are the schematic's tp and tn.
constexpr const char* kVexriscvModelAliases = ".MALIAS tp PMOS\n"
                                              ".MALIAS tn NMOS\n";

// The NAND cell as one device whose two inputs may be exchanged.
constexpr const char* kNand2SwappableInputs = "|| d XND2X1 VDD OUT VSS NWELL IN1 IN2 BULK (IN1=IN2) ;\n";

// The path to compare: the corpus file itself, or for a gzip file its unpacked copy in the
// work folder.
std::string gStagedCorpusPath(const std::filesystem::path& source, const TTempWorkFolder& work)
{
    if (source.extension() != ".gz")
        return source.string();
    const std::string staged = work.Under(source.stem().string());
    EXPECT_TRUE(gStageCorpusFile(source, staged)) << source;
    return staged;
}

class CorpusVerdict : public ::testing::TestWithParam<CorpusCase>
{
};

TEST_P(CorpusVerdict, EndsWithTheExpectedVerdict)
{
    const CorpusCase& c = GetParam();
    const std::filesystem::path folder = gCorpusFolder() / c.folder;
    if (!std::filesystem::exists(folder / c.layout) || !std::filesystem::exists(folder / c.schematic))
        GTEST_SKIP() << "corpus case " << c.folder << " is not available";
    // The corpus files are read where they lie, or unpacked into the work folder.
    TTempWorkFolder work;
    TPairFiles files{std::nullopt, std::nullopt, gStagedCorpusPath(folder / c.layout, work),
                     gStagedCorpusPath(folder / c.schematic, work)};
    if (c.layoutMap != nullptr)
    {
        files.layout = std::string(c.layoutMap) + ".INCLUDE \"" + files.layoutName + "\"\n";
        files.layoutName = work.Under("layout_map.sp");
    }
    std::vector<std::string> options = c.options;
    if (c.definitions != nullptr)
    {
        files.more.emplace_back("devices.def", c.definitions);
        options.insert(options.end(), {"-e", work.Under("devices.def")});
    }
    options.insert(options.end(), {"-o", work.Under("run.out")});
    const std::string log = gRunPairLog(files, options, &work);
    EXPECT_TRUE(gHasLine(log, c.verdict)) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Shared, CorpusVerdict,
    ::testing::Values(
        CorpusCase{"RingoSimple",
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
                   "Circuits are only topologically equal."},
        // The two parallel devices in the other order: trial matching pairs them by
        // their lengths, so the widths compare equal.
        CorpusCase{"ParallelMosfetsReversedPairedByLength",
                   "kl_parallel_mos_pair",
                   "nl_compare_31_c.cir",
                   "nl_compare_31_a.cir",
                   {"-1", "LVS_TEST", "-2", "lvs_test", "-n", "f", "-c", "2"},
                   "Circuits are equal."},
        CorpusCase{"RingoModelNamesUnmapped",
                   "kl_ringo_named_model_map",
                   "ringo_simple_same_device_classes.cir",
                   "ringo.cir",
                   {"-1", "RINGO", "-2", "RINGO", "-n", "f"},
                   "Circuits are not equal."},
        CorpusCase{"RingoModelNamesAliased",
                   "kl_ringo_named_model_map",
                   "ringo_simple_same_device_classes.cir",
                   "ringo.cir",
                   {"-1", "RINGO", "-2", "RINGO", "-n", "f", "-c", "2"},
                   "Circuits are equal.",
                   kRingoModelAliases},
        // Flat, the NAND's series NMOS stack is driven in the other order.
        CorpusCase{"RingoNand2InputsNotSwappable",
                   "kl_ringo_pin_swap",
                   "ringo_simple_pin_swapping.cir",
                   "ringo_pin_swapping.cir",
                   {"-1", "RINGO", "-2", "RINGO", "-n", "f"},
                   "Circuits are not equal."},
        // Stacks whose gate order may differ: merging split gates as well makes the order
        // count no more than the stacks alone do.
        CorpusCase{"RingoNand2StackOrderFreeWithSplitGates",
                   "kl_ringo_pin_swap",
                   "ringo_simple_pin_swapping.cir",
                   "ringo_pin_swapping.cir",
                   {"-1", "RINGO", "-2", "RINGO", "-n", "f", "-r", "ALL", "-g"},
                   "Circuits are equal."},
        // Cell by cell: the NAND cells match, and the ring matches with the NAND as a
        // device of swappable inputs.
        CorpusCase{"RingoNand2Cell",
                   "kl_ringo_pin_swap",
                   "ringo_simple_pin_swapping.cir",
                   "ringo_pin_swapping.cir",
                   {"-1", "ND2X1", "-2", "ND2X1", "-n", "f", "-c", "2"},
                   "Circuits are equal."},
        CorpusCase{"RingoNand2DeviceSwappableInputs",
                   "kl_ringo_pin_swap",
                   "ringo_simple_pin_swapping.cir",
                   "ringo_pin_swapping.cir",
                   {"-1", "RINGO", "-2", "RINGO", "-n", "f", "-c", "2"},
                   "Circuits are equal.",
                   nullptr,
                   kNand2SwappableInputs},
        // Four fingers on the layout, multiplicity 4 on the schematic: the copies
        // pair up one by one.
        CorpusCase{"Sky130Nand2FingersMapped",
                   "sky130_nand2_4_fingers",
                   "sky130_fd_sc_hd__nand2_4.spice",
                   "sky130_fd_sc_hd__nand2_4.cdl",
                   {"-fcSPICE", "-1", "sky130_fd_sc_hd__nand2_4", "-2", "sky130_fd_sc_hd__nand2_4", "-n", "f",
                    "-c", "2"},
                   "Circuits are equal.",
                   kSky130DeviceMap},
        CorpusCase{"Sky130FlipFlopMapped",
                   "sky130_dfxtp_1",
                   "sky130_fd_sc_hd__dfxtp_1.spice",
                   "sky130_fd_sc_hd__dfxtp_1.cdl",
                   {"-fcSPICE", "-1", "sky130_fd_sc_hd__dfxtp_1", "-2", "sky130_fd_sc_hd__dfxtp_1", "-n", "f",
                    "-c", "2"},
                   "Circuits are equal.",
                   kSky130DeviceMap},
        CorpusCase{"Sky130A2111oFixedMapped",
                   "sky130_a2111o_1_cdl_fix",
                   "sky130_fd_sc_hd__a2111o_1.spice",
                   "sky130_fd_sc_hd__a2111o_1.cdl",
                   {"-fcSPICE", "-1", "sky130_fd_sc_hd__a2111o_1", "-2", "sky130_fd_sc_hd__a2111o_1", "-n",
                    "f", "-c", "2"},
                   "Circuits are equal.",
                   kSky130DeviceMap},
        // Each stack drawn once on both sides: as chains, with split gates merged (which
        // find nothing to merge or join here), the cell stays equal.
        CorpusCase{"Sky130A2111oStacksAsChainsWithSplitGates",
                   "sky130_a2111o_1_cdl_fix",
                   "sky130_fd_sc_hd__a2111o_1.spice",
                   "sky130_fd_sc_hd__a2111o_1.cdl",
                   {"-fcSPICE", "-1", "sky130_fd_sc_hd__a2111o_1", "-2", "sky130_fd_sc_hd__a2111o_1", "-n",
                    "f", "-c", "2", "-mm", "ALL", "-r", "ALL", "-g"},
                   "Circuits are equal.",
                   kSky130DeviceMap},
        // A sample of the standard-cell library, compared cell by cell.
        CorpusCase{"IhpCellA21o2Mapped",
                   "ihp_stdcell_cdl_vs_spice",
                   "sg13g2_stdcell.spice",
                   "sg13g2_stdcell.cdl",
                   {"-fcSPICE", "-1", "sg13g2_a21o_2", "-2", "sg13g2_a21o_2", "-n", "f", "-c", "2"},
                   "Circuits are equal.",
                   kIhpDeviceMap},
        CorpusCase{"IhpCellAntennaMapped",
                   "ihp_stdcell_cdl_vs_spice",
                   "sg13g2_stdcell.spice",
                   "sg13g2_stdcell.cdl",
                   {"-fcSPICE", "-1", "sg13g2_antennanp", "-2", "sg13g2_antennanp", "-n", "f", "-c", "2"},
                   "Circuits are equal.",
                   kIhpDeviceMap},
        CorpusCase{"IhpCellMux4Mapped",
                   "ihp_stdcell_cdl_vs_spice",
                   "sg13g2_stdcell.spice",
                   "sg13g2_stdcell.cdl",
                   {"-fcSPICE", "-1", "sg13g2_mux4_1", "-2", "sg13g2_mux4_1", "-n", "f", "-c", "2"},
                   "Circuits are equal.",
                   kIhpDeviceMap},
        CorpusCase{"IhpCellDfrbp1Mapped",
                   "ihp_stdcell_cdl_vs_spice",
                   "sg13g2_stdcell.spice",
                   "sg13g2_stdcell.cdl",
                   {"-fcSPICE", "-1", "sg13g2_dfrbp_1", "-2", "sg13g2_dfrbp_1", "-n", "f", "-c", "2"},
                   "Circuits are equal.",
                   kIhpDeviceMap},
        CorpusCase{"IhpCellSdfbbp1Mapped",
                   "ihp_stdcell_cdl_vs_spice",
                   "sg13g2_stdcell.spice",
                   "sg13g2_stdcell.cdl",
                   {"-fcSPICE", "-1", "sg13g2_sdfbbp_1", "-2", "sg13g2_sdfbbp_1", "-n", "f", "-c", "2"},
                   "Circuits are equal.",
                   kIhpDeviceMap},
        // Cells whose widths differ: the map keeps the parameters that decide.
        CorpusCase{"IhpCellsOfOtherWidthsMapped",
                   "ihp_stdcell_cdl_vs_spice",
                   "sg13g2_stdcell.spice",
                   "sg13g2_stdcell.cdl",
                   {"-fcSPICE", "-1", "sg13g2_a21o_1", "-2", "sg13g2_a21o_2", "-n", "f", "-c", "2"},
                   "Circuits are only topologically equal.",
                   kIhpDeviceMap},
        // The large core: the schematic's capacitors removed, its parallel transistors
        // merged (the layout's already are), the two model names mapped.
        CorpusCase{"VexriscvCapacitorsRemovedParallelMerged",
                   "kl_vexriscv_large",
                   "vexriscv.cir.gz",
                   "vexriscv_schematic.cir.gz",
                   {"-1", "vexriscv_clocked_r", "-2", "vexriscv_clocked_r", "-n", "f", "-u", "/C/", "-mm",
                    "ALL", "-c", "2"},
                   "Circuits are equal.",
                   kVexriscvModelAliases},
        // The schematic's 54 resistors reduce to one of 59475.7 ohms against the layout's 95:
        // the topology matches, the value does not. The resistors are joined end to end in
        // both directions, so only non-polar resistors merge in series across the instances.
        CorpusCase{"ResistorNetworkReducedToOneValueDiffers",
                   "kl_res_series_parallel",
                   "res_combine3.cir",
                   "res_combine_schematic.cir",
                   {"-1", "Res2", "-2", "Res2", "-n", "r", "-mr", "ALL", "-c", "1"},
                   "Circuits are only topologically equal."},
        CorpusCase{"Sky130Nand2FingersMerged",
                   "sky130_nand2_4_fingers",
                   "sky130_fd_sc_hd__nand2_4.spice",
                   "sky130_fd_sc_hd__nand2_4.cdl",
                   {"-fcSPICE", "-1", "sky130_fd_sc_hd__nand2_4", "-2", "sky130_fd_sc_hd__nand2_4", "-n", "f",
                    "-c", "2", "-mm", "ALL"},
                   "Circuits are equal.",
                   kSky130DeviceMap},
        // Flat, the NAND's NMOS stack as a chain of interchangeable gates matches; the order
        // check then finds the stack driven in the other order.
        CorpusCase{"RingoNand2StackAsSeriesChain",
                   "kl_ringo_pin_swap",
                   "ringo_simple_pin_swapping.cir",
                   "ringo_pin_swapping.cir",
                   {"-1", "RINGO", "-2", "RINGO", "-n", "f", "-c", "2", "-r", "ALL"},
                   "Circuits are equal."},
        CorpusCase{"RingoNand2StackOrderChecked",
                   "kl_ringo_pin_swap",
                   "ringo_simple_pin_swapping.cir",
                   "ringo_pin_swapping.cir",
                   {"-1", "RINGO", "-2", "RINGO", "-n", "f", "-c", "2", "-rs", "ALL"},
                   "Circuits are not equal."},
        // The CDL's cells tie their NMOS bulks to the global sub! through a tap device that
        // the SPICE export does not have: not equal as they stand, equal with the tap shorted.
        CorpusCase{"IhpIoInverterWithTap",
                   "ihp_io_cdl_vs_spice",
                   "sg13g2_io.spi",
                   "sg13g2_io.cdl",
                   {"-scSPICE", "-1", "sg13g2_io_inv_x1", "-2", "sg13g2_io_inv_x1", "-n", "f", "-c", "2"},
                   "Circuits are not equal.",
                   kIhpIoDeviceMap},
        CorpusCase{"IhpIoInverterTapShorted",
                   "ihp_io_cdl_vs_spice",
                   "sg13g2_io.spi",
                   "sg13g2_io.cdl",
                   {"-scSPICE", "-1", "sg13g2_io_inv_x1", "-2", "sg13g2_io_inv_x1", "-n", "f", "-c", "2",
                    "-z", "/Xptap1/"},
                   "Circuits are equal.",
                   kIhpIoDeviceMap},
        CorpusCase{"IhpIoNor2TapShorted",
                   "ihp_io_cdl_vs_spice",
                   "sg13g2_io.spi",
                   "sg13g2_io.cdl",
                   {"-scSPICE", "-1", "sg13g2_io_nor2_x1", "-2", "sg13g2_io_nor2_x1", "-n", "f", "-c", "2",
                    "-z", "/Xptap1/"},
                   "Circuits are equal.",
                   kIhpIoDeviceMap},
        CorpusCase{"IhpIoNand2TapShorted",
                   "ihp_io_cdl_vs_spice",
                   "sg13g2_io.spi",
                   "sg13g2_io.cdl",
                   {"-scSPICE", "-1", "sg13g2_io_nand2_x1", "-2", "sg13g2_io_nand2_x1", "-n", "f", "-c", "2",
                    "-z", "/Xptap1/"},
                   "Circuits are equal.",
                   kIhpIoDeviceMap},
        CorpusCase{"IhpIoLevelUpTapShorted",
                   "ihp_io_cdl_vs_spice",
                   "sg13g2_io.spi",
                   "sg13g2_io.cdl",
                   {"-scSPICE", "-1", "sg13g2_LevelUp", "-2", "sg13g2_LevelUp", "-n", "f", "-c", "2", "-z",
                    "/Xptap1/"},
                   "Circuits are equal.",
                   kIhpIoDeviceMap}),
    ::testing::PrintToStringParamName());

} // namespace
