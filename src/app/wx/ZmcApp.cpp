// The window application object: start-up, start-up timing, documents, runs, end.
#include "app/wx/ZmcApp.h"

#include "app/CrashRecovery.h"
#include "app/EditorSettings.h"
#include "app/InstanceChannel.h"
#include "app/RegisteredMessages.h"
#include "app/RunFileChecks.h"
#include "app/SettingsFileCheck.h"
#include "app/TextStyles.h"
#include "app/UiLanguage.h"
#include "app/wx/CheckListDialog.h"
#include "app/wx/ChildFrame.h"
#include "app/wx/CrashRecoveryGlue.h"
#include "app/wx/DocManager.h"
#include "app/wx/InstanceListener.h"
#include "app/wx/MainFrame.h"
#include "app/wx/NewFileDialog.h"
#include "app/wx/OpenFileInEditor.h"
#include "app/wx/SettingsDialog.h"
#include "app/wx/SetupDocument.h"
#include "app/wx/SetupView.h"
#include "app/wx/SplashWindow.h"
#include "app/wx/TextDocument.h"
#include "app/wx/ZmcDocument.h"
#include "context/RunState.h"
#include "results/ProbeFiles.h"
#include "results/wx/ProbeService.h"
#include "results/wx/VerificationWnd.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/CommandTable.h"
#include "ui/Prompts.h"
#include "ui/wx/WxText.h"
#include "util/FileSystem.h"
#include "util/Path.h"
#include "util/SystemInfo.h"

#include <wx/dcscreen.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/toolbar.h>

#include <chrono>
#include <cstdio>

wxIMPLEMENT_APP_NO_MAIN(CZMCApp);

namespace
{

const char16_t* const kTextStartFailed = u"__$$Translatable$$_Minimum Initiation Process failed.";
const char16_t* const kTextWillTerminate = u"__$$Translatable$$_ will terminate immediately.";
const char16_t* const kTextVersion = u"__$$Translatable$$_Version %s";
const char16_t* const kTextOpen = u"__$$Translatable$$_Open";
const char16_t* const kTextSaveModifiedFiles = u"__$$Translatable$$_Save Modified Files";
const char16_t* const kTextUncheckedLost = u"__$$Translatable$$_Changes to unchecked document will be lost.";
const char16_t* const kTextCannotSave = u"__$$Translatable$$_File: %s cannot be saved.";
const char16_t* const kTextTextFilesModified = u"__$$Translatable$$_Text Files Modified";
const char16_t* const kTextUncheckedNotReloaded =
    u"__$$Translatable$$_Unchecked document will not be reloaded.";
const char16_t* const kTextColorMeans =
    u"__$$Translatable$$_Color indicates the documents has been modified in "
    u"text editor and any changes will be lost if reloaded.";
const char16_t* const kTextSimulationStatus = u"__$$Translatable$$_Simulation Status";

// The period of the start-up timing's timer, in milliseconds.
constexpr int kSplashTimerMs = 100;

// The open editor documents as the run-file checks see them: an output file open in an
// editor is closed (its text given up) when the user agrees.
class TAppEditorDocuments : public IEditorDocuments
{
public:
    bool FindOpenDocument(const CStringU& path, bool& isModified) override
    {
        wxDocument* doc = Find(path);
        isModified = doc && doc->IsModified();
        return doc != nullptr;
    }
    void CloseDocument(const CStringU& path) override
    {
        if (wxDocument* doc = Find(path))
        {
            doc->Modify(false);
            gApp().DocManager()->CloseDocument(doc, true);
        }
    }

private:
    wxDocument* Find(const CStringU& path)
    {
        if (!gApp().DocManager())
            return nullptr;
        for (int k = 0; k < kDocKindCount; ++k)
            if (k != kDocSetup)
                if (wxDocument* doc = gApp().DocManager()->FindOpenDocument(static_cast<TDocKind>(k), path))
                    return doc;
        return nullptr;
    }
};

// A failed check inside the toolkit is written to standard error: the toolkit's own
// report is a modal box that would stop the program for a click.
void gReportToolkitAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                          const wxString& message)
{
    std::fprintf(stderr, "zmc64: toolkit check failed at %s:%d (%s): %s %s\n", file.utf8_str().data(), line,
                 function.utf8_str().data(), condition.utf8_str().data(), message.utf8_str().data());
}

