// The setup document: load, save, Save As and close over the setup document's rules.
#include "app/wx/SetupDocument.h"

#include "app/wx/SetupView.h"
#include "setup/VdbDatabase.h"
#include "strings/Translate.h"
#include "ui/DocumentKinds.h"
#include "ui/wx/WxText.h"
#include "util/Path.h"

#include <wx/utils.h>

wxIMPLEMENT_DYNAMIC_CLASS(CZMCDoc, TZmcDocument);

namespace
{

const char16_t* const kTextSetupFilter = u"__$$Translatable$$_Verification Database Files";

} // namespace

bool CZMCDoc::OnNewDocument()
{
    if (!TZmcDocument::OnNewDocument())
        return false;
    CZMCView* view = SetupView();
    m_setup.New(view);
    if (view)
        view->ShowActivePage();
    Modify(false);
    return true;
}

bool CZMCDoc::DoOpenDocument(const wxString& file)
{
    CZMCView* view = SetupView();
    const bool isOpen = m_setup.Open(gFromWx(file), view);
    m_isLoadFailed = !isOpen;
    Modify(m_setup.IsModified());
    if (isOpen && view)
        view->ShowActivePage();
    return isOpen;
}

bool CZMCDoc::DoSaveDocument(const wxString& file)
{
    return SaveSetup(gFromWx(file), kVdbProgramVersion);
}

bool CZMCDoc::OnSaveDocument(const wxString& file)
{
    return !file.empty() && SaveSetup(gFromWx(file), kVdbProgramVersion);
}

bool CZMCDoc::SaveSetup(const CStringU& path, double version)
{
    const bool isSaved = m_setup.Save(path, version, SetupView());
    if (!isSaved)
    {
        Modify(m_setup.IsModified());
        return false;
    }
    m_isRecovered = false;
    const CStringU saved = m_setup.PathName();
    SetTitle(gToWx(gGetFileName(saved)));
    SetFilename(gToWx(saved), true);
    SetDocumentSaved(true);
    Modify(false);
    if (wxDocManager* manager = GetDocumentManager())
        manager->AddFileToHistory(gToWx(saved));
    return true;
}

bool CZMCDoc::SaveAs()
{
    CStringU proposed = PathName();
    if (proposed.IsEmpty())
        proposed = gUntitledSetupName(gFromWx(GetTitle())) + gDocString(kDocSetup, kDocStringFilterExt);
    const std::optional<TSaveAsTarget> target = gChooseSaveAsTarget(proposed);
    if (!target)
        return false;
    wxBusyCursor wait;
    return SaveSetup(gDocumentIdentity(target->path), target->version);
}

bool CZMCDoc::Save()
{
    if (!m_isRecovered || PathName().IsEmpty() || !GetDocumentSaved())
        return TZmcDocument::Save();
    const std::optional<TSaveAsTarget> target = gChooseRecoveredSaveTarget(PathName());
    if (!target)
        return false;
    wxBusyCursor wait;
    return SaveSetup(gDocumentIdentity(target->path), target->version);
}

bool CZMCDoc::OpenRecovered(const CStringU& file, const CStringU& originalPath)
{
    CZMCView* view = SetupView();
    if (!m_setup.OpenRecovered(file, originalPath, view))
    {
        m_isLoadFailed = true;
        Modify(false);
        return false;
    }
    const CStringU path = m_setup.PathName();
    if (!path.IsEmpty())
    {
        SetTitle(gToWx(gGetFileName(path)));
        SetFilename(gToWx(path), true);
        SetDocumentSaved(true);
    }
    m_isRecovered = true;
    Modify(true);
    view->ShowActivePage();
    return true;
}

bool CZMCDoc::OnSaveModified()
{
    // NOTE: the pages of a setup that failed to load never showed it; committing them would
    // mark the document modified and offer to save defaults over the user's file.
    if (m_isLoadFailed)
        return true;
    if (!m_setup.MayClose())
        return false;
    // NOTE: the framework asks again as the views of a closed document go; the page was
    // committed (and its message shown) the first time. Changes given up are not committed:
    // the page would mark the setup modified again and ask once more.
    if (!m_isClosed && !AreChangesGivenUp())
        m_setup.CommitBeforeClose(SetupView());
    return TZmcDocument::OnSaveModified();
}

bool CZMCDoc::OnCloseDocument()
{
    m_isClosed = true;
    return TZmcDocument::OnCloseDocument();
}

void CZMCDoc::Modify(bool isModified)
{
    m_setup.SetModified(isModified);
    TZmcDocument::Modify(isModified);
}

CZMCView* CZMCDoc::SetupView() const
{
    return dynamic_cast<CZMCView*>(GetFirstView());
}

CStringU CZMCDoc::DefaultExtension() const
{
    return CStringU("vdb");
}

CStringU CZMCDoc::SaveFilter() const
{
    return gTranslateU(kTextSetupFilter) + CStringU(" (*.vdb)|*.vdb|");
}

wxClassInfo* gSetupViewClass()
{
    return CLASSINFO(CZMCView);
}
