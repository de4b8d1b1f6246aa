// Marking memory that the program manages itself (record pools, bump areas) as unusable or
// usable again under AddressSanitizer, so that a use of a record given back to its pool is
// reported as a use of freed heap memory would be. Without the sanitizer both do nothing.
#pragma once

#include <cstddef>

// GCC names the sanitizer by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define ZMC_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZMC_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ZMC_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#endif

// Marks [start, start + bytes) unusable: a read or write there is reported.
inline void gPoisonMemory([[maybe_unused]] const void* start, [[maybe_unused]] std::size_t bytes)
{
#if defined(ZMC_ADDRESS_SANITIZER)
    ASAN_POISON_MEMORY_REGION(start, bytes);
#endif
}

// Marks [start, start + bytes) usable again.
inline void gUnpoisonMemory([[maybe_unused]] const void* start, [[maybe_unused]] std::size_t bytes)
{
#if defined(ZMC_ADDRESS_SANITIZER)
    ASAN_UNPOISON_MEMORY_REGION(start, bytes);
#endif
}
