// The window application object: its start-up (templates, main frame, translation, the
// command line's document, splash), the start-up timing of the splash and the main window,
// the opening of files, File New and File Open, the recent-file list, the hosting of a run
// (StartVerification) and the end of the application.
//
// Start-up, in order: the application log, the profile key, the GUI font measured, the
// document manager with its recent-file list read, the four templates, the main frame
// (hidden), the translator, drag and drop, the command line's document, the splash; then
// the cross-probe socket and client (results/wx/ProbeService.h). The
// main window is shown 1500 ms after the splash appeared, the splash closes at 3000 ms or
// at the first key or mouse press.
#pragma once

#include "app/CommandLineStart.h"
#include "app/RunHosting.h"
#include "app/wx/WxEngineUi.h"
#include "ui/wx/AppServices.h"
#include "ui/wx/WxPrompts.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <functional>
#include <memory>

class CMainFrame;
class TInstanceListener;
class TRecoveryStager;
class TInstanceServer;
class TProbeService;
struct TInstanceMessage;
class CSplashDlg;
class TZmcDocManager;
class wxDocument;

class CZMCApp : public wxApp, public TEngineUiHost, public TRunWindows, public IAppServices
{
public:
    CZMCApp();
    ~CZMCApp() override;

    // The plan of this start (the command line's document), set before the start-up.
    void SetStartPlan(const TWindowStartPlan& plan) { m_plan = plan; }
    // The single-instance channel this instance serves (null: none); once the start-up has
    // succeeded, files handed over through it open here.
    void SetInstanceServer(std::unique_ptr<TInstanceServer> server);

    bool OnInit() override;
    int OnExit() override;
    int OnRun() override;
    int FilterEvent(wxEvent& event) override;
    // An exception nobody caught ends the application: the modified setups are saved for
    // recovery first.
    void OnUnhandledException() override;

    // ---- windows ----
    CMainFrame* MainFrame() const { return m_mainFrame; }
    TZmcDocManager* DocManager() const { return m_docManager; }
    // What keeps the modified setups ready for a crash; null before the start-up succeeded.
    TRecoveryStager* RecoveryStager() const { return m_recoveryStager.get(); }
    // Creates the main frame (hidden) when there is none.
    CMainFrame* CreateMainFrame();
    // Called by the main frame when it is destroyed.
    void OnMainFrameDestroyed();

    // ---- splash and start-up timing ----
    // Creates and shows the splash; false when it cannot be shown.
    bool ShowSplash();
    // Places and shows the main window and closes the splash.
    void HideSplash();
    // True while the splash window exists.
    bool IsSplashShown() const;
    CSplashDlg* Splash() const { return m_splash; }
    // The start-up timing at this moment: the main window from 1500 ms, the splash closed
    // at 3000 ms. The application's idle processing and a timer call it.
    void ApplySplashTiming();
    // The clock of the start-up timing in milliseconds; tests replace it (null: the steady
    // clock).
    void SetClock(std::function<double()> clock) { m_clock = std::move(clock); }
    // Places the main window (stored placement, else centred) and shows it.
    void PlaceAndShowMainWindow();

    // ---- documents ----
    // Opens a path with the application's own rule (File Open, the recent-file list):
    // setup files, SPICE netlists, output files (as logs) and any other file as text. A file
    // already open is brought forward. False when it could not be opened.
    bool OpenFileByType(const CStringU& path);
    // File New: the New File dialog, then a new document of the chosen kind.
    void OnFileNew();
    // File Open: the open dialog of the file chooser, then OpenFileByType.
    void OnFileOpen();
    // A recent file by its index in the list; an entry that fails to open is removed.
    void OnOpenRecentFile(int index);
    // A message of the single-instance channel: a hand-over opens its file, the
    // language-changed message with a number from 0 to 2 applies the stored language;
    // every other message is ignored.
    void OnInstanceMessage(const TInstanceMessage& message);
    // Applies the stored interface language ("Windows" when none or a blank one is stored).
    void LoadUiLanguage();
    // Builds every menu bar anew (in the interface language now chosen).
    void ReloadMenus();
    // Opens the files another start of the program handed over (their arguments, as a
    // command line of a window start); a file name is only ever a file name.
    void OpenHandedOverArguments(const TArgumentVector& argv);
    // The "Save Modified Files" check list before the application closes; true lets it
    // close (every checked document saved, unchecked ones given up).
    bool SaveAllModified();
    // Offers to reload the texts whose files changed on disk, by the editors' setting:
    // reload them (not those changed in the program), ask in a check list, or nothing.
    void ReloadModifiedTextFiles();
    // The open document whose path (or title, when it has none) equals the name exactly.
    wxDocument* FindOpenDocument(const CStringU& name) const;

