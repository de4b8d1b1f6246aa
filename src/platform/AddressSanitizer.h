// Marking memory that the program manages itself (record pools, bump areas) as unusable or
// usable again under AddressSanitizer, so that a use of a record given back to its pool is
// reported as a use of freed heap memory would be. Without the sanitizer both do nothing.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

// Marks [start, start + bytes) unusable: a read or write there is reported.
inline void gPoisonMemory([[maybe_unused]] const void* start, [[maybe_unused]] std::size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(start, bytes);
#endif
}

// Marks [start, start + bytes) usable again.
inline void gUnpoisonMemory([[maybe_unused]] const void* start, [[maybe_unused]] std::size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(start, bytes);
#endif
}
