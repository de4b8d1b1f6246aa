// The setup view's Run command: the window steps of the command (app/SetupRunCommand.h) over
// the application's documents and windows, and the list of modified editor texts.
#include "app/SetupRunCommand.h"
#include "app/wx/CheckListDialog.h"
#include "app/wx/DocManager.h"
#include "app/wx/SetupDocument.h"
#include "app/wx/SetupView.h"
#include "app/wx/TextDocument.h"
#include "app/wx/ZmcApp.h"
#include "ui/Prompts.h"
#include "ui/wx/WxPrompts.h"
#include "ui/wx/WxText.h"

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
        // The list of modified editor texts, those of the run's inputs checked; OK saves the
        // checked ones (an untitled text through Save As), and the run uses what is saved.
        TCheckListDialog list(TCheckListDialog::kSaveList, gModifiedTextsCaption(), gModifiedTextsNote(),
                              nullptr, gDialogParent());
        for (TZmcDocument* doc : gEditorDocuments())
            if (doc->IsModified())
                list.AddString(doc, gShowsOneOf(*doc, inputPaths));
        if (list.GetCount() == 0)
            return true;
        if (list.DoModal() != wxID_OK)
            return false;
        for (int i = 0; i < list.GetCount(); ++i)
        {
            CStringU name;
            if (!(list.GetString(i, name) & 1))
                continue;
            wxDocument* doc = gApp().FindOpenDocument(name);
            if (!doc)
                continue;
            if (doc->GetFilename().empty() || !doc->GetDocumentSaved())
            {
                if (!doc->Save())
                    return false;
            }
            else if (!doc->OnSaveDocument(doc->GetFilename()))
            {
                gMessageBox(gTextNotSavedText(name), kBoxOk | kBoxIconError);
                return false;
            }
        }
        return true;
    }

    void ShowVerificationWindow() override
    {
        CZMCView::InvokingSlot() = &m_view;
        gApp().ShowVerificationWindow();
    }

    void ShowStartingRun(TSetup& setup) override { gShowStartingRun(gApp(), *setup.files); }

    void ShowRefusedRun(TSetup& setup, const TUiText& reason) override
    {
        gShowRefusedRun(gApp(), *setup.files, reason);
    }

    void StartVerification(TSetup& setup) override { gApp().StartVerification(&setup); }

    void RefreshOutputEditors(const std::vector<CStringU>& paths) override
    {
        for (TZmcDocument* doc : gEditorDocuments())
        {
            if (!gShowsOneOf(*doc, paths))
                continue;
            // An editor holding changes of its own keeps them; the others show the new file.
            if (auto* text = dynamic_cast<TTextDocument*>(doc); text && !text->IsModified())
                text->Reload();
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
    if (!doc)
        return;
    TWxRunCommandHost host(*this);
    gRunSetupCommand(doc->Setup(), doc->PathName(), host);
}
