// Fuzz target: the element definitions file (-e), read before a netlist whose devices it may
// define (a MOSFET model, a resistor, a bipolar transistor, a subcircuit device).
#include "FuzzSupport.h"

#include "context/RunState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gFuzzInit();
    gFuzzWrite("defs.elm", gFuzzText(data, size));
    gFuzzWrite("net.sp", "* netlist\nm1 d g s b nch\nm2 d g s b nch\nr1 d s 1k\nq1 c b e s npn\n"
                         "x1 d s cell\nx2 s d cell\n");
    gFuzzLoadNetlist("net.sp", kDialectHspice, "defs.elm");
    return 0;
}