double gSteadyMilliseconds()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

CZMCApp& gApp()
{
    return wxGetApp();
}

CZMCApp::CZMCApp() : m_engineUi(*this)
{
    gSetAppServices(this);
    m_splashTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ApplySplashTiming(); });
    // Texts changed on disk while the user was in another program are offered for reload
    // when the application comes back to the front.
    Bind(wxEVT_ACTIVATE_APP,
         [this](wxActivateEvent& event)
         {
             event.Skip();
             if (event.GetActive())
                 CallAfter([this] { ReloadModifiedTextFiles(); });
         });
}

CZMCApp::~CZMCApp()
{
    if (gAppServices() == this)
        gSetAppServices(nullptr);
}

void CZMCApp::SetInstanceServer(std::unique_ptr<TInstanceServer> server)
{
    m_instanceServer = std::move(server);
}

void CZMCApp::InstallServices()
{
    gSetPrompts(&m_prompts);
    gSetFileChooser(&m_prompts);
}

void CZMCApp::RemoveServices()
{
    gSetPrompts(nullptr);
    gSetFileChooser(nullptr);
}

bool CZMCApp::OnInit()
{
    // NOTE: the base class's OnInit is not called: it would parse the arguments with the
    // toolkit's own parser, which refuses the program's command line.
    SetAppName("ZMC");
    SetAppDisplayName("ZMC");
    SetVendorName("Quenby EDA");
    // The toolkit's own messages go to standard error: its message boxes would bypass the
    // prompt services (and wait for a click in a window test).
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(gReportToolkitAssert);
    gRunMode = kRunModeInteractive;
    InstallServices();
    gSetEngineUi(&m_engineUi);
    m_servicesInstalled = true;
    wxInitAllImageHandlers();
    if (RunStartUp())
    {
        SetVerificationWindowFactory(gCreateVerificationWindow);
        m_recoveryStager = std::make_unique<TRecoveryStager>(m_docManager);
        if (m_instanceServer)
            m_instanceListener = std::make_unique<TInstanceListener>(std::move(m_instanceServer),
                                                                     [this](const TInstanceMessage& message)
                                                                     { OnInstanceMessage(message); });
        m_probeService = std::make_unique<TProbeService>(gProbeFolder(), gGetProgramFolder());
        gSetProbeService(m_probeService.get());
        return true;
    }
    if (m_mainFrame)
        m_mainFrame->Destroy();
    return false;
}

bool CZMCApp::RunStartUp()
{
    bool isStartUpSound = true;
    MeasureGuiFont();
    if (m_guiFontWidth == 0 || m_guiFontHeight == 0)
        isStartUpSound = false;
    m_docManager = new TZmcDocManager;
    m_docManager->LoadRecentFiles();
    if (!CreateMainFrame())
        isStartUpSound = false;
    if (!gInitializeTranslator())
        return false;
    LoadUiLanguage();
    if (const CStringU text = gUnusableSettingsText(); !text.IsEmpty())
        gMessageBox(text, kBoxOk | kBoxIconWarning);
    ProcessStartPlan();
    if (!ShowSplash() || !isStartUpSound)
    {
        gMessageBox(gTranslateU(kTextStartFailed) + CStringU("\nZMC") + gTranslateU(kTextWillTerminate),
                    kBoxOk | kBoxIconError);
        return false;
    }
    return true;
}

void CZMCApp::MeasureGuiFont()
{
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_guiFontWidth = dc.GetCharWidth();
    m_guiFontHeight = dc.GetCharHeight();
}

