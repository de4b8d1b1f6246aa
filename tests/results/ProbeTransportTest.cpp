// Sending probes to sibling tools, against the fake sibling program (tests/fakesibling),
// which joins the probe folder as the written protocol says and logs what it receives:
// delivery to a running instance, the chooser among several, starting a tool from the
// program folder, the start question and the tools never started, reclaiming old probe
// files, the bounded handshake, and the folder and socket hygiene.
#include "results/ProbeClient.h"
#include "results/ProbeJump.h"
#include "results/ProbePeers.h"
#include "results/ProbeText.h"
#include "util/DescriptorIo.h"

#include "support/DeadSocket.h"
#include "support/EnvVar.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <utime.h>

extern char** environ;

namespace
{

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::string> gReadLines(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::size_t gCountLines(const fs::path& log, const std::string& text)
{
    const std::vector<std::string> lines = gReadLines(log);
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
}

// The first log line that starts with the prefix, waiting for it up to two minutes: the
// wait ends as soon as the line is there, and no busy machine takes that long.
std::string gWaitForLine(const fs::path& log, const std::string& prefix)
{
    for (int i = 0; i < 12000; ++i)
    {
        for (const std::string& line : gReadLines(log))
            if (line.starts_with(prefix))
                return line;
        std::this_thread::sleep_for(10ms);
    }
    return "(no line " + prefix + ")";
}

// Answers from a script and records what was asked.
class TScriptedChoice : public TProbeUserChoice
{
public:
    std::string ChooseTarget(const std::vector<TProbeCandidate>& candidates) override
    {
        std::vector<std::string> titles;
        for (const TProbeCandidate& candidate : candidates)
            titles.push_back(candidate.title.GetRaw());
        offered.push_back(titles);
        return chosen >= 0 && static_cast<std::size_t>(chosen) < candidates.size() ? candidates[chosen].window
                                                                                   : "";
    }
    bool AskToLaunch(const CStringU& question) override
    {
        questions.push_back(question.GetRaw());
        return answer;
    }
    void ShowLaunchError(const CStringU& text) override { errors.push_back(text.GetRaw()); }

    int chosen = -1;     // the candidate to choose; -1 for none
    bool answer = false; // the answer to the start question
    std::vector<std::vector<std::string>> offered;
    std::vector<std::string> questions;
    std::vector<std::string> errors;
};

class ProbeTransport : public ::testing::Test
{
protected:
    ProbeTransport()
    {
        fs::create_directory(m_runtime);
        fs::permissions(m_runtime, fs::perms::owner_all);
        fs::create_directory(m_programs);
        m_environment.emplace("XDG_RUNTIME_DIR", m_runtime.c_str());
        m_folder = CStringU((m_runtime / kProbeFolderName).c_str());
        EXPECT_TRUE(gMakePrivateProbeFolder(m_folder));
        m_settings.folder = m_folder;
        m_settings.programFolder = CStringU(m_programs.c_str());
        // NOTE: an answer is waited for as long as no busy machine stalls a peer: a fake that
        // the scheduler holds back for the product's own two seconds is slow, not silent, and
        // no test here has a silent peer.
        m_settings.peerTimeout = std::chrono::seconds(60);
        m_settings.handshakeAttempts = 3;
        m_settings.handshakePause = 10ms;
        m_settings.searchPause = 10ms;
        m_settings.searchWindow = 50ms;
        // A started tool is looked for for up to two minutes; the looks end when it shows.
        m_settings.launchTries = 4800;
        m_settings.launchTryPause = 25ms;
    }
    ~ProbeTransport() override
    {
        // The fakes this test started, and those the client started from the program folder.
        for (const fs::directory_entry& entry : fs::directory_iterator(m_programs))
            if (entry.path().extension() == ".log")
                if (const pid_t pid = StartedPid(entry.path()); pid > 0)
                    m_started.insert(pid);
        for (pid_t pid : m_started)
            Stop(pid);
    }

    // The process number a fake's log starts with; 0 when it has none.
    static pid_t StartedPid(const fs::path& log)
    {
        for (const std::string& line : gReadLines(log))
            if (line.starts_with("start pid="))
                return std::stoi(line.substr(10));
        return 0;
    }
    // Ends a fake this test started (directly or through the client) and waits for it.
    void Stop(pid_t pid)
    {
        if (m_stopped.insert(pid).second)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    // Starts a fake sibling with the title and extra options; returns its socket name once
    // it listens.
    std::string StartFake(const std::string& title, const std::string& name,
                          std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments{ZMC_FAKE_SIBLING, "--title", title, "--log", Log(name).string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, ZMC_FAKE_SIBLING, nullptr, nullptr, argv.data(), environ), 0);
        m_started.insert(pid);
        EXPECT_TRUE(gWaitForLine(Log(name), "ready").starts_with("ready"));
        return std::to_string(pid) + ".sock";
    }
    // The fake under a tool's executable name in the program folder.
    void InstallTool(const std::string& executable)
    {
        fs::create_symlink(ZMC_FAKE_SIBLING, m_programs / executable);
    }
    fs::path Log(const std::string& name) const { return m_programs / (name + ".log"); }
    std::vector<std::string> ProbeFiles() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder.GetRaw()))
            if (entry.path().filename().string().starts_with("~tprobe"))
                names.push_back(entry.path().filename().string());
        return names;
    }
    static TProbe Probe(ProbeTarget target, ProbeKind kind, const char* name = "M5",
                        const char* context = "CORE")
    {
        TProbe probe;
        probe.target = target;
        probe.kind = kind;
        probe.name = name;
        probe.context = context;
        return probe;
    }

    TTempFolder m_root{"zmc-probe"};
    fs::path m_runtime = m_root.Path() / "run";
    fs::path m_programs = m_root.Path() / "bin";
    std::optional<TEnvVar> m_environment;
    CStringU m_folder;
    TProbeSettings m_settings;
    TScriptedChoice m_choice;
    std::set<pid_t> m_started;
    std::set<pid_t> m_stopped;
};

