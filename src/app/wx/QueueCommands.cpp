// The queue commands over the application's documents and windows.
#include "app/wx/QueueCommands.h"

#include "app/QueueAdd.h"
#include "app/QueueRun.h"
#include "app/QueueStore.h"
#include "app/SetupViewLink.h"
#include "app/wx/DocManager.h"
#include "app/wx/MainFrame.h"
#include "app/wx/ModifiedFilesDialog.h"
#include "app/wx/QueueManagerDialog.h"
#include "app/wx/QueueStatusDialog.h"
#include "app/wx/SetupDocument.h"
#include "app/wx/SetupView.h"
#include "app/wx/ZmcApp.h"
#include "context/RunState.h"
#include "setup/VdbDatabase.h"
#include "ui/CommandRules.h"
#include "ui/Prompts.h"
#include "ui/wx/WxPrompts.h"
#include "ui/wx/WxText.h"
#include "util/TextFile.h"

#include <wx/utils.h>

#include <chrono>

namespace
{

// The least time the wait cursor of Add to Queue shows, so that the user sees it worked.
constexpr std::chrono::milliseconds kAddToQueueCursorTime{200};

// Add to Queue on a setup view and its document.
class TWxAddToQueueHost : public TAddToQueueHost
{
public:
    TWxAddToQueueHost(CZMCView& view, CZMCDoc& doc) : m_view(view), m_doc(doc) {}

    bool LeaveActivePage() override { return gCheckPagesBeforeRun(m_view, m_doc.Setup()); }
    bool ValidateSetup() override { return m_doc.Setup().Validate(false); }
    CStringU PathName() override { return m_doc.PathName(); }
    CStringU Title() override { return gFromWx(m_doc.GetTitle()); }
    bool IsModified() override { return m_doc.IsModified(); }
    bool Save(const CStringU& name) override
    {
        return name.IsEmpty() ? m_doc.Save() : m_doc.SaveSetup(name, kVdbProgramVersion);
    }
    bool AskOkCancel(const CStringU& text) override
    {
        return gMessageBox(text, kBoxOkCancel | kBoxIconQuestion) == kAnswerOk;
    }
    bool AskYesNo(const CStringU& text) override { return gAskYesNoBox(text); }
    void ShowError(const CStringU& text) override { gMessageBox(text, kBoxOk | kBoxIconError); }

private:
    CZMCView& m_view;
    CZMCDoc& m_doc;
};

void gAddSetupToQueue(CZMCDoc& doc)
{
    CZMCView* view = doc.SetupView();
    if (!view || gRunInProgress || gRunMode == kRunModeQueue)
        return;
    TWxAddToQueueHost host(*view, doc);
    const auto start = std::chrono::steady_clock::now();
    wxBusyCursor busy;
    if (gAddToQueue(host) == kAddedToQueue)
    {
        const auto shown = std::chrono::steady_clock::now() - start;
        if (shown < kAddToQueueCursorTime)
            wxMilliSleep(static_cast<unsigned long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(kAddToQueueCursorTime - shown)
                    .count()));
    }
    if (CMainFrame* frame = gApp().MainFrame())
        frame->UpdateCommandStates();
}

// Runs a queued setup through the application's run start, its setup file locked for the
// run (a lock that cannot be taken is no reason to skip the setup).
class TWxQueueRunner : public TQueueSetupRunner
{
public:
    bool RunSetup(TSetup& setup, TRunOutcome& outcome) override
    {
        TTextFile lock;
        lock.Open(setup.path, TTextFile::modeRead | TTextFile::shareDenyWrite);
        return gApp().StartVerification(&setup, &outcome);
    }
    void RefuseEntry(const TUiText& reason) override { gShowRefusedRun(gApp(), TSetupFiles(), reason); }
};

// The open setup documents in the template's order.
class TWxQueueDocuments : public TQueueDocuments
{
public:
    TWxQueueDocuments()
    {
        if (TZmcDocManager* manager = gApp().DocManager())
            for (wxDocument* doc : manager->DocumentsInTemplateOrder())
                if (auto* setup = dynamic_cast<CZMCDoc*>(doc))
                    m_documents.push_back(setup);
    }

    int Count() override { return static_cast<int>(m_documents.size()); }
    CStringW PathName(int document) override { return m_documents[document]->PathName().ToWide(); }
    bool IsModified(int document) override { return m_documents[document]->IsModified(); }
    void BringToFront(int document) override { m_documents[document]->Activate(); }
    int AskSave(const CStringU& text, const CStringW& path) override
    {
        C3OptionDlg dialog(text, CStringU(path), gDialogParent());
        return dialog.DoModal();
    }
    bool Save(int document) override { return m_documents[document]->Save(); }

private:
    std::vector<CZMCDoc*> m_documents;
};

} // namespace

void gInstallQueueCommands(CMainFrame& frame)
{
    frame.Bind(
        wxEVT_MENU, [](wxCommandEvent&) { gShowQueueManager(); }, kCmdQueueManager);
    frame.Bind(
        wxEVT_MENU, [](wxCommandEvent&) { gRunQueueCommand(); }, kCmdRunQueue);
    CZMCView::SetAddToQueueHandler(gAddSetupToQueue);
}

TQueueItem& gQueueList()
{
    static TQueueItem head;
    return head;
}

bool gQueueHasItems()
{
    return gQueueList().count != 0 || gReadQueueCount() != 0;
}

void gRunQueueCommand()
{
    // NOTE: the queue list is filled only while a queue runs; a Run Queue arriving during
    // one (between two comparisons, when no run is in progress) is refused here.
    if (gRunInProgress || gRunMode == kRunModeQueue || gIsQueueManagerOpen())
        return;
    TVdbQueueLoader loader;
    TWxQueueRunner runner;
    TWxQueueDocuments documents;
    TQueueRunParts parts;
    parts.loader = &loader;
    parts.runner = &runner;
    parts.view = &gMakeQueueStatusDlg();
    parts.documents = &documents;
    gRunQueue(gQueueList(), parts);
    if (CMainFrame* frame = gApp().MainFrame())
        frame->UpdateCommandStates();
}
