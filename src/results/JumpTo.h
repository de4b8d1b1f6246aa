// Where a line of the message list jumps to, and which editor opens a file. A file item (the
// file target with a path) opens that file at its line in the built-in editor; the items of
// the layout and schematic targets are sent to those tools (cross-probing, not here).
#pragma once

#include "context/ListItem.h"
#include "strings/CStringU.h"
#include "ui/DocumentKinds.h"

#include <cstdint>
#include <optional>

// The editor kinds gOpenFileInEditor takes.
enum TEditorKind : int
{
    kEditorByExtension = -1, // chosen by the file's extension
    kEditorLog = 0,          // the log editor
    kEditorSpice = 5,        // the SPICE editor
    kEditorText = 9,         // the plain-text editor (any other value chooses it too)
};

// A file to open in an editor, at a line.
struct TFileJump
{
    CStringU path;     // the file, as the item names it
    int editorKind;    // kEditorText for a Verilog file, else kEditorSpice
    std::int64_t line; // the line to go to; 0 for none
};

// The file jump of an item: the file target with a path that names an existing file
// (neither a folder nor a device); none for any other item (a plain message, a missing
// file, the layout and schematic targets). A negative line counts as none.
std::optional<TFileJump> gFileJumpOf(const CVerifListItemData& item);

// The entry of the line's context menu: "Jump to layout", "Jump to schematic" or "Jump to
// line in file"; none (no menu) for a line without item and for a plain message (the file
// target without a path or with line 0).
std::optional<CStringW> gJumpMenuLabel(const CVerifListItemData* item);

// The document kind whose editor opens the path for the editor kind: by extension for
// kEditorByExtension (the kind File Open chooses, but plain text for a setup file), else
// kEditorLog the log, kEditorSpice the SPICE and any other kind the plain-text editor.
// isLogMadeWritable is set when the log was chosen by the extension: such a log opens for
// editing.
TDocKind gChooseEditorDocKind(const CStringU& path, int editorKind, bool& isLogMadeWritable);

// True when an open document's path names the same file as the path: their canonical forms
// are equal. Letter case counts, as it does for file names on this system.
bool gIsSameEditorPath(const CStringU& documentPath, const CStringU& path);