TEST_F(ProbeTransport, ProbeReachesRunningInstanceWhichIsRememberedForTheNextOne)
{
    const std::string window = StartFake("Brevix 2019.2 - CORE", "brevix");
    InstallTool("brevix64");
    TProbeClient client(m_settings, m_choice);
    TProbe probe = Probe(ProbeTargetSchematic, ProbeDevice, "M5", "CORE/XA/XB");
    probe.isCaseSensitive = false;
    std::string cached = "999999.sock"; // an instance that has gone away
    ASSERT_TRUE(client.Send(probe, nullptr, &cached));
    EXPECT_EQ(cached, window);
    EXPECT_EQ(gWaitForLine(Log("brevix"), "probe "),
              "probe 1 bom=yes crlf=yes name=M5 context=CORE/XA/XB case=<nocase> process=<allownewprocess> "
              "target=targetschematic kind=probedevice payload= lines=7");
    EXPECT_TRUE(ProbeFiles().empty());
    EXPECT_FALSE(fs::exists(Log("brevix64"))) << "nothing was started";

    // The remembered instance gets the next probe directly, without a search.
    const std::size_t titleRequests = gCountLines(Log("brevix"), "request title");
    ASSERT_TRUE(client.Send(probe, nullptr, &cached));
    EXPECT_EQ(gCountLines(Log("brevix"), "request title"), titleRequests);
    EXPECT_EQ(gCountLines(Log("brevix"), "request probe 1"), 2u);
}

TEST_F(ProbeTransport, SeveralInstancesAreOfferedByTitleAndTheChosenOneReceives)
{
    StartFake("Brevix 2019.2 - B", "b");
    StartFake("Brevix 2019.2 - A", "a");
    StartFake("Brevix 2019.21 - C", "c");
    StartFake("Plexa 2019.2 - B", "p");
    m_choice.chosen = 1;
    TProbeClient client(m_settings, m_choice);
    std::string cached;
    ASSERT_TRUE(client.Send(Probe(ProbeTargetSchematic, ProbeNet), nullptr, &cached));
    ASSERT_EQ(m_choice.offered.size(), 1u);
    EXPECT_EQ(m_choice.offered[0], (std::vector<std::string>{"Brevix 2019.2 - A", "Brevix 2019.2 - B"}));
    EXPECT_TRUE(gWaitForLine(Log("b"), "probe 1").starts_with("probe 1 bom=yes crlf=yes name=M5"));
    for (const char* other : {"a", "c", "p"})
        EXPECT_EQ(gCountLines(Log(other), "request probe 1"), 0u) << other;
}