CMainFrame* CZMCApp::CreateMainFrame()
{
    if (m_mainFrame)
        return m_mainFrame;
    m_mainFrame = new CMainFrame(m_docManager);
    if (!m_mainFrame->ApplyStoredPlacement())
        m_mainFrame->Centre();
    SetTopWindow(m_mainFrame);
    return m_mainFrame;
}

void CZMCApp::OnMainFrameDestroyed()
{
    m_mainFrame = nullptr;
}

void CZMCApp::ProcessStartPlan()
{
    if (m_plan.file.IsEmpty())
        return;
    // NOTE: a document opened into the main window before it shows would be laid out in a
    // window of no size; it opens as soon as the main window has its place.
    if (m_mainFrame && !m_mainFrame->IsShown())
    {
        m_isStartPlanWaiting = true;
        return;
    }
    m_docManager->OpenWithTemplate(m_plan.fileKind, m_plan.file);
    if (m_plan.extraArgumentsIgnored)
        gMessageBox(gExtraArgumentsMessage(m_plan.file), kBoxOk);
}

int CZMCApp::OnExit()
{
    m_splashTimer.Stop();
    m_recoveryStager.reset();
    m_instanceListener.reset();
    m_instanceServer.reset();
    gSetProbeService(nullptr);
    m_probeService.reset();
    if (m_docManager)
    {
        m_docManager->SaveRecentFiles();
        delete m_docManager;
        m_docManager = nullptr;
    }
    if (m_servicesInstalled)
    {
        gSetEngineUi(nullptr);
        RemoveServices();
        m_servicesInstalled = false;
    }
    return wxApp::OnExit();
}

int CZMCApp::OnRun()
{
    // NOTE: the window application exits with 0 however its main loop ended: the runs it
    // hosted show their results in its windows, not in its exit status.
    wxApp::OnRun();
    return 0;
}

void CZMCApp::OnUnhandledException()
{
    gRecoverOnce();
    wxApp::OnUnhandledException();
}

int CZMCApp::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (IsSplashShown() && (type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN ||
                            type == wxEVT_MIDDLE_DOWN))
    {
        HideSplash();
        return Event_Processed;
    }
    // NOTE: commands that would start a second run or change the queue under the run in
    // progress are refused here whatever sent them (an accelerator, a posted event), not
    // only greyed out by their update rules.
    if (type == wxEVT_MENU && gRunInProgress)
    {
        if (gIsRefusedDuringRun(static_cast<wxCommandEvent&>(event).GetId()))
            return Event_Processed;
    }
    return Event_Skip;
}

// ---- splash and start-up timing ----

double CZMCApp::Now() const
{
    return m_clock ? m_clock() : gSteadyMilliseconds();
}

bool CZMCApp::ShowSplash()
{
    auto* splash = new CSplashDlg;
    const CStringU version = gFormat(gTranslateU(kTextVersion), CStringU(gGetVersionString()));
    if (!splash->Create(nullptr, version))
    {
        splash->Destroy();
        m_splashStart = 0.0;
        return false;
    }
    m_splash = splash;
    m_mainShownBySplash = false;
    splash->Show();
    splash->Update();
    m_splashStart = Now();
    m_splashTimer.Start(kSplashTimerMs);
    return true;
}

bool CZMCApp::IsSplashShown() const
{
    return m_splash != nullptr;
}

void CZMCApp::ApplySplashTiming()
{
    if (m_splashStart == 0.0 || !m_splash)
        return;
    const TSplashStep step = gSplashStep(Now() - m_splashStart);
    if (step >= kSplashShowMain && !m_mainShownBySplash)
    {
        PlaceAndShowMainWindow();
        m_mainShownBySplash = true;
        m_splash->Raise();
    }
    if (step == kSplashClose)
    {
        HideSplash();
        // NOTE: only a splash that closed on its own time offers the examples; a key or a
        // click that closed it early means the user wants to work at once.
        if (m_mainFrame)
            wxPostEvent(m_mainFrame, wxCommandEvent(wxEVT_MENU, kCmdSetupExamplesAtStart));
    }
}

