// The engine configuration report: what a run is about to do (both netlists with their
// dialects and cells, terminal conventions, reductions, parasitic limits, model lists and
// parameter-comparison thresholds), written into the run log after the command line is
// parsed and, as SPICE comments, at the head of every flattened netlist. Also the small
// text operations that line up label and value columns in the reports.
//
// Reads gRunFiles and gEngineOptions and changes nothing. Each line is one padded label
// and one value; a label is never read as a format.
#pragma once

#include "strings/CStringU.h"

#include <cstdio>

// The display column the log form pads its labels to, and the comment form's.
inline constexpr int kConfigLogColumn = 65;
inline constexpr int kConfigCommentColumn = 68;

// The log form: an empty line, "Engine configuration report:", one line per configuration
// item, the threshold lines, an empty line; each a run-log line (mask 2, flushed).
void gReportEngineConfiguration();

// The comment form into an open file: "\n", "* Engine configuration report:\n", the same
// items as "* " comment lines, the threshold comment lines, "\n". A null file writes nothing.
void gWriteEngineConfigurationComments(std::FILE* file);

// One line per parameter group whose comparison is on: "Parameter comparison threshold for
// ..." and its tolerance in percent ("%g%%"); log form and comment form (null file: nothing).
void gLogComparisonThresholds();
void gWriteComparisonThresholds(std::FILE* file);

// The display columns of the text: one per character (code point of UTF-8 text, byte of
// plain text), one more for each character of the East Asian wide ranges (CJK symbols and
// punctuation, kana, CJK ideographs, Hangul syllables, fullwidth forms). A character above
// U+FFFF counts two columns, whether held as two surrogates or as one 4-byte sequence.
int gGetDisplayWidth(const CStringU& text);

// The label, then the fill character up to the display column (none when the label is as
// wide or wider), then the value text.
CStringU gPadLabelToColumn(const CStringW& label, int column, const CStringU& value, char16_t fill);

// The name of a netlist dialect: 0 "Ferrox", 1 "HSPICE", 2 "PSpice", 3 "CDL", 4 "Verilog",
// any other value "unknown".
CStringU gGetNetlistFormatName(int dialect);
