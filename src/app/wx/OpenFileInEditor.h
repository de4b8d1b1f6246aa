// Opening a file in one of the built-in editors at a line (the jump of a result line's item
// reaches it through the application services, ui/wx/AppServices.h). An editor document already showing the
// file (by canonical path, in any editor) is brought forward instead of opening the file a second time, so a
// jump never splits a netlist between two documents whose edits would overwrite each other.
#pragma once

#include "results/JumpTo.h"
#include "strings/CStringU.h"

#include <cstdint>

// Opens the path in the editor of the editor kind (results/JumpTo.h) and moves the caret to
// the line (counted from 1; 0 for none), scrolled into view. A file that cannot be opened is
// reported by the document's own open.
void gOpenFileInEditor(const CStringU& path, int editorKind, std::int64_t line);
