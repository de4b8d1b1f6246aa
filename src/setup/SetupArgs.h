// The engine's argument vector built from a setup record, the option texts of its
// sections, and the lines of a batch file that runs the setup from a command prompt.
//
// The window application runs a setup by building the same command line a user would type
// (TSetup::BuildCommandArgs) and handing it to the run driver in-process; the Export Batch
// File command writes that vector as the last line of a batch file
// (TSetup::WriteBatchLines). The members live in SetupArgs.cpp; this header adds the free
// helpers they share with the setup pages.
#pragma once

#include "setup/Setup.h"

// The value of every model-list option: the list between two slashes, then every blank,
// comma and semicolon turned into '/'; so "nch pch" gives "/nch/pch/" and "a, b" gives
// "/a//b/".
CStringU gFormatModelListOption(const CStringU& list);

// A copy of the text passed through CStringU::Quote: empty text becomes two double quotes,
// text already between quote marks stays, any other text is put between double quotes.
CStringU gQuotedCopy(const CStringU& text);

// The code page the batch file's "chcp" line names for a file of the text-file encoding
// kind: 65001 for the UTF-8 kinds (1 and 4), else the ANSI code page (1252).
unsigned gBatchCodePage(int encoding);
