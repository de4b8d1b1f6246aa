// Window tests of the single instance: later starts hand their file to the running
// application (this test application) and end; what they hand over is only ever a file to
// open.
#include "app/InstanceChannel.h"
#include "app/RegisteredMessages.h"
#include "app/wx/MainFrame.h"
#include "app/wx/ZmcApp.h"
#include "app/wx/ZmcDocument.h"
#include "context/RunState.h"
#include "gui/GuiTestSupport.h"
#include "results/wx/ProbeService.h"
#include "setup/VdbDatabase.h"
#include "support/ProgramRun.h"
#include "util/DescriptorIo.h"
#include "util/Registry.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>

#include "app/wx/TextDocument.h"

#include <atomic>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

class InstanceTest : public TGuiTest
{
protected:
    // Runs zmc64 as a later start would (without a display, in this test's runtime folder),
    // while this application keeps handling its events; returns what it printed and its status.
    TProgramRun StartAgain(const std::string& arguments, const fs::path& folder = {})
    {
        auto run = std::async(std::launch::async,
                              [&] { return gRunProgram(arguments, folder, TProgramFolders::kCaller); });
        EXPECT_TRUE(
            gWaitFor([&] { return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        TProgramRun result = run.get();
        gDrainEvents(50);
        return result;
    }

    // Hands the arguments over as another start would, while this application handles
    // its events.
    THandOver HandOver(const TArgumentVector& argv)
    {
        TInstancePaths paths;
        EXPECT_TRUE(gInstancePaths(paths));
        auto sent =
            std::async(std::launch::async, [&] { return gHandOver(paths, argv, kMostWaitMilliseconds / 2); });
        EXPECT_TRUE(
            gWaitFor([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        const THandOver result = sent.get();
        gDrainEvents(50);
        return result;
    }

    TZmcDocument* OnlyDocument()
    {
        const std::vector<wxDocument*> docs = Documents();
        return docs.size() == 1 ? dynamic_cast<TZmcDocument*>(docs[0]) : nullptr;
    }
};

// A second start with a file, from another folder and with a relative name: the file opens
// here and the second process ends at once, without a display of its own.
TEST_F(InstanceTest, ASecondStartHandsItsFileToTheRunningInstance)
{
    const fs::path netlist = WriteFile("sub/cell.sp", "* cell\n");
    const TProgramRun second = StartAgain("cell.sp", Folder() / "sub");
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output, "");
    ASSERT_TRUE(gWaitFor([&] { return OnlyDocument() != nullptr; }));
    EXPECT_EQ(OnlyDocument()->Kind(), kDocSpice);
    EXPECT_EQ(OnlyDocument()->PathName(), gDocumentIdentity(CStringU(netlist.string().c_str())));
}

// A second start with nothing to hand over says that one runs, and ends.
TEST_F(InstanceTest, ASecondStartWithoutAFileSaysOneRuns)
{
    for (const char* arguments : {"", "-L", "/Embedding"})
    {
        const TProgramRun second = StartAgain(arguments);
        EXPECT_EQ(second.status, 0) << arguments;
        EXPECT_EQ(second.output, "ZMC is already running.\n") << arguments;
    }
    EXPECT_TRUE(Documents().empty());
}

// An engine command line is never refused because a window instance runs: it runs itself.
TEST_F(InstanceTest, ACommandLineRunIsNeverHandedOver)
{
    const std::string examples = std::string(ZMC_TEST_DATA_DIR) + "/../../examples/";
    const TProgramRun run =
        StartAgain(examples + "inverter_layout.sp " + examples + "inverter_schematic.sp -1 buf -2 buf -n f");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("Circuits are equal."), std::string::npos) << run.output;
    EXPECT_TRUE(Documents().empty());
}

// What arrives is data: arguments that would make an engine command line run nothing; a
// name full of quotes, brackets and option-like text is one file name, opened as it is; a
// setup file followed by more arguments opens, and the rest is only named in a box.
TEST_F(InstanceTest, HandedOverNamesAreDataNeverCommands)
{
    const fs::path a = WriteFile("a.sp", "* a\n");
    const fs::path b = WriteFile("b.sp", "* b\n");
    const fs::path out = Folder() / "x.out";
    EXPECT_EQ(
        HandOver({u"zmc64", CStringU(a.string().c_str()).ToWide(), CStringU(b.string().c_str()).ToWide(),
                  u"-o", CStringU(out.string().c_str()).ToWide()}),
        kHandedOver);
    EXPECT_TRUE(Documents().empty());
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(gRunInProgress);

    const std::string odd = "[open(\"x\")] \"; rm -rf ~; -o evil.out $(touch pwned) `id`.sp";
    const fs::path oddFile = WriteFile(odd, "* odd\n");
    EXPECT_EQ(HandOver({u"zmc64", CStringU(oddFile.string().c_str()).ToWide()}), kHandedOver);
    ASSERT_TRUE(gWaitFor([&] { return OnlyDocument() != nullptr; }));
    EXPECT_EQ(OnlyDocument()->PathName(), gDocumentIdentity(CStringU(oddFile.string().c_str())));
    auto* text = dynamic_cast<TTextDocument*>(OnlyDocument());
    ASSERT_TRUE(text && text->TextCtrl());
    EXPECT_EQ(text->TextCtrl()->GetText(), "* odd\n");
    EXPECT_FALSE(fs::exists(Folder() / "evil.out"));
    EXPECT_FALSE(fs::exists(Folder() / "pwned"));
}

// Bytes that are no message are dropped; the channel goes on taking messages.
TEST_F(InstanceTest, GarbageOnTheSocketIsDropped)
{
    TInstancePaths paths;
    ASSERT_TRUE(gInstancePaths(paths));
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", paths.socketFile.c_str());
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string garbage = "GET / HTTP/1.0\r\n\r\n";
    ASSERT_EQ(send(fd, garbage.data(), garbage.size(), MSG_NOSIGNAL), static_cast<ssize_t>(garbage.size()));
    char answer = 0;
    gWaitFor([&] { return recv(fd, &answer, 1, MSG_DONTWAIT) == 0; });
    close(fd);
    EXPECT_EQ(answer, 0);

    const fs::path file = WriteFile("after.sp", "* after\n");
    EXPECT_EQ(HandOver({u"zmc64", CStringU(file.string().c_str()).ToWide()}), kHandedOver);
    EXPECT_TRUE(gWaitFor([&] { return OnlyDocument() != nullptr; }));
}

// Peers that connect to the probe socket and say nothing do not hold up the application: a
// second start that hands over a file after 17 of them is answered long before they would
// have had their time one after another (0.2 s each), and the file opens.
TEST_F(InstanceTest, SilentProbePeersDoNotDelayAHandOver)
{
    TProbeService* probe = gProbeService();
    ASSERT_TRUE(probe && probe->IsListening());
    sockaddr_un address{};
    ASSERT_TRUE(
        gFillUnixAddress(probe->Client().Settings().folder.GetRaw() + "/" + probe->SocketName(), address));
    std::vector<int> silent;
    for (int i = 0; i < 17; ++i)
    {
        silent.push_back(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ASSERT_EQ(connect(silent.back(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    const fs::path file = WriteFile("handed.sp", "* handed\n");
    TInstancePaths paths;
    ASSERT_TRUE(gInstancePaths(paths));
    std::chrono::steady_clock::duration waited{};
    auto sent = std::async(std::launch::async,
                           [&]
                           {
                               const auto start = std::chrono::steady_clock::now();
                               const THandOver result = gHandOver(
                                   paths, {u"zmc64", CStringU(file.string().c_str()).ToWide()}, 10000);
                               waited = std::chrono::steady_clock::now() - start;
                               return result;
                           });
    ASSERT_TRUE(
        gWaitFor([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
    EXPECT_EQ(sent.get(), kHandedOver);
    EXPECT_LT(waited, 17 * TProbeEndpoint::kRequestTimeLimit / 2);
    EXPECT_TRUE(gWaitFor([&] { return OnlyDocument() != nullptr; }));
    for (const int fd : silent)
        close(fd);
}

// Another tool's language change applies the stored language and rebuilds the menus in it
// (a number above 2 is another tool's business); a Stop or a probe from another process does
// nothing here.
TEST_F(InstanceTest, RegisteredMessagesFromOtherProcesses)
{
    TInstancePaths paths;
    ASSERT_TRUE(gInstancePaths(paths));
    const auto send = [&](int message, std::int64_t number = 0)
    {
        auto sent = std::async(std::launch::async,
                               [&] { return gSendRegisteredMessage(paths, message, number, 5000); });
        EXPECT_TRUE(
            gWaitFor([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        const THandOver result = sent.get();
        gDrainEvents(50);
        return result;
    };
    const auto firstTitle = [](wxFrame* frame)
    { return wxMenuItem::GetLabelText(frame->GetMenuBar()->GetMenuLabel(0)).ToStdString(); };
    ASSERT_TRUE(gApp().OpenFileByType(CStringU(WriteFile("a.txt", "a\n").string().c_str())));
    auto* child = dynamic_cast<wxFrame*>(Documents().front()->GetFirstView()->GetFrame());
    ASSERT_TRUE(child && child->GetMenuBar());
    const auto store = [](const char16_t* language)
    {
        ASSERT_TRUE(gRegWriteString(kRegCurrentUser, u"Software\\Quenby EDA\\Plexa\\General",
                                    u"UserInterfaceLanguageZMC", language));
    };
    store(u"German");
    EXPECT_EQ(send(kMsgLanguageChanged, 3), kHandedOver);
    EXPECT_EQ(firstTitle(gApp().MainFrame()), "File");
    EXPECT_EQ(send(kMsgLanguageChanged, 2), kHandedOver);
    // File, View, Verification, Help; an editor's File, Edit, View, Window, Help.
    EXPECT_EQ(gApp().MainFrame()->GetMenuBar()->GetMenuCount(), 4u);
    EXPECT_EQ(child->GetMenuBar()->GetMenuCount(), 5u);
    EXPECT_EQ(firstTitle(gApp().MainFrame()), "Datei");
    EXPECT_EQ(firstTitle(child), "Datei");
    store(u"English");
    EXPECT_EQ(send(kMsgLanguageChanged, 0), kHandedOver);
    EXPECT_EQ(firstTitle(gApp().MainFrame()), "File");
    EXPECT_EQ(firstTitle(child), "File");

    for (int message : {kMsgStopIteration, kMsgProbe, kMsgLibDefs, kMsgModelessPageChanged})
        EXPECT_EQ(send(message), kHandedOver) << message;
    EXPECT_EQ(Documents().size(), 1u);
    EXPECT_TRUE(gTestPrompts().boxes.empty());
}

// A setup file handed over with more arguments opens, and a box names it and says that the
// rest is ignored.
TEST_F(InstanceTest, ASetupFileWithMoreArgumentsOpensAndTheRestIsNamed)
{
    const fs::path setupFile = Folder() / "top.VDB";
    TSetup setup;
    ASSERT_TRUE(gVdbTransfer(CStringU(setupFile.string().c_str()), &setup, true, kVdbProgramVersion));
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    EXPECT_EQ(HandOver({u"zmc64", CStringU(setupFile.string().c_str()).ToWide(), u"b.sp", u"-o", u"x"}),
              kHandedOver);
    ASSERT_TRUE(gWaitFor([&] { return OnlyDocument() != nullptr && !gTestPrompts().boxes.empty(); }));
    EXPECT_EQ(OnlyDocument()->Kind(), kDocSetup);
    EXPECT_EQ(gTestPrompts().boxes[0].text,
              gExtraArgumentsMessage(CStringU(setupFile.string().c_str())).GetRaw());
}

} // namespace
