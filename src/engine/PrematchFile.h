// The prematch file (-p): pairs of layout and schematic elements or nodes that the user
// knows to correspond, such as supplies, ports and named nets. Each line names one pair;
// every pair that can be used is forced into a matched class before the iteration
// (engine/PrematchPairs.h), which gives refinement fixed points that symmetry would hide.
//
// Line rules: a line whose first byte is '#' is a comment; tokens are separated by runs of
// the bytes 0x01 to 0x1F, blank, '=' and ','; the first token is the layout name, the
// second the schematic name, further tokens are ignored; a line with one token pairs that
// name with itself; a line without tokens is skipped. A line is read whole, however long it
// is, and ends at its line feed (a zero byte ends its text early).
//
// Costs: one pass over the file's bytes; each pair costs a few hashed name lookups and the
// forcing of one pair. Nothing in the file is fatal: an unusable line is warned about and
// reading goes on.
#pragma once

#include "context/RunState.h"

#include <string>
#include <string_view>

// Texts of the prematch reader.
inline constexpr const char16_t* kTextUtf16Prematch =
    u"__$$Translatable$$_%s is UTF-16 text; prematch files are read as ASCII or UTF-8";
inline constexpr char16_t kPrematchHeadingText[] =
    u"__$$Translatable$$_Processing file %s of matched elements/nodes";
inline constexpr char16_t kPrematchProcessingText[] = u"__$$Translatable$$_Processing...";
inline constexpr char16_t kPrematchDoneText[] = u"__$$Translatable$$_Prematching done";

// The two names of one prematch line.
struct TPrematchNames
{
    std::string_view layout;    // the first token
    std::string_view schematic; // the second token, or the first again when the line has one
};

// The names of one line (without its line feed); false for a comment or a line without
// tokens. The views point into the line.
bool gSplitPrematchLine(std::string_view line, TPrematchNames& names);

// A node name as the netlists may have filed it: "GND", "GND!" and "GROUND" (any case)
// become "GROUND"; a name whose first byte is a digit is read as an engineering number
// (scale suffixes allowed, what follows ignored) and becomes that number truncated toward
// zero, written as a decimal integer, or "GROUND" when that is 0 ("01" is "1", "2k" is
// "2000", "0" is "GROUND"); a number beyond 32 bits, and every other name, stays as it is.
std::string gNormalizeNodeName(std::string_view name);

// Reads the whole prematch file, open for reading in the run file (its path as written on
// the command line names it in the heading), and forces every pair that can be used: the
// heading "Processing file %s of matched elements/nodes", the window's prematch status
// "Processing..." and at the end "Prematching done" (not in a command-line run), one warning
// per unusable line. Does not close the file; a run file without a stream reads nothing.
// The element and node name tables of both sides must still exist.
//
// This is also the entry of a fuzz target: with a prepared model (classes of both sides and
// their name tables), a file opened on the input (fmemopen) in a run file is all it needs.
void gReadPrematchFile(const RunFileRec& prematch);
