// The C library heap's settings for a run over millions of records.
#pragma once

// Makes every small block the program frees go back to the heap at once, merged with its
// free neighbours, instead of waiting on a per-size list until a large request sorts them
// all out. A run frees millions of small records (names, parameters, merged devices) and
// then asks for large arrays: waiting lists make each such request walk those records again
// in the order they were freed, scattered across memory. Call once, first thing in main.
void gTuneHeapForLargeModels();
