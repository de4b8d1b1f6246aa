// The model of the verification window: the texts of its fields (the six file rows, their
// six status columns, Result and Note), the positions of its two progress bars, its message
// list, the automatic-update flag, and the window's own copy of the files section of the
// run it shows. The window's controls are set from this model; the engine reaches it
// through the window services (VerificationUi.h).
//
// The copy of the files section is what jump-to and Save As read: it stays valid when the
// setup it came from is closed or freed (a queue run's setup, a closed document).
#pragma once

#include "context/EngineUi.h"
#include "results/ResultList.h"
#include "setup/Setup.h"
#include "ui/VerificationWindow.h"

#include <array>
#include <memory>

// Control ids of the file rows (the status columns, Result and Note are VerificationField).
enum TVerificationRow : int
{
    kFieldLayoutRow = 1006,          // layout netlist
    kFieldSchematicRow = 1007,       // schematic netlist
    kFieldElementDefsRow = 1008,     // element description file
    kFieldPrematchRow = 1009,        // prematch file
    kFieldOutputRow = 1011,          // output file
    kFieldMatchingResultsRow = 1013, // node and element list
};

// What writing a field asks of the window.
enum TFieldEffect : int
{
    kFieldIgnored = 0, // no such field: nothing changed
    kFieldStored = 1,  // stored; shown at the next refresh
    kFieldRefresh = 2, // stored; every control is set from its field
    kFieldRepaint = 3, // stored; the form is repainted at once, then every control set
};

// The largest position of the current-process bar.
inline constexpr int kCurrentProgressEnd = 100;

class TVerificationModel
{
public:
    // The fields of a new window: "-" in the rows, empty statuses, Result "Ready", empty
    // Note; both bars at 0; automatic update on.
    TVerificationModel();
    TVerificationModel(const TVerificationModel&) = delete;
    TVerificationModel& operator=(const TVerificationModel&) = delete;

    // ---- fields ----
    // Stores the text in the field of the control and says what the window must do: the
    // rows are stored only; the layout and schematic status columns are repainted at once
    // (a netlist read is still going on); the other status columns, Result and Note refresh
    // the controls. Result and Note keep the first line of the text only. Any other control
    // id changes nothing.
    TFieldEffect SetField(int controlId, const TUiText& text);
    // The text of the field as made when it was set or last made again; empty for a control
    // id without one.
    const CStringW& GetField(int controlId) const;
    // Makes every field and every line of the list that is the window's own text (as opposed
    // to a line of the run) again, in the interface language of the moment.
    void RenderAgain();

    // ---- bars ----
    int GetOverallPosition() const { return m_overallPosition; }
    int GetCurrentPosition() const { return m_currentPosition; }
    // Sets a bar, clamped to its range (0..kOverallProgressEnd, 0..kCurrentProgressEnd).
    void SetOverallPosition(int position);
    void SetCurrentPosition(int percent);

    // ---- the run ----
    // The start of a run in this window: Result "Process Running", Note and the statuses
    // emptied. With a files section: the window copies it, the rows show its paths (the
    // prematch, element description and node and element list rows only when enabled, "-"
    // otherwise), the list is emptied (with every item) and both bars go to 0. Without one,
    // the rows, the list, the bars and the copy of the last run's files stay.
    void StartRun(const TSetupFiles* files);
    // Appends a line of the run to the list (TResultList::AddItem) and returns its index;
    // the first red line since the run started is kept as the run's error.
    std::size_t AddRunLine(const CStringW& text, TListItemPtr item);
    // The run just started does not start: the reason's lines are appended in red, the
    // first one after the prefix "Error: ", and Result shows that prefix and the reason on
    // one line. Without a reason (the user declined a question) Result and one line say
    // that the run did not start. Those lines and Result are the window's own texts.
    void RefuseRun(const TUiText& reason);
    // The run has ended with the outcome. One that an error stopped shows its first red line
    // (the error that stopped it, with its text) in Result; in one stopped by an error or a
    // cancel, the status of a file the run was still reading ("Parsing...", "Flattening...")
    // says "Stopped".
    void EndRun(const TRunOutcome& outcome);
    // Takes a copy of the files section of the run shown, so that its lines jump with its own
    // files; StartRun does it.
    void SetRunSetupFiles(const TSetupFiles& files);
    // The window's copy of the files section of the last run; null before the first.
    const TSetupFiles* GetRunSetupFiles() const { return m_runFiles.get(); }
    // The layout netlist of the last run, resolved against its setup folder: what a layout
    // line's jump locates its device in. Empty before the first run or when the run names
    // none.
    CStringU GetLayoutNetlistPath() const;
    // The name Save As proposes: the run's output file resolved against its setup folder;
    // empty before the first run or when the setup names no output file.
    CStringU GetProposedSaveName() const;

    // ---- list ----
    TResultList& GetList() { return m_list; }
    const TResultList& GetList() const { return m_list; }

private:
    static constexpr std::size_t kFieldCount = 14;

    // Sets the field at the slot from what makes it.
    void SetSlot(std::size_t slot, const TUiText& text);

    std::array<TUiText, kFieldCount> m_sources; // what makes each field, by the order of the field table
    std::array<CStringW, kFieldCount> m_fields; // each field as last made
    int m_overallPosition = 0;                  // overall-process bar
    int m_currentPosition = 0;                  // current-process bar
    TResultList m_list;                         // the message list
    CStringW m_runError;                        // the first red line of the run shown
    std::unique_ptr<TSetupFiles> m_runFiles;    // copy of the last run's files section
};
