// The document manager and the four document templates of the window application.
//
// The manager is made as wxDocManager(0, false) and then Initialize()d, so that its own
// recent-file list of 8 entries is the one used. It places files by the templates'
// confidence rule (ui/DocumentKinds.h), opens a file with a given template the way the
// framework does (a file already open is only brought forward; open files are compared by
// their canonical paths, exactly), and sends File New, File Open and the recent-file
// commands to the application.
//
// The templates: setup (the setup document and its view), SPICE, plain text and log (one
// plain text view each for now).
#pragma once

#include "ui/DocumentKinds.h"

#include <wx/docview.h>

#include <vector>

class TZmcDocTemplate : public wxDocTemplate
{
public:
    TZmcDocTemplate(wxDocManager* manager, TDocKind kind, wxClassInfo* docClass, wxClassInfo* viewClass);

    TDocKind Kind() const { return m_kind; }
    // One field of the kind's description string (as shown: the log kind's filter
    // extension with '*' after every ';').
    CStringU GetDocString(TDocStringIndex index) const;
    // The number of the next new document of this kind, from 1.
    int NextUntitledNumber() { return ++m_untitledCount; }

    // True when the kind claims the file with at least "yes, foreign" confidence.
    bool FileMatchesTemplate(const wxString& path) override;

private:
    TDocKind m_kind;
    int m_untitledCount = 0;
};

// The templates under their own names, one per kind.
class CZMCDocTemplate : public TZmcDocTemplate
{
public:
    explicit CZMCDocTemplate(wxDocManager* manager);
};
class CSpiceDocTemplate : public TZmcDocTemplate
{
public:
    explicit CSpiceDocTemplate(wxDocManager* manager);
};
class CTextDocTemplate : public TZmcDocTemplate
{
public:
    explicit CTextDocTemplate(wxDocManager* manager);
};
class TLogFileDocTemplate : public TZmcDocTemplate
{
public:
    explicit TLogFileDocTemplate(wxDocManager* manager);
};

class TZmcDocManager : public wxDocManager
{
public:
    TZmcDocManager();

    // The template of a kind (they are made by the constructor, in kind order).
    TZmcDocTemplate* Template(TDocKind kind) const;

    // The document of this template that shows the file (canonical paths, exact), or null.
    wxDocument* FindOpenDocument(TDocKind kind, const CStringU& path) const;
    // Opens the file with the template of the kind: a document of that template already
    // showing it is brought forward instead. The file goes to the recent-file list when it
    // opened. Null when it could not be opened (the reason was shown; a file that cannot be
    // read at all gets no document, so no tab stands behind the message).
    wxDocument* OpenWithTemplate(TDocKind kind, const CStringU& path);
    // A new, empty document of the kind, brought forward.
    wxDocument* NewDocument(TDocKind kind);
    // Opens a file by the templates' confidence rule (a dropped or handed-over file).
    wxDocument* OpenByMatching(const CStringU& path);

    // Every open document, in the templates' order and then in the order they opened.
    std::vector<wxDocument*> DocumentsInTemplateOrder() const;

    // The recent-file list as paths, most recent first, and its store.
    std::vector<CStringU> RecentFiles() const;
    void LoadRecentFiles();
    bool SaveRecentFiles() const;
    // The recent-file list changed by an open, a save or a file that could not be opened
    // again; a change is stored at once, so that a crash does not lose it.
    void AddFileToHistory(const wxString& file) override;
    void RemoveFileFromHistory(size_t index) override;

    wxFileHistory* OnCreateFileHistory() override;
    wxDocTemplate* FindTemplateForPath(const wxString& path) override;
    wxString MakeFrameTitle(wxDocument* doc) override;

private:
    TZmcDocTemplate* m_templates[kDocKindCount] = {};
};
