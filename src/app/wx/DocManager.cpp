// The document manager and templates of the window application.
#include "app/wx/DocManager.h"

#include "app/RecentFiles.h"
#include "app/SetupDocument.h"
#include "app/wx/SetupDocument.h"
#include "app/wx/TextDocument.h"
#include "app/wx/ZmcApp.h"
#include "app/wx/ZmcDocument.h"
#include "ui/wx/WxText.h"
#include "util/Path.h"

#include <wx/filehistory.h>

namespace
{

// The file dialog fields of a kind: its filter name and extension when it has them.
wxString gTemplateFilter(TDocKind kind)
{
    const CStringU extension = gDocString(kind, kDocStringFilterExt);
    return extension.IsEmpty() ? wxString("*") : "*" + gToWx(extension);
}

} // namespace

TZmcDocTemplate::TZmcDocTemplate(wxDocManager* manager, TDocKind kind, wxClassInfo* docClass,
                                 wxClassInfo* viewClass)
    : wxDocTemplate(manager, gToWx(gNewFileEntryName(kind)), gTemplateFilter(kind), wxString(),
                    gToWx(gGetFileExtension(gDocString(kind, kDocStringFilterExt))),
                    gToWx(gDocString(kind, kDocStringRegFileTypeName)),
                    gToWx(gDocString(kind, kDocStringRegFileTypeName)), docClass, viewClass),
      m_kind(kind)
{
}

CStringU TZmcDocTemplate::GetDocString(TDocStringIndex index) const
{
    return gDocStringForDisplay(m_kind, index);
}

bool TZmcDocTemplate::FileMatchesTemplate(const wxString& path)
{
    return gMatchDocType(m_kind, gFromWx(path), false) >= kMatchYesForeign;
}

CZMCDocTemplate::CZMCDocTemplate(wxDocManager* manager)
    : TZmcDocTemplate(manager, kDocSetup, CLASSINFO(CZMCDoc), gSetupViewClass())
{
}

CSpiceDocTemplate::CSpiceDocTemplate(wxDocManager* manager)
    : TZmcDocTemplate(manager, kDocSpice, CLASSINFO(TTextDocument), CLASSINFO(TTextView))
{
}

CTextDocTemplate::CTextDocTemplate(wxDocManager* manager)
    : TZmcDocTemplate(manager, kDocText, CLASSINFO(TTextDocument), CLASSINFO(TTextView))
{
}

TLogFileDocTemplate::TLogFileDocTemplate(wxDocManager* manager)
    : TZmcDocTemplate(manager, kDocLog, CLASSINFO(TTextDocument), CLASSINFO(TTextView))
{
}

TZmcDocManager::TZmcDocManager() : wxDocManager(0, false)
{
    // NOTE: Initialize() after construction, so that OnCreateFileHistory of this class
    // makes the history: a virtual call from the base constructor would make the base's.
    Initialize();
    m_templates[kDocSetup] = new CZMCDocTemplate(this);
    m_templates[kDocSpice] = new CSpiceDocTemplate(this);
    m_templates[kDocText] = new CTextDocTemplate(this);
    m_templates[kDocLog] = new TLogFileDocTemplate(this);
    // File New, File Open and the recent files are the application's: its New File dialog,
    // its open dialog and its own extension rule. Bound handlers run before the base
    // class's table.
    Bind(
        wxEVT_MENU, [](wxCommandEvent&) { gApp().OnFileNew(); }, wxID_NEW);
    Bind(
        wxEVT_MENU, [](wxCommandEvent&) { gApp().OnFileOpen(); }, wxID_OPEN);
    Bind(
        wxEVT_MENU, [](wxCommandEvent& event) { gApp().OnOpenRecentFile(event.GetId() - wxID_FILE1); },
        wxID_FILE1, wxID_FILE9);
    // Printing belongs to the editors, whose views take the commands first: the base class
    // would print an empty page for any other document.
    for (int id : {wxID_PRINT, wxID_PREVIEW})
    {
        Bind(
            wxEVT_MENU, [](wxCommandEvent&) {}, id);
        Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, id);
    }
}

TZmcDocTemplate* TZmcDocManager::Template(TDocKind kind) const
{
    return m_templates[kind];
}

wxDocument* TZmcDocManager::FindOpenDocument(TDocKind kind, const CStringU& path) const
{
    if (path.IsEmpty())
        return nullptr;
    const CStringU identity = gDocumentIdentity(path);
    for (wxDocument* doc : DocumentsInTemplateOrder())
    {
        auto* zmcDoc = dynamic_cast<TZmcDocument*>(doc);
        if (zmcDoc && zmcDoc->Kind() == kind && zmcDoc->PathName() == identity)
            return doc;
    }
    return nullptr;
}

