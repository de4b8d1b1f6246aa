// The matching-results file (-l): which layout node or element corresponds to which
// schematic one. Each block lists the perfectly matched node classes as name pairs, layout
// first, then the other node classes with their members per side, then the same for the
// element classes. The run writes the first block after the first iteration and
// classification (pass 1, with the file's header) and, after accepted trial matching, a
// second block into the same file (pass 2).
//
// Reads the class lists in list order and the two netlist run files' paths; writes only to
// the open matching-results run file, and nothing when it is not open. Names and paths are
// written as text, never read as formats. One walk over all classes and members per block.
#pragma once

#include <cstdio>
#include <ctime>

// Writes one block: pass 1 with the header line and the first-round title, setting the
// window's status of the file to "Writing..."; pass 2 with the title of the second round,
// setting that status to "Done" at the end. Write errors are ignored.
void gWriteMatchingResults(int pass);

// The body lines of one kind (kElementClasses or kNodeClasses) into the file: without
// others one "%-30s  <==>  %-30s" line per perfectly matched class, the layout member's name
// first; with others, for each other class that has members, its layout members' names and
// then its schematic members' names, the latter behind a TAB.
void gWriteMatchedPairs(int kind, bool others, std::FILE* file);

// The local time of the header line; tests replace it. Null restores the calendar clock.
using TMatchingResultsClock = std::time_t (*)();
TMatchingResultsClock gSetMatchingResultsClock(TMatchingResultsClock clock);

// A date and time as the C library's "%x %X" writes them in the "C" locale:
// "MM/DD/YY HH:MM:SS", whatever the process locale.
void gFormatListingTime(const std::tm& time, char* buffer, std::size_t size);
