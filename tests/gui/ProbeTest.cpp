// Window tests of cross-probing from the result list: a double click on a layout element
// line of a real run sends a probe to the running layout tool (the fake sibling) whose
// viewer script marks the device's box, found through nested, rotated and mirrored
// instances; with two running layout tools the chooser lists both titles sorted and the
// chosen one receives the probe; a jump that reaches no tool says so and leaves no file;
// the application's own socket answers from the event loop.
#include "app/wx/MainFrame.h"
#include "app/wx/ZmcApp.h"
#include "context/RunState.h"
#include "gui/GuiTestSupport.h"
#include "results/ProbePeers.h"
#include "results/wx/ListWindow.h"
#include "results/wx/ProbeChooser.h"
#include "results/wx/ProbeService.h"
#include "results/wx/VerificationWnd.h"
#include "setup/Setup.h"
#include "support/DeadSocket.h"
#include "ui/wx/WxText.h"

#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <csignal>
#include <fstream>
#include <future>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace
{

// A layout netlist as the layout editor writes it: every instance carries its placement
// ("$T= x y mirror angle magnification") and every device its box, both after a '$' that
// the netlist reader takes for a comment. The top level holds XP (a PAIR, moved), which
// holds X1 (an INV, mirrored and turned by 90 degrees) and X2 (turned by 180 degrees). Each INV has a
// device MZ that the schematic lacks, so the run lists it for both instances.
const char kLayout[] = "* layout written by Plexa\n"
                       ".SUBCKT inv A Y VDD VSS\n"
                       "MP Y A VDD VDD pmos W=2u L=0.18u $ (0 0 2 4)\n"
                       "MN Y A VSS VSS nmos W=1u L=0.18u $ (0 -4 1 -1)\n"
                       "MZ Y Y VSS VSS nmos W=3u L=0.18u $ (1 2 3 4)\n"
                       ".ENDS inv\n"
                       ".SUBCKT pair A Y VDD VSS\n"
                       "X1 A mid VDD VSS inv $T=10 0 1 90 1\n"
                       "X2 mid Y VDD VSS inv $T=30 0 0 180 1\n"
                       ".ENDS pair\n"
                       "XP IN OUT VDD VSS pair $T=1000 2000 0 0 1\n";
const char kSchematic[] = "* schematic\n"
                          ".SUBCKT inv A Y VDD VSS\n"
                          "MP Y A VDD VDD pmos W=2u L=0.18u\n"
                          "MN Y A VSS VSS nmos W=1u L=0.18u\n"
                          ".ENDS inv\n"
                          "XA IN mid VDD VSS inv\n"
                          "XB mid OUT VDD VSS inv\n";

std::vector<std::string> gReadLines(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines of the log that begin with the prefix.
std::vector<std::string> gLinesStartingWith(const fs::path& log, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : gReadLines(log))
        if (line.starts_with(prefix))
            found.push_back(line);
    return found;
}

class ProbeTest : public TGuiTest
{
protected:
    void SetUp() override
    {
        TGuiTest::SetUp();
        ASSERT_NE(gProbeService(), nullptr);
        ASSERT_TRUE(gProbeService()->IsListening());
        WriteFile("layout.sp", kLayout);
        WriteFile("schematic.sp", kSchematic);
        m_setup = std::make_unique<TSetup>();
        TSetupFiles& files = *m_setup->files;
        files.setupFolder = CStringU(Folder().string().c_str()).ToWide();
        files.layoutNetlist = CStringU("layout.sp");
        files.schematicNetlist = CStringU("schematic.sp");
        files.screenFragmented = 1;
        // Runs from the window prepare it only while one of the application's own windows
        // is the active one, as after a click on the setup view's Run.
        gApp().MainFrame()->Raise();
        gApp().MainFrame()->SetFocus();
        gWaitFor([] { return wxWindow::FindFocus() != nullptr; });
        ASSERT_NE(gApp().ShowVerificationWindow(), nullptr);
        gDrainEvents();
    }
    void TearDown() override
    {
        for (pid_t pid : m_fakes)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        gRunMode = kRunModeInteractive;
        if (CVerificationWnd* window = Window())
            window->Frame()->Close();
        gDrainEvents();
        TGuiTest::TearDown();
    }

    static CVerificationWnd* Window() { return dynamic_cast<CVerificationWnd*>(gApp().VerificationWindow()); }
    static const TResultList& Lines() { return Window()->GetModel().GetList(); }

    // Starts the fake sibling tool with the title, logging to <name>.log in the test's
    // folder, and waits until it listens.
    fs::path StartFake(const std::string& title, const std::string& name)
    {
        const fs::path log = Folder() / (name + ".log");
        std::vector<std::string> arguments{ZMC_FAKE_SIBLING, "--title", title, "--log", log.string()};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, ZMC_FAKE_SIBLING, nullptr, nullptr, argv.data(), environ), 0);
        m_fakes.push_back(pid);
        EXPECT_TRUE(gWaitFor([&] { return !gLinesStartingWith(log, "ready").empty(); }));
        return log;
    }

    // Runs the setup (going on past the question about the different counts) and waits
    // until the list shows every line of the run.
    void Run()
    {
        gTestPrompts().boxAnswers.push_back(kAnswerYes);
        ASSERT_TRUE(gApp().StartVerification(m_setup.get()));
        ASSERT_NE(Window(), nullptr);
        EXPECT_TRUE(gWaitFor([] { return Window()->List()->GetCount() == Lines().GetCount(); }));
    }

    // The first line whose item has the target and the name; the line count for none.
    static std::size_t FindItemLine(ProbeTarget target, const std::string& name)
    {
        for (std::size_t i = 0; i < Lines().GetCount(); ++i)
            if (const CVerifListItemData* item = Lines().GetItem(i);
                item && item->probe.target == target && item->probe.name.GetRaw() == name)
                return i;
        return Lines().GetCount();
    }

    // The first line whose item has the target; the line count for none.
    static std::size_t FindTargetLine(ProbeTarget target)
    {
        for (std::size_t i = 0; i < Lines().GetCount(); ++i)
            if (const CVerifListItemData* item = Lines().GetItem(i); item && item->probe.target == target)
                return i;
        return Lines().GetCount();
    }

    // Double-clicks the line with the mouse.
    static void DoubleClickLine(std::size_t index)
    {
        CListWindow* list = Window()->List();
        list->EnsureVisible(index, false);
        gDrainEvents();
        const wxRect rect = list->LineRect(index);
        wxUIActionSimulator input;
        input.MouseMove(list->ClientToScreen(wxPoint(rect.x + 30, rect.y + rect.height / 2)));
        gDrainEvents(50);
        input.MouseDblClick();
        gDrainEvents(100);
    }

    std::unique_ptr<TSetup> m_setup;
    std::vector<pid_t> m_fakes;
};

