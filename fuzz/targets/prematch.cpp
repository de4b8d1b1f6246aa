// Fuzz target: the prematch file (-p) of a run of two small netlists whose nodes and
// elements it may pair, through the program's command-line path.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gFuzzInit();
    gFuzzWrite("pre.txt", gFuzzText(data, size));
    const char* const netlist = "* two buffers\n.subckt pair a1 y1 a2 y2 vdd\n"
                                "m1 5 a1 vdd vdd pmos w=2u l=0.18u\nm2 5 a1 gnd gnd nmos w=1u l=0.18u\n"
                                "m3 y1 5 vdd vdd pmos w=2u l=0.18u\nm4 y1 5 gnd gnd nmos w=1u l=0.18u\n"
                                "m5 6 a2 vdd vdd pmos w=2u l=0.18u\nm6 6 a2 gnd gnd nmos w=1u l=0.18u\n"
                                "m7 y2 6 vdd vdd pmos w=2u l=0.18u\nm8 y2 6 gnd gnd nmos w=1u l=0.18u\n"
                                ".ends\nx1 in1 out1 in2 out2 vdd pair\n";
    gFuzzWrite("l.sp", netlist);
    gFuzzWrite("s.sp", netlist);
    gFuzzRun({"l.sp", "s.sp", "-1", "pair", "-2", "pair", "-n", "f", "-p", "pre.txt"});
    return 0;
}
