// The C library heap's settings for a run over millions of records.
#pragma once

#include <string>
#include <string_view>

// Makes every small block the program frees go back to the heap at once, merged with its
// free neighbours, instead of waiting on a per-size list until a large request sorts them
// all out. A run frees millions of small records (names, parameters, merged devices) and
// then asks for large arrays: waiting lists make each such request walk those records again
// in the order they were freed, scattered across memory. Call once, first thing in main.
void gTuneHeapForLargeModels();

// Starts the program again in its own process (the same arguments, environment and open
// files) with the C library's heap on transparent huge pages, when the system gives them
// only to memory that asks for them. A run walks gigabytes of records in no useful order,
// and with 4 KB pages nearly every step misses the processor's page cache; with 2 MB pages
// a run of a million devices takes about a third less time. The C library reads this
// setting only when a program starts, from the environment. The start again costs what a
// start costs (the program and its runtime libraries loaded and bound again) and the huge pages
// must be found and cleared, so it is for large runs only: the caller decides. Returns when
// there is nothing to do (the system's mode, the tunables already given, a C library
// without the setting, a run under Valgrind, the program already started again, whose
// environment it gives back as gRestoreOwnTunables does) and when the start fails. Call
// first thing in main, before any thread exists.
void gRestartWithHugePageHeap(char** argv);

// In the program started again by gRestartWithHugePageHeap: puts the caller's own
// GLIBC_TUNABLES back (or removes it when the caller had none), so that no program this
// one starts inherits the heap setting, and returns true; also true on later calls. In any
// other start changes nothing and returns false. Call first thing in main, before any
// thread exists.
bool gRestoreOwnTunables();

// The C library tunables for a heap on huge pages, from those already set (null when none)
// and the system's huge-page mode (the text of its "enabled" setting, the mode in
// brackets); empty when nothing is to change: the mode is not "madvise" (huge pages for
// all memory, or for none), or the tunables set the heap's huge pages already, either way.
std::string gHugePageTunables(const char* current, std::string_view systemMode);