// The layout line of MZ in XP/X1 goes to the running layout tool with a script that marks
// MZ's box mapped through X1 (mirrored, then turned: (x, y) becomes (10 - y, -x)) and then XP
// (moved by 1000, 2000); the probe file is gone once the tool took it, and the tool is
// remembered for the layout target.
TEST_F(ProbeTest, DoubleClickOnALayoutElementMarksItsBoxInTheLayoutTool)
{
    const fs::path log = StartFake("Plexa 2019.2", "plexa");
    Run();
    const std::size_t line = FindItemLine(ProbeTargetLayout, "MZ(XP/X1)");
    ASSERT_LT(line, Lines().GetCount());
    const std::size_t boxes = gTestPrompts().boxes.size();

    DoubleClickLine(line);
    ASSERT_TRUE(gWaitFor([&] { return !gLinesStartingWith(log, "script ").empty(); }));
    const std::vector<std::string> probes = gLinesStartingWith(log, "probe ");
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_TRUE(
        probes[0].starts_with("probe 1 bom=yes crlf=yes name=MZ(XP/X1) context=layout case=<case> "
                              "process=<allownewprocess> target=targetlayout kind=probedevice payload="))
        << probes[0];
    EXPECT_EQ(gLinesStartingWith(log, "script "),
              std::vector<std::string>{"script qlx_dvw_context \"layout\" 0|qlx_dvw_rect 1008 1999 1006 1997|"
                                       "qlx_dvw_zoom 1008.4 1999.4 1005.6 1996.6 1|"});
    EXPECT_FALSE(fs::exists(fs::path(gProbeService()->Client().Settings().folder.GetRaw()) / "~tprobe1.tmp"));
    EXPECT_EQ(gProbeService()->TargetWindows().count(ProbeTargetLayout), 1u);
    EXPECT_EQ(gTestPrompts().boxes.size(), boxes);
}

// Two layout tools run: the chooser lists both titles sorted, no line selected; the one
// chosen receives the probe, the other nothing.
TEST_F(ProbeTest, WithTwoToolsTheChooserListsTheirTitlesSortedAndTheChosenOneIsProbed)
{
    const fs::path second = StartFake("Plexa 2019.2 - second", "second");
    const fs::path first = StartFake("Plexa 2019.2 - first", "first");
    Run();
    const std::size_t line = FindItemLine(ProbeTargetLayout, "MZ(XP/X2)");
    ASSERT_LT(line, Lines().GetCount());

    std::vector<std::string> titles;
    int selection = 0;
    gTestModalRunner().scripts.push_back(
        [&](wxDialog& dialog)
        {
            auto& chooser = dynamic_cast<CChooseTargetDlg&>(dialog);
            for (unsigned i = 0; i < chooser.List()->GetCount(); ++i)
                titles.push_back(gFromWx(chooser.List()->GetString(i)).GetRaw());
            selection = chooser.List()->GetSelection();
            chooser.List()->SetSelection(1);
            gPressButton(dialog, wxID_OK);
        });
    DoubleClickLine(line);
    ASSERT_TRUE(gWaitFor([&] { return !gLinesStartingWith(second, "probe ").empty(); }));
    EXPECT_EQ(titles, (std::vector<std::string>{"Plexa 2019.2 - first", "Plexa 2019.2 - second"}));
    EXPECT_EQ(selection, wxNOT_FOUND);
    EXPECT_EQ(gTestModalRunner().shown, std::vector<std::string>{"Choose Target to Probe"});
    const std::vector<std::string> probes = gLinesStartingWith(second, "probe ");
    EXPECT_TRUE(probes[0].find(" name=MZ(XP/X2) context=layout ") != std::string::npos) << probes[0];
    EXPECT_TRUE(gLinesStartingWith(first, "probe ").empty());
}

