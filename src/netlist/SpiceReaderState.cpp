// The reader's state and its two resets. See SpiceReaderState.h.
#include "netlist/SpiceReaderState.h"

#include "context/Memory.h"
#include "netlist/SpiceInput.h"

TSpiceReaderState gSpiceReader;

namespace
{

// What the state holds outside itself: the streams and byte sources of the include files
// on the input stack (their records live in the record pool, so they go first) and the
// reader pool, which holds the subcircuits, element lines, models and names.
void gReleaseOutsideResources()
{
    gSpiceCloseAllInputs();
    gSpcMemFreeAll();
}

} // namespace

void gSpiceForgetNetlist()
{
    gReleaseOutsideResources();
    gSpiceReader.netlist = TSpiceNetlistState{};
}

void gSpiceResetReaderState()
{
    gReleaseOutsideResources();
    gSpiceReader = TSpiceReaderState{};
}
