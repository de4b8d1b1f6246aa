// Saving the message list to a file: Save As with its proposal and checks, and the writer of
// the lines. The saved file is UTF-8 without byte-order mark, one line per list line, each
// ended by a single "\n", empty lines included. The dialog and the messages go through the
// program's prompt and file-chooser services.
#pragma once

#include "results/ResultList.h"

// The filter of the save dialog: output files, then all files.
CStringU gListSaveFilter();

// Writes the lines to the file, which is created or emptied (and held exclusively while it
// is written). True when every line reached the file. On failure a message box names the
// file and the cause; a file whose writing failed part of the way is left as far as it got.
bool gWriteResultLines(const TResultList& list, const CStringU& path);

// Save As of the list, with the name it saved to last, which the window keeps for the
// whole process.
class TResultListSaver
{
public:
    // Saves the lines. The proposed name is the run's output file (its real path): when it
    // is the name this saver wrote last, the lines are written there at once; otherwise the
    // save dialog opens on it (the dialog asks before an existing file is replaced). A
    // chosen name with '#', '%' or ';' is refused, an empty one too. True when the lines
    // were written; the name is then remembered.
    bool SaveAs(const TResultList& list, const CStringU& proposed);
    // The name the lines were last written to; empty before the first save.
    const CStringU& GetLastSavedName() const { return m_lastSavedName; }

private:
    CStringU m_lastSavedName; // the last name written to
};