void CZMCApp::HideSplash()
{
    if (!m_splash)
        return;
    m_splashTimer.Stop();
    m_splashStart = 0.0;
    if (!m_mainShownBySplash)
        PlaceAndShowMainWindow();
    m_splash->Destroy();
    m_splash = nullptr;
    if (m_mainFrame)
        m_mainFrame->Update();
    // The documents a previous crash left are offered once the main window is up.
    if (!m_recoveryOffered)
    {
        m_recoveryOffered = true;
        gOfferRecoveredDocuments(m_docManager);
    }
}

void CZMCApp::PlaceAndShowMainWindow()
{
    if (!m_mainFrame)
        return;
    m_mainFrame->Show();
    m_mainFrame->Raise();
    if (m_isStartPlanWaiting)
    {
        m_isStartPlanWaiting = false;
        CallAfter([this] { ProcessStartPlan(); });
    }
}

// ---- documents ----

bool CZMCApp::OpenFileByType(const CStringU& path)
{
    if (!m_docManager || path.IsEmpty())
        return false;
    return m_docManager->OpenWithTemplate(gChooseKindForOpen(path), path) != nullptr;
}

void CZMCApp::OnFileNew()
{
    TNewFileDlg dialog(gDialogParent());
    if (gRunModal(dialog) != wxID_OK || dialog.ChosenKind() < 0)
        return;
    m_docManager->NewDocument(static_cast<TDocKind>(dialog.ChosenKind()));
}

void CZMCApp::OnFileOpen()
{
    TFileDialogRequest request;
    request.title = gTranslateU(kTextOpen);
    request.filter = gOpenFileFilter();
    request.folder = gFromWx(m_docManager->GetLastDirectory());
    CStringU path;
    if (!gFileChooser().ChooseOpenFile(request, path))
        return;
    m_docManager->SetLastDirectory(gToWx(gGetFileDirectory(path)));
    OpenFileByType(path);
}

void CZMCApp::OnOpenRecentFile(int index)
{
    if (!m_docManager || index < 0 || index >= static_cast<int>(m_docManager->GetHistoryFilesCount()))
        return;
    const CStringU path = gFromWx(m_docManager->GetHistoryFile(index));
    if (!OpenFileByType(path))
    {
        // NOTE: the list may have changed while the failed open asked its questions.
        const std::vector<CStringU> files = m_docManager->RecentFiles();
        for (std::size_t i = 0; i < files.size(); ++i)
            if (files[i] == path)
            {
                m_docManager->RemoveFileFromHistory(i);
                break;
            }
    }
}

void CZMCApp::OnInstanceMessage(const TInstanceMessage& message)
{
    if (!message.isRegistered)
    {
        OpenHandedOverArguments(message.argv);
        return;
    }
    switch (message.message)
    {
    case kMsgLanguageChanged:
        // NOTE: the number is compared as the unsigned value the sender meant; other
        // values are another tool's business.
        if (static_cast<std::uint64_t>(message.number) <= 2)
            LoadUiLanguage();
        break;
    default:
        // NOTE: a run is stopped only from this program's own windows, never by another
        // process; the cross-probe messages belong to the cross-probe client.
        break;
    }
}

void CZMCApp::LoadUiLanguage()
{
    gApplyUiLanguage(gReadStoredLanguage());
}

void CZMCApp::ReloadMenus()
{
    if (!m_mainFrame)
        return;
    m_mainFrame->RebuildMenus();
    for (wxDocument* doc : m_docManager->DocumentsInTemplateOrder())
        for (wxObject* object : doc->GetViews())
            if (auto* frame = dynamic_cast<CChildFrame*>(static_cast<wxView*>(object)->GetFrame()))
                frame->RebuildMenus();
    m_mainFrame->UpdateCommandStates();
}

