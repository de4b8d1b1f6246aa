// Fuzz target: a structural Verilog netlist (top module "top", cell definitions from the -e
// file) compared with a small fixed Verilog netlist through the program's command-line path.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gFuzzInit();
    gFuzzWrite("net.v", gFuzzText(data, size));
    gFuzzWrite("ref.v", "module top (input a, output y);\n  wire n;\n  INV i0 (.A(a), .Y(n));\n"
                        "  INV i1 (n, y);\nendmodule\n");
    gFuzzWrite("cells.def", "|| d XINV A Y ;\n|| d XNAND2 A B Y ;\n|| d XXOR2 A B Y ;\n");
    gFuzzRun({"-vvSPICE", "net.v", "ref.v", "-1", "top", "-2", "top", "-e", "cells.def"});
    return 0;
}