// With no layout or schematic tool running, and none in the program folder to start, a
// jump from a line says that no tool could be reached, and leaves neither its probe file
// nor its viewer script behind; the socket a dead process left is reclaimed, not taken for
// a tool. The line jumps the same way again.
TEST_F(ProbeTest, AJumpThatReachesNoToolSaysSoAndLeavesNoFileBehind)
{
    Run();
    const fs::path folder = gProbeService()->Client().Settings().folder.GetRaw();
    const fs::path dead = folder / "4000000.sock";
    ASSERT_TRUE(gLeaveDeadSocket(dead.string()));
    const auto strayFiles = [&folder]
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".tmp")
                names.push_back(entry.path().filename().string());
        return names;
    };
    const std::size_t boxes = gTestPrompts().boxes.size();
    const struct
    {
        ProbeTarget target;
        const char* text;
    } cases[] = {
        {ProbeTargetSchematic, "No running Brevix could be reached, and none could be started."},
        {ProbeTargetLayout, "No running Plexa could be reached, and none could be started."},
        {ProbeTargetLayout, "No running Plexa could be reached, and none could be started."},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const std::size_t line = FindTargetLine(cases[i].target);
        ASSERT_LT(line, Lines().GetCount());
        const TProbe before = Lines().GetItem(line)->probe;
        gTestPrompts().boxAnswers.push_back(kAnswerOk);
        // Longer than a double click lasts, so that each double click starts anew.
        gDrainEvents(600);
        DoubleClickLine(line);
        ASSERT_TRUE(gWaitFor([&] { return gTestPrompts().boxes.size() == boxes + i + 1; })) << i;
        EXPECT_EQ(gTestPrompts().boxes.back().text, cases[i].text);
        EXPECT_EQ(strayFiles(), std::vector<std::string>{}) << i;
        EXPECT_EQ(Lines().GetItem(line)->probe.name, before.name);
        EXPECT_EQ(Lines().GetItem(line)->probe.payload, before.payload);
    }
    EXPECT_FALSE(fs::exists(dead));
}

// The context menu offers the jump to the layout or the schematic tool only where the jump
// can reach it: greyed while no such tool runs (and none is installed beside the program),
// offered once the layout tool runs, while the schematic's stays greyed.
TEST_F(ProbeTest, TheJumpToAToolIsOfferedOnlyWhereOneCanBeReached)
{
    Run();
    const std::size_t layout = FindTargetLine(ProbeTargetLayout);
    const std::size_t schematic = FindTargetLine(ProbeTargetSchematic);
    ASSERT_LT(layout, Lines().GetCount());
    ASSERT_LT(schematic, Lines().GetCount());
    const auto entry = [](std::size_t line)
    {
        const std::unique_ptr<wxMenu> menu = Window()->ContextMenuOf(line);
        EXPECT_TRUE(menu && menu->GetMenuItemCount() == 1u);
        wxMenuItem* item = menu ? menu->FindItemByPosition(0) : nullptr;
        return item ? std::pair{gFromWx(item->GetItemLabelText()).GetRaw(), item->IsEnabled()}
                    : std::pair{std::string(), false};
    };
    EXPECT_EQ(entry(layout), std::pair(std::string("Jump to layout"), false));
    EXPECT_EQ(entry(schematic), std::pair(std::string("Jump to schematic"), false));
    StartFake("Plexa 2019.2", "plexa");
    EXPECT_EQ(entry(layout), std::pair(std::string("Jump to layout"), true));
    EXPECT_EQ(entry(schematic), std::pair(std::string("Jump to schematic"), false));
}

// The application's own socket is served from the event loop while the window waits for
// input: asked from another thread, it answers the main window's title (which names no
// tool), refuses a probe and answers the handshake with 0.
TEST_F(ProbeTest, TheApplicationAnswersOnItsSocketFromTheEventLoop)
{
    const CStringU folder = gProbeService()->Client().Settings().folder;
    const std::string socket = gProbeService()->SocketName();
    ASSERT_FALSE(socket.empty());
    auto answers = std::async(std::launch::async,
                              [&]
                              {
                                  // Each answer well within the test's wait for all three.
                                  const std::chrono::milliseconds wait(kMostWaitMilliseconds / 4);
                                  return std::vector<std::string>{
                                      gAskPeerTitle(folder, socket, wait).value_or(CStringU("-")).GetRaw(),
                                      gAskProbePeer(folder, socket, "probe 1", wait).value_or("-"),
                                      std::to_string(gAskPeerLibDefs(folder, socket, wait))};
                              });
    ASSERT_TRUE(
        gWaitFor([&] { return answers.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(answers.get(), (std::vector<std::string>{"ZMC", "no", "0"}));
}

} // namespace