TEST_F(ProbeTransport, WithoutAnInstanceAToolIsStartedOrAskedForOrNever)
{
    const struct
    {
        ProbeTarget target;
        ProbeKind kind;
        const char* executable;
        bool answer;
        const char* question; // empty: none asked
        bool isStarted;
    } cases[] = {
        {ProbeTargetSchematic, ProbeDevice, "brevix64", false, "", true},
        {ProbeTargetLayout, ProbeDeviceForeground, "plexa64d", true, "Launch a new instance of Plexa?", true},
        {ProbeTargetSchematic, ProbeNetForeground, "brevix64", false, "Launch a new instance of Brevix?",
         false},
        {ProbeTargetKilnor, ProbeDevice, "kilnor64", true, "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.executable + std::string(" kind ") + std::to_string(c.kind));
        fs::remove_all(m_programs);
        fs::create_directory(m_programs);
        InstallTool(c.executable);
        m_choice = TScriptedChoice();
        m_choice.answer = c.answer;
        TProbeClient client(m_settings, m_choice);
        std::string cached;
        EXPECT_EQ(client.Send(Probe(c.target, c.kind), nullptr, &cached), c.isStarted);
        EXPECT_EQ(m_choice.questions,
                  c.question[0] ? std::vector<std::string>{c.question} : std::vector<std::string>{});
        const fs::path log = Log(c.executable);
        EXPECT_EQ(fs::exists(log), c.isStarted);
        if (!c.isStarted)
            continue;
        EXPECT_TRUE(gWaitForLine(log, "start pid=").ends_with(" args=-n -norestore"));
        EXPECT_TRUE(
            gWaitForLine(log, "probe 1").starts_with("probe 1 bom=yes crlf=yes name=M5 context=CORE"));
        const pid_t pid = StartedPid(log);
        EXPECT_EQ(cached, std::to_string(pid) + ".sock");
        // NOTE: the next case must not meet this instance.
        Stop(pid);
    }
    EXPECT_TRUE(m_choice.errors.empty());
}

// A tool is reachable when one of its instances runs or its executable is installed to be
// started (never for the design front-end, which is not started, nor for targets without a
// tool); asking starts nothing and sends nothing.
TEST_F(ProbeTransport, AToolIsReachableWhenItRunsOrIsInstalled)
{
    TProbeClient client(m_settings, m_choice);
    EXPECT_FALSE(client.CanReach(ProbeTargetLayout, ""));
    EXPECT_FALSE(client.CanReach(ProbeTargetFile, ""));
    EXPECT_FALSE(client.CanReach(ProbeTargetNotify, ""));
    InstallTool("brevix64d");
    InstallTool("kilnor64");
    EXPECT_TRUE(client.CanReach(ProbeTargetSchematic, ""));
    EXPECT_FALSE(client.CanReach(ProbeTargetKilnor, ""));
    EXPECT_FALSE(client.CanReach(ProbeTargetLayout, ""));
    const std::string plexa = StartFake("Plexa 2019.2 - top", "plexa");
    EXPECT_TRUE(client.CanReach(ProbeTargetLayout, ""));
    EXPECT_TRUE(client.CanReach(ProbeTargetLayout, plexa));
    EXPECT_FALSE(fs::exists(Log("brevix64d")));
    EXPECT_TRUE(ProbeFiles().empty());
    EXPECT_TRUE(m_choice.questions.empty());
}

TEST_F(ProbeTransport, AToolThatCannotStartIsReported)
{
    std::ofstream(m_programs / "brevix64") << "not a program\n";
    fs::permissions(m_programs / "brevix64", fs::perms::owner_all);
    TProbeClient client(m_settings, m_choice);
    std::string cached;
    EXPECT_FALSE(client.Send(Probe(ProbeTargetSchematic, ProbeDevice), nullptr, &cached));
    ASSERT_EQ(m_choice.errors.size(), 1u);
    EXPECT_TRUE(m_choice.errors[0].starts_with("CreateProcess failed: \n")) << m_choice.errors[0];
    EXPECT_TRUE(cached.empty());
}

TEST_F(ProbeTransport, KindsThatBroadcastLeaveTheRememberedInstanceAlone)
{
    StartFake("Brevix 2019.2", "brevix");
    TProbeClient client(m_settings, m_choice);
    std::string cached;
    ASSERT_TRUE(client.Send(Probe(ProbeTargetSchematic, ProbeLaunchTargetApp), nullptr, &cached));
    EXPECT_TRUE(cached.empty());
    EXPECT_TRUE(gWaitForLine(Log("brevix"), "probe 1").find("kind=probelaunchtargetapp") !=
                std::string::npos);
}

// A probe nobody takes is a failure and leaves nothing behind: neither its probe file nor
// the viewer script of a layout line, whose item keeps its probe as it was.
TEST_F(ProbeTransport, NobodyListeningIsAFailureThatLeavesNoFileBehind)
{
    TProbeClient client(m_settings, m_choice);
    TProbe probe = Probe(ProbeTargetSchematic, ProbeDevice);
    probe.allowsNewProcess = false;
    std::string cached;
    EXPECT_FALSE(client.Send(probe, nullptr, &cached));
    EXPECT_TRUE(ProbeFiles().empty());

    const fs::path netlist = m_root.Path() / "layout.sp";
    std::ofstream(netlist) << "* Plexa\nM1 Y A VSS VSS NMOS (0 0 1 2)\n";
    CVerifListItemData element;
    element.probe = Probe(ProbeTargetLayout, ProbeDevice, "M1", "TOP");
    element.probe.allowsNewProcess = false;
    TProbeTargetWindows windows;
    EXPECT_FALSE(gJumpToTool(element, CStringU(netlist.c_str()), client, windows));
    EXPECT_TRUE(element.probe.payload.IsEmpty());
    EXPECT_TRUE(fs::is_empty(m_folder.GetRaw()));

    m_settings.folder = CStringU((m_runtime / "missing").c_str());
    EXPECT_FALSE(TProbeClient(m_settings, m_choice).Send(probe, nullptr, &cached));
}

TEST_F(ProbeTransport, HandshakeWithTheRememberedInstanceIsBounded)
{
    const std::string zero =
        StartFake("Brevix 2019.2", "zero", {"--document", "/d/top.sp", "--libdefs-zero"});
    TProbeClient client(m_settings, m_choice);
    const CStringU document("/d/top.sp");
    std::string cached = zero;
    // Three handshakes answered 0, one more in the search; the broadcast then reaches it.
    EXPECT_TRUE(client.Send(Probe(ProbeTargetSchematic, ProbeDevice), &document, &cached));
    EXPECT_EQ(gCountLines(Log("zero"), "request libdefs"), 4u);
    EXPECT_EQ(cached, zero);
}

TEST_F(ProbeTransport, DocumentSelectsTheInstanceThatHasItOpen)
{
    StartFake("Brevix 2019.2 - other", "other", {"--document", "/d/other.sp"});
    const std::string mine = StartFake("Brevix 2019.2 - mine", "mine", {"--document", "/D/Top.sp"});
    TProbeClient client(m_settings, m_choice);
    const CStringU document("/d/top.sp");
    const std::vector<TProbeCandidate> found =
        client.FindTargetInstances(gProbeTitleName(ProbeTargetSchematic), &document);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].window, mine);
    // The remembered instance passes the handshake and takes the probe; its response file
    // is consumed.
    std::string cached = mine;
    ASSERT_TRUE(client.Send(Probe(ProbeTargetSchematic, ProbeDevice), &document, &cached));
    EXPECT_TRUE(gWaitForLine(Log("mine"), "probe 1").starts_with("probe 1 bom=yes"));
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder.GetRaw()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("QuenbyProbeResponse")) << entry.path();
}

