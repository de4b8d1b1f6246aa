// Fuzz target: a netlist of the HSPICE dialect (and a file it may include) read and flattened
// as a run's loader reads them.
#include "FuzzSupport.h"

#include "context/RunState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return gFuzzSpiceNetlist(data, size, kDialectHspice);
}
