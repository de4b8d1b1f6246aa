// The setup view's Run command: the window steps of the command (app/SetupRunCommand.h) over
// the application's documents and windows, and the list of modified editor texts.
#include "app/Prompts.h"
#include "app/SetupRunCommand.h"
#include "app/wx/DocManager.h"
#include "app/wx/SetupDocument.h"
#include "app/wx/SetupView.h"
#include "app/wx/WxPrompts.h"
#include "app/wx/WxText.h"
#include "app/wx/ZmcApp.h"
#include "context/RunState.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{

// The open editor documents (SPICE netlists, texts, logs) that have a view.
std::vector<TZmcDocument*> gEditorDocuments()
{
    std::vector<TZmcDocument*> documents;
    if (TZmcDocManager* manager = gApp().DocManager())
        for (wxDocument* doc : manager->DocumentsInTemplateOrder())
            if (auto* editor = dynamic_cast<TZmcDocument*>(doc);
                editor && editor->Kind() != kDocSetup && editor->GetFirstView())
                documents.push_back(editor);
    return documents;
}

// True when the document shows one of the files (compared as open documents are: their
// canonical paths, exactly).
bool gShowsOneOf(const TZmcDocument& doc, const std::vector<CStringU>& paths)
{
    const CStringU shown = doc.PathName();
    return !shown.IsEmpty() &&
           std::any_of(paths.begin(), paths.end(),
                       [&shown](const CStringU& path) { return gDocumentIdentity(path) == shown; });
}

// The modified editor texts before a run: each with a box; the texts of the run's inputs
// start checked. OK saves the checked ones.
class TModifiedTextsDialog : public wxDialog
{
public:
    TModifiedTextsDialog(wxWindow* parent, const std::vector<TZmcDocument*>& documents,
                         const std::vector<CStringU>& inputPaths)
        : wxDialog(parent, wxID_ANY, gToWx(gModifiedTextsCaption()), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* note = new wxStaticText(this, wxID_ANY, gToWx(gModifiedTextsNote()));
        sizer->Add(note, 0, wxALL, FromDIP(12));
        m_list = new wxCheckListBox(this, wxID_ANY);
        for (TZmcDocument* doc : documents)
        {
            const unsigned item = m_list->Append(gToWx(doc->Key()));
            m_list->Check(item, gShowsOneOf(*doc, inputPaths));
        }
        m_list->SetMinSize(FromDIP(wxSize(480, 160)));
        sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(12));
        sizer->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(12));
        SetSizerAndFit(sizer);
        CentreOnParent();
    }

    wxCheckListBox* List() const { return m_list; }

private:
    wxCheckListBox* m_list = nullptr;
};

} // namespace

// The window steps of the Run command for one setup view.
class TWxRunCommandHost : public TRunCommandHost
{
public:
    explicit TWxRunCommandHost(CZMCView& view) : m_view(view) {}

    bool CheckPagesBeforeRun(TSetup& setup) override { return gCheckPagesBeforeRun(m_view, setup); }

    void CloseOutputFiles(const std::vector<CStringU>& paths) override
    {
        std::vector<TZmcDocument*> closing;
        for (TZmcDocument* doc : gEditorDocuments())
            if (gShowsOneOf(*doc, paths))
                closing.push_back(doc);
        if (closing.empty())
            return;
        gMessageBox(gOutputFilesClosingText(), kBoxOk | kBoxIconInformation);
        for (TZmcDocument* doc : closing)
        {
            // The run writes these files anew: what the editors held is given up.
            doc->Modify(false);
            gApp().DocManager()->CloseDocument(doc, true);
        }
    }

    bool SaveModifiedTexts(const std::vector<CStringU>& inputPaths) override
    {
        std::vector<TZmcDocument*> modified;
        for (TZmcDocument* doc : gEditorDocuments())
            if (doc->IsModified())
                modified.push_back(doc);
        if (modified.empty())
            return true;
        TModifiedTextsDialog dialog(gDialogParent(), modified, inputPaths);
        if (gRunModal(dialog) != wxID_OK)
            return false;
        for (std::size_t i = 0; i < modified.size(); ++i)
        {
            if (!dialog.List()->IsChecked(static_cast<unsigned>(i)))
                continue;
            TZmcDocument* doc = modified[i];
            // NOTE: a text that cannot be saved says so itself ("File: %s cannot be saved.");
            // the run does not start.
            const bool isSaved =
                doc->PathName().IsEmpty() ? doc->Save() : doc->OnSaveDocument(doc->GetFilename());
            if (!isSaved)
                return false;
        }
        return true;
    }

    void ShowVerificationWindow() override
    {
        CZMCView::InvokingSlot() = &m_view;
        gApp().ShowVerificationWindow();
    }

    void StartVerification(TSetup& setup) override { gApp().StartVerification(&setup); }

    void RefreshOutputEditors(const std::vector<CStringU>& paths) override
    {
        for (TZmcDocument* doc : gEditorDocuments())
        {
            if (!gShowsOneOf(*doc, paths))
                continue;
            // An editor holding changes of its own keeps them; the others show the new file.
            if (!doc->IsModified())
                doc->OnOpenDocument(doc->GetFilename());
            doc->Activate();
        }
    }

    void ShowMessage(const CStringU& text) override { gMessageBox(text, kBoxOk); }

private:
    CZMCView& m_view;
};

void CZMCView::RunVerification()
{
    CZMCDoc* doc = SetupDocument();
    if (!doc || gRunInProgress)
        return;
    TWxRunCommandHost host(*this);
    gRunSetupCommand(doc->Setup(), doc->PathName(), host);
}
