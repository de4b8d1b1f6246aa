// Asking the processor for memory ahead of its use: ZMC_PREFETCH(address) starts loading the
// cache line that holds address for reading, ZMC_PREFETCH(address, 1) for writing. It never
// faults, whatever the address (null included), and changes nothing the program sees; the
// walks over records scattered in memory use it so that the waits for several records
// overlap. Compilers without the builtin get a macro that does nothing.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define ZMC_PREFETCH(...) __builtin_prefetch(__VA_ARGS__)
#else
#define ZMC_PREFETCH(...) ((void)0)
#endif
