// Fuzz target: the setup database's reader on one .vdb file (KRF segments), as the window
// application loads a setup.
#include "FuzzSupport.h"

#include "setup/Setup.h"
#include "setup/VdbDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gFuzzInit();
    gFuzzWrite("setup.vdb", gFuzzText(data, size));
    TSetup setup;
    gVdbTransfer(CStringU((gFuzzFolder() / "setup.vdb").c_str()), &setup, false, kVdbProgramVersion);
    return 0;
}
