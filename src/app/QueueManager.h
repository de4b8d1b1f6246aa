// The rules of the queue manager ("Verification Queue" dialog) without the toolkit: its rows,
// the selection and the enable rules of Remove, Up and Down, and what each command does to
// the rows, the settings store and queue list files. The dialog class shows the rows, keeps
// its list's selection in step with Select, and calls one operation per button or key.
//
// What persists when: every edit (Add, Remove, Up, Down) writes the list to the store at
// once; OK and Run write it again (the list is always marked changed when the dialog
// opens); Save writes a list file and leaves the store alone; Load replaces the rows only,
// so Cancel after Load leaves the stored list as it was. Each write is merged with what
// other instances stored meanwhile (app/QueueStore.h), and the rows are read back from the
// store after an edit, so they show the list as stored.
//
// An entry that cannot be read from the store is shown as such, and kept as it is stored
// until the user removes it; a queue list file cannot hold it (it has no path).
#pragma once

#include "app/QueueStore.h"
#include "strings/CStringU.h"

// The keys the dialog hands to OnKey before its own handling.
enum TQueueManagerKey : int
{
    kQueueKeyOther = 0,
    kQueueKeyO = 1,      // the letter O (with Ctrl: Add)
    kQueueKeyUp = 2,     // Up arrow or keypad 8
    kQueueKeyDown = 3,   // Down arrow or keypad 2
    kQueueKeyDelete = 4, // Delete
};

// What a key does in the dialog.
enum TQueueManagerCommand : int
{
    kQueueCommandNone = 0, // the dialog handles the key itself (an arrow moves the selection)
    kQueueCommandAdd = 1,
    kQueueCommandUp = 2,
    kQueueCommandDown = 3,
    kQueueCommandRemove = 4,
};

// The text of the dialog's "Verification file" column for an entry.
CStringW gQueueRowText(const TQueueEntry& entry);
// The warning after a list file was saved without count unreadable entries.
CStringU gQueueListLeftOutText(int count);

class TQueueManager
{
public:
    // ---- opening and the rows ----
    // Loads the stored list into the rows, marks the list changed and selects row 0.
    void Open();
    const TQueueList& Rows() const { return m_rows; }
    // The selected row, -1 for none.
    int Selection() const { return m_selection; }
    // The list's selection changed to row (-1 or a row out of range: none); sets the three
    // enable flags: Remove when there are rows, Up when row is not the first, Down when it is
    // not the last.
    void Select(int row);
    bool IsRemoveEnabled() const { return m_isRemoveEnabled; }
    bool IsUpEnabled() const { return m_isUpEnabled; }
    bool IsDownEnabled() const { return m_isDownEnabled; }
    // OK and Run write the list to the store.
    bool IsChanged() const { return m_isChanged; }

    // ---- the commands; each returns false when a store write failed (the rows then show
    // the list stored now), else true ----
    // Up (Down): when enabled, the selected row moves up (down) and stays selected. The list
    // is written in every case.
    bool MoveUp();
    bool MoveDown();
    // When enabled, the selected row is removed and the row before it (the first row when
    // it was the first) is selected.
    bool Remove();
    // Add with the file chosen in the dialog (empty: the dialog was cancelled). The chosen
    // name's extension becomes "vdb" unless it is "vdb" in some letter case already; when
    // that file can be read it is appended as the last row, selected and written; otherwise
    // errorText receives the file's path and the system's text for the failure and nothing
    // is added. The list is marked changed in every case. added tells whether a row was
    // added.
    bool AddFile(const CStringU& chosen, bool& added, CStringU& errorText);
    // OK and Run: writes the list when it is marked changed.
    bool Accept();

    // ---- list files; the store is not touched ----
    // Writes the rows to the list file (a name without extension gets ".zmc_queue"). False
    // with the file's path and the system's error text when the file cannot be written. leftOut receives the
    // number of unreadable entries, which a list file cannot hold.
    bool SaveList(const CStringU& path, int& leftOut, CStringU& errorText);
    // Replaces the rows by the list file's entries and selects row 0. False with the file's
    // path and the system's error text when the file cannot be read; the rows stay.
    bool LoadList(const CStringU& path, CStringU& errorText);

    // The command a key runs (Ctrl+O Add; Up, Down, Delete when their command is enabled).
    TQueueManagerCommand OnKey(TQueueManagerKey key, bool isCtrlDown) const;

private:
    // Writes the rows (merged with the store's changes since m_base), reads them back and
    // selects row.
    bool Write(int row);

    TQueueList m_rows;        // the dialog's rows
    TQueueList m_base;        // the list as stored when last read or written here
    int m_selection = -1;     // selected row, -1 for none
    bool m_isChanged = false; // OK and Run write the list
    bool m_isRemoveEnabled = false;
    bool m_isUpEnabled = false;
    bool m_isDownEnabled = false;
};