wxDocument* TZmcDocManager::OpenWithTemplate(TDocKind kind, const CStringU& path)
{
    if (path.IsEmpty())
        return nullptr;
    if (wxDocument* open = FindOpenDocument(kind, path))
    {
        open->Activate();
        return open;
    }
    const CStringU identity = gDocumentIdentity(path);
    // NOTE: a file that cannot be opened is reported before its document is made: a
    // document's view is a tab, which would stand empty behind the message.
    if (!(kind == kDocSetup ? gCheckSetupFileOpens(identity) : TTextDocument::CheckFileOpens(identity)))
        return nullptr;
    TZmcDocTemplate* docTemplate = Template(kind);
    wxDocument* doc = docTemplate->CreateDocument(gToWx(identity), 0);
    if (!doc)
        return nullptr;
    doc->SetDocumentName(docTemplate->GetDocumentName());
    if (!doc->OnOpenDocument(gToWx(identity)))
    {
        // NOTE: the failed document must not ask to be saved on its way out.
        doc->Modify(false);
        doc->DeleteAllViews();
        return nullptr;
    }
    AddFileToHistory(gToWx(identity));
    doc->Activate();
    return doc;
}

wxDocument* TZmcDocManager::NewDocument(TDocKind kind)
{
    TZmcDocTemplate* docTemplate = Template(kind);
    wxDocument* doc = docTemplate->CreateDocument(wxString(), wxDOC_NEW);
    if (!doc)
        return nullptr;
    doc->SetDocumentName(docTemplate->GetDocumentName());
    if (!doc->OnNewDocument())
    {
        doc->DeleteAllViews();
        return nullptr;
    }
    doc->Activate();
    return doc;
}

wxDocument* TZmcDocManager::OpenByMatching(const CStringU& path)
{
    int openKind = -1;
    for (int k = 0; k < kDocKindCount && openKind < 0; ++k)
        if (FindOpenDocument(static_cast<TDocKind>(k), path))
            openKind = k;
    return OpenWithTemplate(gChooseKindByMatching(path, openKind), path);
}

std::vector<wxDocument*> TZmcDocManager::DocumentsInTemplateOrder() const
{
    std::vector<wxDocument*> documents;
    for (TZmcDocTemplate* docTemplate : m_templates)
        for (wxObject* object : const_cast<TZmcDocManager*>(this)->GetDocuments())
        {
            auto* doc = static_cast<wxDocument*>(object);
            if (doc->GetDocumentTemplate() == docTemplate)
                documents.push_back(doc);
        }
    return documents;
}

std::vector<CStringU> TZmcDocManager::RecentFiles() const
{
    std::vector<CStringU> files;
    for (std::size_t i = 0; i < GetHistoryFilesCount(); ++i)
        files.push_back(gFromWx(GetHistoryFile(i)));
    return files;
}

void TZmcDocManager::LoadRecentFiles()
{
    wxFileHistory* history = GetFileHistory();
    const std::vector<CStringU> files = gReadRecentFiles();
    // The list is most recent first; adding puts a file in front.
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        history->AddFileToHistory(gToWx(*it));
}

bool TZmcDocManager::SaveRecentFiles() const
{
    return gWriteRecentFiles(RecentFiles());
}

void TZmcDocManager::AddFileToHistory(const wxString& file)
{
    const std::vector<CStringU> before = RecentFiles();
    wxDocManager::AddFileToHistory(file);
    if (RecentFiles() != before)
        SaveRecentFiles();
}

void TZmcDocManager::RemoveFileFromHistory(size_t index)
{
    const std::vector<CStringU> before = RecentFiles();
    wxDocManager::RemoveFileFromHistory(index);
    if (RecentFiles() != before)
        SaveRecentFiles();
}

wxFileHistory* TZmcDocManager::OnCreateFileHistory()
{
    auto* history = new wxFileHistory(kRecentFileCount);
    // One rule for every entry: its full path, whichever folder it is in.
    history->SetMenuPathStyle(wxFH_PATH_SHOW_ALWAYS);
    return history;
}

wxDocTemplate* TZmcDocManager::FindTemplateForPath(const wxString& path)
{
    return Template(gChooseKindByMatching(gFromWx(path)));
}

wxString TZmcDocManager::MakeFrameTitle(wxDocument* doc)
{
    const wxString application = "ZMC";
    return doc ? doc->GetUserReadableName() + " - " + application : application;
}
