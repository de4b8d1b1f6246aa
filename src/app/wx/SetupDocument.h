// The setup document of the window application: a toolkit document around one
// TSetupDocument (app/SetupDocument.h), which owns the setup record for the document's
// whole life and loads and saves it through the setup database. The document's view is the
// setup view with the setup pages (app/wx/SetupView.h).
//
// Saving brings the active page's edits and the pages into the record first; a page that
// refuses stops the save. Save As chooses the file and the version written (the program's,
// 10.x or 9.x by the filter chosen), refuses names with characters that break a command line,
// and asks before an existing file is replaced. A setup that is being run is not closed: the
// user is asked whether to stop the run instead.
#pragma once

#include "app/SetupDocument.h"
#include "app/wx/ZmcDocument.h"

class CZMCView;

class CZMCDoc : public TZmcDocument
{
public:
    CZMCDoc() = default;
    ~CZMCDoc() override = default;

    // The document's setup record; never null.
    TSetup& Setup() { return m_setup.Setup(); }
    const TSetup& Setup() const { return m_setup.Setup(); }

    // A new setup: the record's default values, shown on the pages; no path.
    bool OnNewDocument() override;
    // Saves under the document's name with the program's version.
    bool OnSaveDocument(const wxString& file) override;
    // The Save As dialog and its checks, then the save with the version chosen.
    bool SaveAs() override;
    // Saves under the document's name; a recovered setup asks first as Save As asks about a
    // chosen file (see OpenRecovered).
    bool Save() override;
    // Before the document closes: refused while its setup runs (after asking whether to stop
    // the run); the active page's pending edit committed; then the usual question when the
    // document is modified. A document whose setup could not be loaded closes at once: it
    // holds nothing of the user's, and its file is left as it is.
    bool OnSaveModified() override;
    // The document closes: its active page is not committed again.
    bool OnCloseDocument() override;
    // The modified mark, kept in the setup document as well.
    void Modify(bool isModified) override;

    // Brings the pages into the record and writes it to path with the version; on success
    // the document takes the path and is no longer modified. False when a page refused or
    // the file could not be written (the user has been told).
    bool SaveSetup(const CStringU& path, double version);

    // Takes a setup that crash recovery saved at file: the document shows its values, is
    // modified and is named by originalPath, the setup's own file (untitled when empty).
    // Until it is saved, Save asks about that file as Save As asks about a chosen one, so
    // that a file changed since the crash is not replaced unasked. False when the file could
    // not be loaded (the user has been told).
    bool OpenRecovered(const CStringU& file, const CStringU& originalPath);

    // The setup view showing this document, or null.
    CZMCView* SetupView() const;

protected:
    // Loads the record from the setup file and shows it on the pages.
    bool DoOpenDocument(const wxString& file) override;
    bool DoSaveDocument(const wxString& file) override;
    CStringU DefaultExtension() const override;
    CStringU SaveFilter() const override;
    // The setup database reports its own errors.
    bool ReportsOwnSaveErrors() const override { return true; }

private:
    TSetupDocument m_setup;
    bool m_isClosed = false;     // OnCloseDocument ran: the document is on its way out
    bool m_isRecovered = false;  // taken from crash recovery and not saved since
    bool m_isLoadFailed = false; // its setup file could not be loaded: it is being discarded

    wxDECLARE_DYNAMIC_CLASS(CZMCDoc);
};

// The class of the setup template's view.
wxClassInfo* gSetupViewClass();
