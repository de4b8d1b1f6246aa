// Saving questions, Save As and titles of the application's documents.
#include "app/wx/ZmcDocument.h"

#include "app/wx/DocManager.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/Prompts.h"
#include "ui/wx/WxText.h"
#include "util/FileSystem.h"
#include "util/Path.h"

#include <filesystem>
#include <system_error>

// Carries a document through naming, saving and closing, asking the user through the prompt and
// file-chooser services. Closing a modified document may lead into Save, which writes straight to
// the known file or goes through Save As when there is none yet. Paths are brought to one
// canonical form on opening and on Save As, so that they can be compared as plain text. A new
// document gets only a title, and its empty file name is what later sends Save to the dialog.
wxIMPLEMENT_ABSTRACT_CLASS(TZmcDocument, wxDocument);

namespace
{

const char16_t* const kTextSaveChanges = u"__$$Translatable$$_Do you want to save changes to %s?";
const char16_t* const kTextSaveAs = u"__$$Translatable$$_Save As";
const char16_t* const kTextAllFiles = u"__$$Translatable$$_All Files";
const char16_t* const kTextCannotSave = u"__$$Translatable$$_File: %s cannot be saved.";

} // namespace

CStringU gDocumentIdentity(const CStringU& path)
{
    if (path.IsEmpty())
        return path;
    std::error_code error;
    const std::filesystem::path native(gGetUnixFileName(path));
    // A file that does not exist yet still gets an identity: the leading part that exists is
    // resolved, the rest is only normalized. "/a/b/../c.txt" becomes "/a/c.txt" when no links are
    // involved.
    std::filesystem::path canonical =
        std::filesystem::weakly_canonical(std::filesystem::absolute(native, error), error);
    if (error)
        canonical = std::filesystem::absolute(native, error).lexically_normal();
    return CStringU(canonical.string());
}

TDocKind TZmcDocument::Kind() const
{
    // The cast gives null for a missing template or one of another class; such a document counts
    // as text.
    const auto* docTemplate = dynamic_cast<const TZmcDocTemplate*>(GetDocumentTemplate());
    return docTemplate ? docTemplate->Kind() : kDocText;
}

CStringU TZmcDocument::PathName() const
{
    return gFromWx(GetFilename());
}

CStringU TZmcDocument::Key() const
{
    const CStringU path = PathName();
    return path.IsEmpty() ? gFromWx(GetTitle()) : path;
}

bool TZmcDocument::OnSaveModified()
{
    if (m_areChangesGivenUp || !IsModified())
        return true;
    const CStringU text = gFormat(gTranslateU(kTextSaveChanges), gFromWx(GetUserReadableName()));
    switch (gMessageBox(text, kBoxYesNoCancel | kBoxIconQuestion))
    {
    case kAnswerYes:
        // A failed save or a dismissed Save As returns false here, so the document stays open with
        // its changes.
        return Save();
    case kAnswerNo:
        Modify(false);
        return true;
    // Any answer but Yes or No keeps the document open.
    default:
        return false;
    }
}

void TZmcDocument::GiveUpChanges()
{
    Modify(false);
    m_areChangesGivenUp = true;
}

void TZmcDocument::Modify(bool isModified)
{
    if (isModified)
        m_areChangesGivenUp = false;
    wxDocument::Modify(isModified);
}

bool TZmcDocument::Save()
{
    if (GetFilename().empty() || !GetDocumentSaved())
        return SaveAs();
    return SaveTo(PathName());
}

bool TZmcDocument::SaveTo(const CStringU& path)
{
    if (OnSaveDocument(gToWx(path)))
        return true;
    if (!ReportsOwnSaveErrors())
        gMessageBox(gFormat(gTranslateU(kTextCannotSave), path), kBoxOk | kBoxIconError);
    return false;
}

bool TZmcDocument::SaveAs()
{
    TFileDialogRequest request;
    request.title = gTranslateU(kTextSaveAs);
    request.filter = SaveFilter();
    const CStringU path = PathName();
    request.folder = path.IsEmpty() ? CStringU() : gGetFileDirectory(path);
    request.fileName = path.IsEmpty() ? gFromWx(GetTitle()) : gGetFileName(path);
    request.defaultExtension = DefaultExtension();
    // An untitled "Setup1" is offered with the default extension added; a name that has an
    // extension keeps it.
    if (!request.defaultExtension.IsEmpty() && !gHasFileExtension(request.fileName))
        request.fileName = gSetFileExtension(request.fileName, request.defaultExtension);
    CStringU chosen;
    if (!gFileChooser().ChooseSaveFile(request, chosen))
        return false;
    chosen = gDocumentIdentity(chosen);
    // Leaving before the title and file name are set lets the document keep its old name after a
    // failed save.
    if (!SaveTo(chosen))
        return false;
    // The title comes first because SetFilename notifies the views, which then read the document's
    // name.
    SetTitle(gToWx(gGetFileName(chosen)));
    SetFilename(gToWx(chosen), true);
    if (wxDocManager* manager = GetDocumentManager())
        manager->AddFileToHistory(gToWx(chosen));
    return true;
}

bool TZmcDocument::OnNewDocument()
{
    SetDocumentSaved(false);
    auto* docTemplate = dynamic_cast<TZmcDocTemplate*>(GetDocumentTemplate());
    // NOTE: a title an open document has already (one that crash recovery gave back) is
    // passed over, so that no two tabs read the same.
    const auto isTaken = [this](const wxString& title)
    {
        wxDocManager* manager = GetDocumentManager();
        if (!manager)
            return false;
        // Only documents of the same template compete for a title, and this document is left out.
        for (wxDocument* doc : manager->GetDocumentsVector())
            if (doc != this && doc->GetDocumentTemplate() == GetDocumentTemplate() &&
                doc->GetTitle() == title)
                return true;
        return false;
    };
    wxString title;
    // With Setup1 and Setup2 open, numbers 1 and 2 are passed over and 3 is taken. Without a
    // template the number is fixed at 1, so the loop must end after one pass.
    do
        title = gToWx(gNewDocumentTitle(Kind(), docTemplate ? docTemplate->NextUntitledNumber() : 1));
    while (docTemplate && isTaken(title));
    SetTitle(title);
    SetFilename(wxString(), true);
    return true;
}

bool TZmcDocument::OnOpenDocument(const wxString& file)
{
    return wxDocument::OnOpenDocument(gToWx(gDocumentIdentity(gFromWx(file))));
}

CStringU TZmcDocument::DefaultExtension() const
{
    return CStringU();
}

bool TZmcDocument::ReportsOwnSaveErrors() const
{
    return false;
}

CStringU TZmcDocument::SaveFilter() const
{
    return gTranslateU(kTextAllFiles) + CStringU(" (*)|*|");
}
