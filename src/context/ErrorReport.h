// How a run's warnings and fatal errors are written: the engine's output services.
//
// TEngineOutput is the process's default TOutputServices (context/OutputServices.h): its
// lines go through the output router (context/OutputRouter.h), and it adds what makes a
// warning or an error: the prefixes ("Warning: ", the ErrorKind prefixes) with the file name
// and "(%d) " line, nine blanks before every further line, blue for warnings and red for
// errors, the jump-to item of each line, the counters gWarningCount and gErrorCount, the
// window's Result and Note fields, and the run's status. A fatal error ends by
// throwing std::runtime_error(kFatalErrorText), which only the run driver catches.
//
// Each call writes its lines once; the only other cost is one file-system look-up for the
// jump-to item of an error that names a file.
#pragma once

#include "context/ListItem.h"
#include "context/OutputServices.h"
#include "strings/CStringU.h"

class TEngineOutput : public TOutputServices
{
public:
    // The output router (gRouteOutput), without and with a list item.
    void OutputMessage(int mask, bool flush, const CStringU& text) override;
    void OutputMessageItem(int mask, bool flush, const CStringU& text, TListItemPtr item) override;
    // A warning, possibly of several lines: the first line is "Warning: ", the position (the
    // file name and "(%d) " with the line, when the file name is not empty) and the first
    // piece; every further piece is preceded by nine blanks; an empty last piece (a text
    // ending with a line feed) writes no line. Each line is blue, run log, flushed, with an
    // item from gMakeFileListItem(file, line). Counts one warning, even for an empty text.
    void WarningAt(const CStringU& file, int line, const CStringU& text) override;
    // A fatal error of ErrorKind kind. The run's status (gRunStatus) becomes kind. A one-line
    // text with a file name is one red line "prefix, position, blank, text" carrying a jump
    // to the file, and the Result field shows the prefix with the position. Otherwise the
    // prefix (and position) begins the first line, the first piece also fills the Note field,
    // further pieces are indented by nine blanks, and an empty line follows; the Result
    // field shows the prefix. Counts one error and throws std::runtime_error(kFatalErrorText).
    [[noreturn]] void ReportError(const CStringU& file, int line, int kind, const CStringU& text) override;
};

// The engine's output services, the process default.
TEngineOutput& gEngineOutput();

// A warning of (normally) three lines, an element pair of the two netlists: "Warning: " and
// the first piece with no item, then nine blanks and each further piece; the second line
// carries first, the third carries second. Pieces are the text's non-empty runs between line
// feeds. Lines beyond the third carry no item, and an item without its line is released.
// Each line is blue, run log, flushed, through the current output services. Counts one
// warning.
void gWarningWithItems(const CStringU& text, TListItemPtr first, TListItemPtr second);

// The jump-to item of a warning line: a file target at the line. Its file is the layout
// netlist's resolved path when the name equals the layout netlist's path as written
// (case-insensitively), the schematic netlist's resolved path when it equals the schematic
// path or is empty, and otherwise the name itself.
TListItemPtr gMakeFileListItem(const CStringU& file, int line);