    // ---- runs ----
    // Runs one comparison of the setup (app/RunHosting.h); outcome, when given, receives the
    // run's outcome (as gStartVerification leaves it). A close of the main window asked for
    // during the run happens when it has ended.
    bool StartVerification(TSetup* setup, TRunOutcome* outcome = nullptr);
    // Makes sure the verification window exists and brings it forward; null when this
    // build cannot make one.
    TVerificationWindow* ShowVerificationWindow();
    // How the verification window is made (registered by the window that provides it).
    using TVerificationWindowFactory = std::function<TVerificationWindow*()>;
    void SetVerificationWindowFactory(TVerificationWindowFactory factory)
    {
        m_makeVerificationWindow = std::move(factory);
    }
    // Registers the verification window that exists (null when it is destroyed).
    void SetVerificationWindow(TVerificationWindow* window)
    {
        m_verificationWnd = window;
        gSetRunView(window);
    }
    // Asks for the main window to close once the run in progress has ended.
    void RequestCloseAfterRun() { m_closeAfterRun = true; }
    // The Stop command: sets the cancel flag and the status 8 of the run in progress.
    void StopRun();

    // Average width and height of the interface font, measured at start-up.
    int GuiFontWidth() const override { return m_guiFontWidth; }
    int GuiFontHeight() const { return m_guiFontHeight; }

    // ---- TEngineUiHost and TRunWindows ----
    TVerificationWindow* VerificationWindow() override { return m_verificationWnd; }
    void OnEngineIdle(int idleCount) override;
    bool IsOwnWindowActive() override;
    IEditorDocuments& EditorDocuments() override;
    void ShowMainWindow() override;

    TWxEngineUi& EngineUi() { return m_engineUi; }

    // ---- IAppServices ----
    TCommandState CommandState(int commandId) override;
    wxMDIParentFrame* MainWindow() override;
    void SetLinePane(const wxString& text) override;
    void ForgetVerificationWindow(TVerificationWindow* window) override;
    void OpenFileInEditor(const CStringU& path, int editorKind, std::int64_t line) override;
    bool HasInvokingSetup() override;
    bool IsInvokingSetupModified() override;
    void RunInvokingSetup() override;

protected:
    // Registers the prompt, file-chooser and engine window services; window tests register
    // their own fakes instead.
    virtual void InstallServices();
    virtual void RemoveServices();

private:
    bool RunStartUp();
    void MeasureGuiFont();
    void ProcessStartPlan();
    double Now() const;

    TWindowStartPlan m_plan;
    std::unique_ptr<TInstanceServer> m_instanceServer;
    std::unique_ptr<TInstanceListener> m_instanceListener;
    std::unique_ptr<TProbeService> m_probeService; // this instance's cross-probing
    std::unique_ptr<TRecoveryStager> m_recoveryStager;
    bool m_recoveryOffered = false;    // the setups of a previous crash were looked for
    bool m_isStartPlanWaiting = false; // the start's file opens once the main window shows
    TZmcDocManager* m_docManager = nullptr;
    CMainFrame* m_mainFrame = nullptr;
    CSplashDlg* m_splash = nullptr;
    double m_splashStart = 0.0; // clock time the splash appeared; 0 when none is pending
    bool m_mainShownBySplash = false;
    wxTimer m_splashTimer;
    std::function<double()> m_clock;
    TVerificationWindow* m_verificationWnd = nullptr;
    TVerificationWindowFactory m_makeVerificationWindow;
    bool m_closeAfterRun = false;
    bool m_isCheckingDiskChanges = false;
    int m_guiFontWidth = 0;
    int m_guiFontHeight = 0;
    TWxEngineUi m_engineUi;
    TWxPrompts m_prompts;
    bool m_servicesInstalled = false;
};

// The application object.
CZMCApp& gApp();
