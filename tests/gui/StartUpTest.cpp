// Window tests of the start-up: the splash, its timing, and the main frame it leads to.
#include "app/SplashLayout.h"
#include "app/wx/MainFrame.h"
#include "app/wx/SplashWindow.h"
#include "app/wx/ZmcApp.h"
#include "gui/GuiTestSupport.h"

#include <wx/uiaction.h>

namespace
{

class StartUpTest : public TGuiTest
{
protected:
    void TearDown() override
    {
        gApp().SetClock(nullptr);
        gApp().HideSplash();
        TGuiTest::TearDown();
    }

    // Shows the splash again with a clock the test moves, the main frame hidden.
    void RestartSplash()
    {
        gApp().MainFrame()->Hide();
        gApp().SetClock([this] { return m_now; });
        m_now = 1000.0;
        ASSERT_TRUE(gApp().ShowSplash());
        gDrainEvents();
    }

    double m_now = 0.0;
};

// zmc64 without an argument: the splash with its version text, no main window yet and no
// document; the main window from 1500 ms, the splash gone at 3000 ms.
TEST_F(StartUpTest, NoArgumentShowsTheSplashThenTheMainFrameWithNoDocument)
{
    EXPECT_TRUE(gStartUpSnapshot.splashShown);
    EXPECT_FALSE(gStartUpSnapshot.mainFrameShown);
    EXPECT_EQ(gStartUpSnapshot.documentCount, 0);
    EXPECT_EQ(gStartUpSnapshot.splashVersionText, "Version 2019.2");

    RestartSplash();
    CMainFrame* frame = gApp().MainFrame();
    // The splash that closes on its own time offers the examples once.
    gTestModalRunner().scripts.push_back([](wxDialog& dialog) { dialog.EndModal(wxID_CANCEL); });
    const struct
    {
        double elapsed;
        bool splashShown;
        bool mainShown;
    } steps[] = {{1400, true, false},
                 {1500, true, false},
                 {1501, true, true},
                 {3000, true, true},
                 {3001, false, true}};
    for (const auto& step : steps)
    {
        m_now = 1000.0 + step.elapsed;
        gApp().ApplySplashTiming();
        gDrainEvents();
        EXPECT_EQ(gApp().IsSplashShown(), step.splashShown) << step.elapsed;
        EXPECT_EQ(frame->IsShown(), step.mainShown) << step.elapsed;
    }
    EXPECT_TRUE(Documents().empty());
    EXPECT_EQ(gTestModalRunner().shown, std::vector<std::string>{"Setup Examples"});
}

// A mouse press on the splash closes it at once and shows the main window.
TEST_F(StartUpTest, AMousePressClosesTheSplashAtOnce)
{
    RestartSplash();
    CSplashDlg* splash = gApp().Splash();
    ASSERT_TRUE(splash);
    ASSERT_TRUE(gWaitFor([&] { return splash->IsShownOnScreen(); }));
    const wxRect rect = splash->GetScreenRect();
    wxUIActionSimulator input;
    input.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
    input.MouseClick();
    EXPECT_TRUE(gWaitFor([] { return !gApp().IsSplashShown(); }));
    EXPECT_TRUE(gApp().MainFrame()->IsShown());
    // Closed early, the splash offers no examples.
    gDrainEvents(100);
    EXPECT_TRUE(gTestModalRunner().shown.empty());
}

// The splash picture carries the version text, at the screen's scale.
TEST_F(StartUpTest, TheSplashIsThePictureAtTheScreensScale)
{
    RestartSplash();
    CSplashDlg* splash = gApp().Splash();
    ASSERT_TRUE(splash);
    const TSize size = gSplashSize(kSplashPictureWidth, kSplashPictureHeight, splash->FromDIP(100));
    EXPECT_EQ(splash->Picture().GetWidth(), size.width);
    EXPECT_EQ(splash->Picture().GetHeight(), size.height);
    EXPECT_EQ(splash->GetSize(), wxSize(size.width, size.height));
}

} // namespace
