// Fuzz target: the settings store's file parser. A text it accepts is written back and
// read again, and must give the same text: what the store writes, it reads.
#include "FuzzSupport.h"

#include "util/SettingsStore.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TStoreKey top;
    if (!gStoreParse(gFuzzText(data, size), top))
        return 0;
    const std::string written = gStoreFormat(top);
    TStoreKey again;
    if (!gStoreParse(written, again) || gStoreFormat(again) != written)
        std::abort();
    return 0;
}