void CZMCApp::OpenHandedOverArguments(const TArgumentVector& argv)
{
    const TWindowStartPlan plan = gPlanWindowStart(argv);
    if (plan.file.IsEmpty())
        return;
    if (m_mainFrame)
    {
        m_mainFrame->Show();
        m_mainFrame->Raise();
    }
    m_docManager->OpenWithTemplate(plan.fileKind, plan.file);
    if (plan.extraArgumentsIgnored)
        gMessageBox(gExtraArgumentsMessage(plan.file), kBoxOk);
}

bool CZMCApp::SaveAllModified()
{
    if (!m_docManager)
        return true;
    TCheckListDialog list(TCheckListDialog::kSaveList, gTranslateU(kTextSaveModifiedFiles),
                          gTranslateU(kTextUncheckedLost), nullptr, gDialogParent());
    for (wxDocument* doc : m_docManager->DocumentsInTemplateOrder())
        if (doc->IsModified())
            list.AddString(doc, true);
    if (list.GetCount() == 0)
        return true;
    if (list.DoModal() != wxID_OK)
        return false;
    bool result = true;
    std::vector<wxDocument*> givenUp;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CStringU name;
        const bool isChecked = list.GetString(i, name) & 1;
        wxDocument* doc = FindOpenDocument(name);
        if (!doc)
            continue;
        if (!isChecked)
        {
            givenUp.push_back(doc);
            continue;
        }
        if (doc->GetFilename().empty() || !doc->GetDocumentSaved())
        {
            if (!doc->Save())
                result = false;
        }
        else if (!doc->OnSaveDocument(doc->GetFilename()))
        {
            gMessageBox(gFormat(gTranslateU(kTextCannotSave), name), kBoxOk | kBoxIconError);
            return false;
        }
    }
    // NOTE: the unchecked documents' changes are given up only when the application is
    // really closing; otherwise they stay as they were.
    if (result)
        for (wxDocument* doc : givenUp)
        {
            if (auto* own = dynamic_cast<TZmcDocument*>(doc))
                own->GiveUpChanges();
            else
                doc->Modify(false);
        }
    return result;
}

void CZMCApp::ReloadModifiedTextFiles()
{
    if (!m_docManager || m_isCheckingDiskChanges)
        return;
    m_isCheckingDiskChanges = true;
    struct TReset
    {
        bool& flag;
        ~TReset() { flag = false; }
    } reset{m_isCheckingDiskChanges};

    std::vector<TTextDocument*> changed;
    const CStringU statusTitle = gTranslateU(kTextSimulationStatus);
    for (wxDocument* doc : m_docManager->DocumentsInTemplateOrder())
        if (auto* text = dynamic_cast<TTextDocument*>(doc);
            text && gFromWx(text->GetTitle()) != statusTitle && text->HasChangedOnDisk())
            changed.push_back(text);
    if (changed.empty())
        return;
    // NOTE: each change is offered once: a text left as it is is not asked about again
    // until its file changes again.
    for (TTextDocument* text : changed)
        text->AcknowledgeDiskState();
    switch (gGetRegistryAutoLoad())
    {
    case kAutoLoadReload:
        // Texts changed in the program are never replaced without asking.
        for (TTextDocument* text : changed)
            if (!text->IsModified())
                text->Reload();
        break;
    case kAutoLoadAsk:
    {
        TCheckListDialog list(
            TCheckListDialog::kReloadList, gTranslateU(kTextTextFilesModified),
            gTranslateU(kTextUncheckedNotReloaded) + CStringU("\n") + gTranslateU(kTextColorMeans),
            [this](const CStringU& name)
            {
                if (auto* text = dynamic_cast<TTextDocument*>(FindOpenDocument(name)))
                    text->Reload();
            },
            gDialogParent());
        for (TTextDocument* text : changed)
            list.AddString(text, !text->IsModified());
        list.DoModal();
        break;
    }
    default:
        break;
    }
}

wxDocument* CZMCApp::FindOpenDocument(const CStringU& name) const
{
    if (name.IsEmpty() || !m_docManager)
        return nullptr;
    for (wxDocument* doc : m_docManager->DocumentsInTemplateOrder())
        if (auto* zmcDoc = dynamic_cast<TZmcDocument*>(doc); zmcDoc && zmcDoc->Key() == name)
            return doc;
    return nullptr;
}

