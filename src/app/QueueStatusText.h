// The texts of the "Queue Status" window without the toolkit: one line per queued setup
// ("<number>: <path>") beside one line of result per setup, and the widths in characters
// the two columns need. The window shows Names() and Results() in its two columns and sizes
// them by NameColumns() and ResultColumns(), growing by one line height per entry.
//
// Column widths start at 20 characters whenever a queue is set, and only grow while it runs:
// the names column to the widest "<number>: <path>" line, the results column to the widest
// result text shown.
#pragma once

#include "app/QueueItem.h"
#include "strings/CStringU.h"

#include <vector>

// The smallest width of either column, in characters.
inline constexpr int kQueueColumnMinWidth = 20;

// The window title while a queue runs and after it has run: "ZMC" and the translated suffix.
CStringW gQueueRunningTitle();
CStringW gQueueCompletedTitle();

class TQueueStatusText
{
public:
    // Takes the queue's entries: the names, a first result line per entry ("Pending" or, for
    // status 0, "Error State"), both widths back to 20.
    void SetQueue(const TQueueItem& head);
    // Rebuilds the results from the entries' statuses (a status outside 0 to 11 gives no line)
    // and widens the columns to the names seen since the last update and to the widest result,
    // as its line reads in the interface language.
    void Update(const TQueueItem& head);
    // Makes each result line again from its status, in the interface language of the moment
    // (after a change of it).
    void RenderResultsAgain();

    const CStringU& Names() const { return m_names; }
    const CStringU& Results() const { return m_results; }
    int NameColumns() const { return m_nameColumns; }
    int ResultColumns() const { return m_resultColumns; }
    int Lines() const { return m_lines; }

private:
    CStringU m_names;                           // one "<number>: <path>\n" per entry
    CStringU m_results;                         // one result line per entry
    std::vector<const char16_t*> m_resultTexts; // the translatable text of each result line
    int m_nameWidth = 0;                        // widest name line since the last update
    int m_nameColumns = kQueueColumnMinWidth;   // width of the names column
    int m_resultColumns = kQueueColumnMinWidth; // width of the results column
    int m_lines = 0;                            // number of entries
};
