// The window application's side of crash recovery (app/CrashRecovery.h): it keeps the
// copies of the modified documents that a crash would write current, and at start-up offers
// the documents a previous crash left.
//
// A setup is staged with what its pages show, the visible page's edits that are not yet
// stored in the record included (as leaving the page would store them, without its checks);
// an editor document with its text as the editor holds it. Staging follows the user: every
// change (typing, a click, a command) has the changed documents staged again when the
// application is next idle. Only a staging that took long (a very large text) waits a
// while before the next one, so that typing stays fast.
#pragma once

#include "app/CrashRecovery.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <chrono>
#include <map>
#include <set>

class wxDocManager;
class wxDocument;

class TRecoveryStager : public wxEventFilter
{
public:
    // Installs the crash handlers and starts following the user's changes.
    explicit TRecoveryStager(wxDocManager* manager);
    // Stops staging and removes the handlers and the staged copies (a normal exit).
    ~TRecoveryStager() override;
    TRecoveryStager(const TRecoveryStager&) = delete;
    TRecoveryStager& operator=(const TRecoveryStager&) = delete;

    // Notes the events that may change a document.
    int FilterEvent(wxEvent& event) override;

    // Stages the documents that changed since they were staged last; nothing while the setup
    // database is reading or writing a file (a question it asks runs an event loop).
    void StageNow();
    // True while a change waits to be staged.
    bool IsStagingPending() const;

private:
    // A document as it was staged last.
    struct TStaged
    {
        bool wasModified = false;   // the document's modified mark then
        TRecoveryDocument document; // what a crash writes for it
    };

    void OnIdle(wxIdleEvent& event);
    // True when a document's modified mark differs from the one it was staged with, or a
    // staged document is gone.
    bool HasModifiedSetChanged() const;

    wxDocManager* m_manager;
    bool m_isInstalled = false;
    bool m_isStopped = false;                 // the temporary folder refused a setup
    bool m_areSetupsChanged = true;           // an event that may change a setup came
    std::set<const wxObject*> m_changedTexts; // editor controls whose text changed
    std::map<const wxDocument*, TStaged> m_staged;
    std::chrono::steady_clock::time_point m_notBefore; // the next staging, after a long one
    wxTimer m_delay;                                   // brings that staging about
};

// When a previous crash left a recovery folder, asks whether to open its documents. Yes
// opens each: a setup with the values it had, marked modified and named by its own file (its
// first Save asks as Save As does before that file is replaced); an editor document as its
// own file with the recovered text as a change that Undo takes back. The folder is removed
// afterwards, and on No; it stays only when a document could not be opened.
void gOfferRecoveredDocuments(wxDocManager* manager);