// ---- runs ----

bool CZMCApp::StartVerification(TSetup* setup, TRunOutcome* outcome)
{
    TRunOutcome run;
    const bool started = gStartVerification(setup, *this, run);
    if (m_mainFrame)
    {
        m_mainFrame->UpdateCommandStates();
        // NOTE: a tool whose state a run's pump showed changed (Stop enabled) and that
        // changes back once the run has ended is not always drawn again by the toolkit: after
        // a short run Stop stayed red. The toolbar is drawn again whole, once per run.
        if (wxToolBar* bar = m_mainFrame->GetToolBar())
            bar->Refresh();
    }
    if (m_closeAfterRun && !gRunInProgress)
    {
        m_closeAfterRun = false;
        if (CMainFrame* frame = m_mainFrame)
            frame->CallAfter([frame] { frame->Close(); });
    }
    if (outcome)
        *outcome = std::move(run);
    return started;
}

TVerificationWindow* CZMCApp::ShowVerificationWindow()
{
    if (!m_verificationWnd && m_makeVerificationWindow)
    {
        SetVerificationWindow(m_makeVerificationWindow());
        // The results list draws with the face the user chose, else the language's default, at
        // the size of its style.
        if (auto* window = dynamic_cast<CVerificationWnd*>(m_verificationWnd))
        {
            const TStyleFont font = gGetVerificationFont();
            window->SetListFont(font.face, font.size);
        }
    }
    if (m_verificationWnd)
        m_verificationWnd->BringToFront();
    return m_verificationWnd;
}

void CZMCApp::StopRun()
{
    if (!gRunInProgress)
        return;
    gCancelRun();
    if (m_mainFrame)
        m_mainFrame->UpdateCommandStates();
}

void CZMCApp::OnEngineIdle(int)
{
    ApplySplashTiming();
    if (m_mainFrame)
        m_mainFrame->UpdateCommandStates();
}

bool CZMCApp::IsOwnWindowActive()
{
    wxWindow* active = wxGetActiveWindow();
    return active && m_mainFrame && wxGetTopLevelParent(active) == m_mainFrame;
}

void CZMCApp::ShowMainWindow()
{
    if (m_mainFrame)
        m_mainFrame->Show();
}

// ---- IAppServices ----

IEditorDocuments& CZMCApp::EditorDocuments()
{
    static TAppEditorDocuments documents;
    return documents;
}

TCommandState CZMCApp::CommandState(int commandId)
{
    if (m_mainFrame)
        return m_mainFrame->CommandState(commandId);
    TCommandState state;
    state.runInProgress = gRunInProgress;
    return state;
}

wxMDIParentFrame* CZMCApp::MainWindow()
{
    return m_mainFrame;
}

void CZMCApp::SetLinePane(const wxString& text)
{
    if (m_mainFrame)
        m_mainFrame->SetLinePane(text);
}

void CZMCApp::ForgetVerificationWindow(TVerificationWindow* window)
{
    if (m_verificationWnd == window)
        SetVerificationWindow(nullptr);
}

void CZMCApp::OpenFileInEditor(const CStringU& path, int editorKind, std::int64_t line)
{
    gOpenFileInEditor(path, editorKind, line);
}

bool CZMCApp::HasInvokingSetup()
{
    // The invoking view forgets itself when its document closes, so a known view is an open
    // setup.
    return CZMCView::InvokingView() != nullptr;
}

bool CZMCApp::IsInvokingSetupModified()
{
    const CZMCView* view = CZMCView::InvokingView();
    const CZMCDoc* doc = view ? view->SetupDocument() : nullptr;
    return doc && doc->IsModified();
}

void CZMCApp::RunInvokingSetup()
{
    if (CZMCView* view = CZMCView::InvokingView())
        view->RunVerification();
}
