// The base of the window application's documents: a toolkit document that knows its kind
// (ui/DocumentKinds.h) and asks through the prompt services, never through the toolkit's
// own boxes: the question before a modified document is closed, and the Save As dialog.
//
// A new document is titled by its kind ("Setup1", "Untitled") and has no file name until
// it is saved; a document opened from a file is named by the file's absolute path.
#pragma once

#include "ui/DocumentKinds.h"

#include <wx/docview.h>

class TZmcDocument : public wxDocument
{
public:
    // The kind of the template that made this document.
    TDocKind Kind() const;
    // The file the document was loaded from or saved to; empty while it has none.
    CStringU PathName() const;
    // The name by which check lists and lookups know the document: its path, or its title
    // while it has no path.
    CStringU Key() const;

    // Asks "Do you want to save changes to ...?" (Yes, No, Cancel) through the prompt
    // service when the document is modified and its changes were not given up; true when it
    // may close.
    bool OnSaveModified() override;
    // Gives up the document's changes (the user unchecked it in the list of modified files
    // before the application closes): it is no longer modified and closes without another
    // question, until it is changed again.
    void GiveUpChanges();
    bool AreChangesGivenUp() const { return m_areChangesGivenUp; }
    // A change takes back the giving up.
    void Modify(bool isModified) override;
    // The save dialog of the file chooser service, then saving under the chosen name.
    bool SaveAs() override;
    bool Save() override;
    // A new document: its kind's next title, no file name.
    bool OnNewDocument() override;
    // Opens through DoOpenDocument; the path is made absolute first.
    bool OnOpenDocument(const wxString& file) override;

protected:
    // The extension a saved name gets when it has none (without the dot); empty for none.
    virtual CStringU DefaultExtension() const;
    // The filter of the save dialog ("description|pattern|").
    virtual CStringU SaveFilter() const;
    // True when a failed save has already told the user why (the default: it has not, and
    // Save says that the file cannot be saved).
    virtual bool ReportsOwnSaveErrors() const;

private:
    // Saves under the path; a failure is reported.
    bool SaveTo(const CStringU& path);

    bool m_areChangesGivenUp = false; // closes without a question until changed again

    wxDECLARE_ABSTRACT_CLASS(TZmcDocument);
};

// The absolute, canonical form of a path, symbolic links resolved where the file exists:
// the identity by which open documents are compared (exactly, case included).
CStringU gDocumentIdentity(const CStringU& path);
