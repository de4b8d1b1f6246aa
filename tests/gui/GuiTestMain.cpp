// The window tests' main: starts the application once, as zmc64 starts it without an
// argument but with the scripted prompt, file-chooser and dialog services, records the
// state right after the start-up, and runs the tests from inside the application's event
// loop. Listing the tests needs no display and starts nothing.
#include "app/InstanceChannel.h"
#include "app/wx/DocManager.h"
#include "app/wx/MainFrame.h"
#include "app/wx/SplashWindow.h"
#include "app/wx/ZmcApp.h"
#include "gui/GuiTestSupport.h"
#include "ui/wx/WxText.h"

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <cstring>

namespace
{

class TTestApp : public CZMCApp
{
public:
    int OnRun() override
    {
        // Any modal dialog of the toolkit's own that a test did not open through the
        // scripted runner fails the test and is closed, so nothing waits for a click.
        m_watchdog.Bind(wxEVT_TIMER,
                        [](wxTimerEvent&)
                        {
                            for (wxWindow* window : wxTopLevelWindows)
                                if (auto* dialog = dynamic_cast<wxDialog*>(window);
                                    dialog && dialog->IsModal() && !gTestModalRunner().IsRunning(dialog))
                                {
                                    ADD_FAILURE() << "unexpected modal dialog: "
                                                  << gFromWx(dialog->GetTitle()).GetRaw();
                                    dialog->EndModal(wxID_CANCEL);
                                }
                        });
        CallAfter(
            [this]
            {
                m_watchdog.Start(1000);
                m_result = RUN_ALL_TESTS();
                m_watchdog.Stop();
                if (CMainFrame* frame = MainFrame())
                {
                    frame->Destroy();
                }
                ExitMainLoop();
            });
        wxApp::OnRun();
        return m_result;
    }

protected:
    void InstallServices() override
    {
        gSetPrompts(&gTestPrompts());
        gSetFileChooser(&gTestPrompts());
        gSetModalRunner(&gTestModalRunner());
    }
    void RemoveServices() override
    {
        gSetPrompts(nullptr);
        gSetFileChooser(nullptr);
        gSetModalRunner(nullptr);
    }

private:
    wxTimer m_watchdog;
    int m_result = 1;
};

// A failed check inside the toolkit fails the test running (the toolkit's own report is a
// modal box that would wait for a click).
void gFailOnToolkitAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                          const wxString& message)
{
    ADD_FAILURE() << "toolkit check failed at " << file.ToStdString() << ":" << line << " ("
                  << function.ToStdString() << "): " << condition.ToStdString() << " "
                  << message.ToStdString();
}

bool gIsListing(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // NOTE: asked before the test library takes its own flags out of the arguments.
    const bool isListing = gIsListing(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (isListing)
        return RUN_ALL_TESTS();

    auto* app = new TTestApp;
    app->SetExitOnFrameDelete(false);
    // The test application is the running instance of the test's own runtime folder, as
    // zmc64 would be.
    TInstancePaths paths;
    std::unique_ptr<TInstanceServer> server;
    if (gInstancePaths(paths) && TInstanceServer::Start(paths, server) == TInstanceServer::kStarted)
        app->SetInstanceServer(std::move(server));
    wxApp::SetInstance(app);
    // Only the program's name reaches the application: a start without an argument.
    char* programOnly[] = {argv[0], nullptr};
    int programCount = 1;
    if (!wxEntryStart(programCount, programOnly))
        return 1;
    int result = 1;
    if (app->CallOnInit())
    {
        wxSetAssertHandler(gFailOnToolkitAssert);
        gStartUpSnapshot.splashShown = app->IsSplashShown();
        gStartUpSnapshot.mainFrameShown = app->MainFrame() && app->MainFrame()->IsShown();
        gStartUpSnapshot.documentCount = static_cast<int>(app->DocManager()->GetDocuments().GetCount());
        if (app->Splash())
            gStartUpSnapshot.splashVersionText = app->Splash()->VersionText().GetRaw();
        // NOTE: the splash is closed before the event loop runs: a start-up slower than the
        // splash's time (a busy machine) would otherwise let it close on its own time and
        // offer the examples dialog in the middle of the first test.
        app->HideSplash();
        result = app->OnRun();
    }
    app->OnExit();
    wxEntryCleanup();
    return result;
}