TEST_F(ProbeTransport, OldProbeFilesAreReclaimedAndPlantedNamesNeverWrittenThrough)
{
    const auto age = [&](const char* name, int seconds)
    {
        const std::string path = (fs::path(m_folder.GetRaw()) / name).string();
        std::ofstream(path) << "old";
        const utimbuf times{time(nullptr) - seconds, time(nullptr) - seconds};
        ASSERT_EQ(utime(path.c_str(), &times), 0);
    };
    age("~tprobe1.tmp", 301);
    age("~tprobe2.tmp", 10);
    const fs::path outside = m_root.Path() / "outside.txt";
    std::ofstream(outside) << "keep";
    fs::create_symlink(outside, fs::path(m_folder.GetRaw()) / "~tprobe3.tmp");
    const TProbe probe = Probe(ProbeTargetSchematic, ProbeDevice);
    EXPECT_EQ(gWriteProbeFile(m_folder, probe), 1u);
    EXPECT_EQ(gWriteProbeFile(m_folder, probe), 4u);
    std::ifstream in(outside);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "keep");
    std::ifstream written(gProbeFilePath(m_folder, 1).GetRaw(), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(written)), {}), gProbeFileBytes(probe));
}

TEST_F(ProbeTransport, FolderMustBePrivateAndDeadSocketsAreRemoved)
{
    const fs::path wide = m_root.Path() / "wide";
    fs::create_directory(wide);
    fs::permissions(wide, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_FALSE(gMakePrivateProbeFolder(CStringU(wide.c_str())));
    const fs::path foreign = m_root.Path() / "foreign";
    fs::create_directory(foreign);
    fs::permissions(foreign, fs::perms::owner_all);
    if (chown(foreign.c_str(), 65534, 65534) == 0 && getuid() != 65534)
    {
        EXPECT_FALSE(gMakePrivateProbeFolder(CStringU(foreign.c_str())));
    }
    const fs::path link = m_root.Path() / "link";
    fs::create_directory_symlink(m_folder.GetRaw(), link);
    EXPECT_FALSE(gMakePrivateProbeFolder(CStringU(link.c_str())));
    EXPECT_EQ(gProbeFolder().GetRaw(), m_folder.GetRaw());

    // A socket whose process ended without removing it.
    const std::string dead = m_folder.GetRaw() + "/12345.sock";
    ASSERT_TRUE(gLeaveDeadSocket(dead));
    EXPECT_EQ(gListProbePeers(m_folder, ""), std::vector<std::string>{"12345.sock"});
    TProbeClient client(m_settings, m_choice);
    EXPECT_TRUE(client.FindTargetInstances(gProbeTitleName(ProbeTargetLayout), nullptr).empty());
    EXPECT_FALSE(fs::exists(dead));
}

// A process that opens its socket removes those of ended processes at once, and leaves the
// live ones alone.
TEST_F(ProbeTransport, OpeningTheSocketReclaimsThoseOfEndedProcesses)
{
    const std::string live = StartFake("Brevix 2019.2", "live");
    std::vector<std::string> dead;
    for (const char* name : {"12345.sock", "12346.sock"})
    {
        dead.push_back(m_folder.GetRaw() + "/" + name);
        ASSERT_TRUE(gLeaveDeadSocket(dead.back()));
    }
    struct TSilent : TProbeEndpointHandler
    {
        CStringU ProbeTitle() override { return CStringU(); }
        bool ReceiveProbe(std::uint64_t) override { return false; }
        std::uint32_t AnswerLibDefs() override { return 0; }
    } handler;
    const std::unique_ptr<TProbeEndpoint> endpoint = TProbeEndpoint::Open(m_folder, handler);
    ASSERT_NE(endpoint, nullptr);
    for (const std::string& path : dead)
        EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_EQ(gListProbePeers(m_folder, endpoint->SocketName()), std::vector<std::string>{live});
    EXPECT_EQ(gAskPeerTitle(m_folder, live, 2000ms).value_or(CStringU("-")).GetRaw(), "Brevix 2019.2");
}

TEST_F(ProbeTransport, LayoutAndSchematicLinesJumpToTheirTools)
{
    // X1 is moved by (100, 200); X2 inside it is turned by 90 degrees and mirrored.
    const fs::path netlist = m_root.Path() / "layout.sp";
    std::ofstream(netlist) << "* Plexa\n.SUBCKT INV A Y\nM1 Y A VSS VSS NMOS (0 0 1 2)\n.ENDS\n"
                              ".SUBCKT BUF A Y\nX2 A B INV $T=5 0 1 90 1\n.ENDS\n"
                              "X1 IN OUT BUF $T=100 200 0 0 1\n";
    const std::string layout = StartFake("Plexa 2019.2 - TOP", "plexa");
    const std::string schematic = StartFake("Brevix 2019.2 - CORE", "brevix");
    TProbeClient client(m_settings, m_choice);
    TProbeTargetWindows windows;

    CVerifListItemData element;
    element.probe = Probe(ProbeTargetLayout, ProbeDevice, "M1(X1/X2)", "TOP");
    element.probe.number = 0;
    ASSERT_TRUE(gJumpToTool(element, CStringU(netlist.c_str()), client, windows));
    EXPECT_EQ(windows[ProbeTargetLayout], layout);
    const std::string received = gWaitForLine(Log("plexa"), "probe 1");
    EXPECT_TRUE(received.starts_with("probe 1 bom=yes crlf=yes name=M1(X1/X2) context=TOP ")) << received;
    EXPECT_EQ(gWaitForLine(Log("plexa"), "script "), "script qlx_dvw_context \"TOP\" 0|qlx_dvw_rect 105 200 "
                                                     "103 199|qlx_dvw_zoom 105.4 200.2 102.6 198.8 1|");

    // A schematic line moves its instance path into the context, once.
    CVerifListItemData net;
    net.probe = Probe(ProbeTargetSchematic, ProbeDevice, "M5(XA/XB)", "CORE");
    for (int jump = 0; jump < 2; ++jump)
    {
        ASSERT_TRUE(gJumpToTool(net, CStringU(), client, windows));
        EXPECT_EQ(net.probe.name.GetRaw(), "M5");
        EXPECT_EQ(net.probe.context.GetRaw(), "CORE/XA/XB");
    }
    EXPECT_EQ(windows[ProbeTargetSchematic], schematic);
    EXPECT_EQ(gCountLines(Log("brevix"), "request probe 1"), 2u);
    EXPECT_TRUE(gWaitForLine(Log("brevix"), "probe 1 ").find(" name=M5 context=CORE/XA/XB ") !=
                std::string::npos);
}

TEST(ProbeJumpNames, InstancePathMovesIntoTheContextOnlyWhenThereIsOne)
{
    const struct
    {
        const char* name;
        const char* payload;
        const char* splitName;
        const char* splitContext;
    } cases[] = {
        {"M5(XA/XB)", "", "M5", "CORE/XA/XB"}, {"(XA)", "", "(XA)", "CORE"},
        {"M5(XA", "", "M5(XA", "CORE"},        {"M5", "", "M5", "CORE"},
        {"M5(XA)", "/s", "M5(XA)", "CORE"},
    };
    for (const auto& c : cases)
    {
        TProbe probe;
        probe.name = c.name;
        probe.context = "CORE";
        probe.payload = c.payload;
        gSplitInstancePath(probe);
        EXPECT_EQ(probe.name.GetRaw(), c.splitName) << c.name;
        EXPECT_EQ(probe.context.GetRaw(), c.splitContext) << c.name;
    }
}

TEST(ProbeTitles, TitlesNameTheirToolWholeOrBeforeADash)
{
    const struct
    {
        const char* title;
        bool isMatch;
    } cases[] = {
        {"Plexa 2019.2", true},         {"  Plexa 2019.2 ", true},      {"Plexa 2019.2 - TOP", true},
        {"Plexa 2019.2 - a - b", true}, {"Plexa 2019.22 - TOP", false}, {"-Plexa 2019.2", false},
        {"Plexa 2019.2-x-y", true},     {"plexa 2019.2", false},        {"Plexa", false},
        {"TOP - Plexa 2019.2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gTitleMatches(CStringU(c.title), gProbeTitleName(ProbeTargetLayout)), c.isMatch) << c.title;
    EXPECT_EQ(gProbeTitleName(ProbeTargetWaveform).GetRaw(), "Quenby Drumlin Scope 2019.2");
    EXPECT_TRUE(gProbeTitleName(ProbeTargetNotify).IsEmpty());
    EXPECT_TRUE(gProbeTitleName(ProbeTargetFile).IsEmpty());
}

// Runs the client on a thread of its own while the endpoint serves on this one, until the
// client is done. The endpoint begins to serve after firstServeAfter, so that the client can
// meet it busy.
void gServeDuring(TProbeEndpoint& endpoint, const std::function<void()>& client,
                  std::chrono::milliseconds firstServeAfter = 0ms)
{
    std::atomic<bool> isDone = false;
    std::thread thread(
        [&]
        {
            client();
            isDone = true;
        });
    std::this_thread::sleep_for(firstServeAfter);
    while (!isDone)
    {
        endpoint.Serve();
        std::this_thread::sleep_for(1ms);
    }
    thread.join();
}

// This process's own endpoint, asked by a client on another thread.
TEST(ProbeEndpoint, AnswersTitleProbeAndHandshake)
{
    TTempFolder root("zmc-endpoint");
    const CStringU folder((root.Path() / "eda-probe").c_str());
    ASSERT_TRUE(gMakePrivateProbeFolder(folder));
    struct THandler : TProbeEndpointHandler
    {
        CStringU ProbeTitle() override { return CStringU("zmc64 - run\nsecond line"); }
        bool ReceiveProbe(std::uint64_t number) override
        {
            received.push_back(number);
            return number != 13;
        }
        std::uint32_t AnswerLibDefs() override { return 42; }
        std::vector<std::uint64_t> received;
    } handler;
    std::unique_ptr<TProbeEndpoint> endpoint = TProbeEndpoint::Open(folder, handler);
    ASSERT_TRUE(endpoint);
    EXPECT_EQ(gListProbePeers(folder, ""), std::vector<std::string>{endpoint->SocketName()});
    EXPECT_TRUE(gListProbePeers(folder, endpoint->SocketName()).empty());
    std::optional<CStringU> title;
    bool isTaken = false, isRefused = true;
    std::uint32_t answer = 0;
    std::optional<std::string> unknown;
    gServeDuring(*endpoint,
                 [&]
                 {
                     title = gAskPeerTitle(folder, endpoint->SocketName(), 2s);
                     isTaken = gPostProbeToPeer(folder, endpoint->SocketName(), 7, 2s);
                     isRefused = !gPostProbeToPeer(folder, endpoint->SocketName(), 13, 2s);
                     answer = gAskPeerLibDefs(folder, endpoint->SocketName(), 2s);
                     unknown = gAskProbePeer(folder, endpoint->SocketName(), "probe x", 2s);
                 });
    ASSERT_TRUE(title);
    EXPECT_EQ(title->GetRaw(), "zmc64 - run second line");
    EXPECT_TRUE(isTaken);
    EXPECT_TRUE(isRefused);
    EXPECT_EQ(handler.received, (std::vector<std::uint64_t>{7, 13}));
    EXPECT_EQ(answer, 42u);
    EXPECT_EQ(unknown, "unknown");
    const std::string socketPath = folder.GetRaw() + "/" + endpoint->SocketName();
    endpoint.reset();
    EXPECT_FALSE(fs::exists(socketPath));
}

// Peers that connect and say nothing hold up no other: with 17 of them waiting, a title
// asked after them is answered while every one of them still has its time (served one after
// another they would hold it up for 17 times that), and each is let go once its time is up.
// The title is asked while they still fill the socket's queue of connections not yet
// accepted: its client waits for room instead of giving up at once.
TEST(ProbeEndpoint, SilentPeersHoldUpNoOther)
{
    TTempFolder root("zmc-endpoint");
    const CStringU folder((root.Path() / "eda-probe").c_str());
    ASSERT_TRUE(gMakePrivateProbeFolder(folder));
    struct THandler : TProbeEndpointHandler
    {
        CStringU ProbeTitle() override { return CStringU("zmc64"); }
        bool ReceiveProbe(std::uint64_t) override { return false; }
        std::uint32_t AnswerLibDefs() override { return 0; }
    } handler;
    const auto timeLimit = 3s;
    std::unique_ptr<TProbeEndpoint> endpoint = TProbeEndpoint::Open(folder, handler, timeLimit);
    ASSERT_TRUE(endpoint);
    sockaddr_un address{};
    ASSERT_TRUE(gFillUnixAddress(folder.GetRaw() + "/" + endpoint->SocketName(), address));
    std::vector<int> silent;
    for (int i = 0; i < 17; ++i)
    {
        silent.push_back(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ASSERT_EQ(connect(silent.back(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    // True while the peer's connection is open: nothing to read yet, not its end.
    const auto isOpen = [](int fd)
    {
        char byte = 0;
        return recv(fd, &byte, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN;
    };

    std::optional<CStringU> title;
    gServeDuring(
        *endpoint, [&] { title = gAskPeerTitle(folder, endpoint->SocketName(), 10s); }, 200ms);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->GetRaw(), "zmc64");
    for (const int fd : silent)
        EXPECT_TRUE(isOpen(fd)) << "a silent peer was let go before the title was answered";
    EXPECT_EQ(endpoint->WaitingConnections().size(), silent.size());

    const auto giveUp = std::chrono::steady_clock::now() + 10 * timeLimit;
    while (std::any_of(silent.begin(), silent.end(), isOpen) && std::chrono::steady_clock::now() < giveUp)
    {
        endpoint->Serve();
        std::this_thread::sleep_for(10ms);
    }
    for (const int fd : silent)
    {
        EXPECT_FALSE(isOpen(fd)) << "a silent peer was never let go";
        close(fd);
    }
    EXPECT_TRUE(endpoint->WaitingConnections().empty());
    EXPECT_FALSE(endpoint->NextDeadline());
}

} // namespace
