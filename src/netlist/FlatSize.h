// The flat size of a top circuit before the flattener's walk, as far as it is known then:
// the least count of elements and instances, the terminals, the nodes and the bytes of their
// names. A call's multiplicity counts its copies when it evaluates to a number in the scope
// the walk evaluates it in (a constant, a .PARAM, a default or a value passed down the
// calls); one that does not evaluate there counts no copy. Each subcircuit is sized once for
// every set of values its multiplicities see, callees before callers. A top circuit beyond
// the count's limit, or one whose flat netlist needs more memory than the process can still
// be given, is refused with a flatten error before the walk makes a record of it, so that a
// small file whose hierarchy doubles at every level ends with a message at once. What the
// count cannot know the walk weighs as it makes it (netlist/Flatten.h).
#pragma once

#include "netlist/FlatNames.h"
#include "netlist/SpiceRecords.h"

#include <cstdint>
#include <string>

// What a parameter text evaluates to when its value depends on the text alone: the
// evaluator has no state of its own, so a text whose evaluation succeeds without asking
// for any name ("1.26e-06", "0.42u", "2*3") has the same value in every scope. Every
// device line of a large netlist carries a few such texts, mostly the same ones.
struct TTextValue
{
    bool isConstant; // the value depends on the text alone
    double value;
};

// The value of a parameter text, and whether it depends on the text alone; evaluated once
// per text (a bounded cache), so that the many device lines that carry the same constant
// texts evaluate each once.
const TTextValue& gTextValue(const char* text);

// What a run takes for each record of a side's flat netlist, in bytes, once it is made (the
// names' bytes come on top, each byte once). See FlatSize.cpp for how they were measured.
inline constexpr double kFlatElementBytes = 180;
inline constexpr double kFlatNodeBytes = 180;
inline constexpr double kFlatTerminalBytes = 8;
// A flat netlist that needs less than this is made without asking the system for its memory.
inline constexpr double kLeastFlatBytesWorthAsking = 16.0 * (1 << 20);

// The memory the process can still be given for a flat netlist, in bytes: what the system
// gives it (gGetMemoryAvailableToProcess) and what its heap holds free.
double gFlatMemoryAvailable();

// The least need in bytes that kTextFlatNetlistBeyondMemory gives as more than the available
// bytes (a size is shown to its MB, or from 1 GB on to a tenth of a GB): less reads as no
// more than the memory there is.
double gFlatMemoryShownAbove(double available);

// Ends the run with the flatten error kTextFlatNetlistTooLarge at the line: the flat netlist
// passes limit there. The line is named by its flat name within the instance path path
// (gInstancePath's form, each component ending in '/').
[[noreturn]] void gReportFlatNetlistTooLarge(const SpiceElementRec* line, const std::string& path,
                                             std::int64_t limit);

// Ends the run with the flatten error kTextFlatNetlistBeyondMemory: about elements flat
// elements need at least need bytes, more than the available bytes.
[[noreturn]] void gReportFlatNetlistBeyondMemory(double elements, double need, double available);

// Refuses the top circuit, with a flatten error at the line at which the walk's count would
// pass limit (elements and instances), or with the memory it would need; expanded tells which
// calls the walk descends into. Returns the memory available (gFlatMemoryAvailable) when it
// asked for it, else a negative number. The links the walk sets while it expands an instance
// (a subcircuit's caller and current call) are set the same way while the sizes are found,
// and are as they were afterwards.
double gRefuseOversizedFlatNetlist(SubcktRec* top, TExpandedSubcktFn expanded, std::int64_t limit);
