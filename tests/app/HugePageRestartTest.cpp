// Which starts of the program start again with the heap on huge pages (large comparisons
// only), and the environment the start again leaves for the programs it starts.
#include "app/CommandLineStart.h"
#include "platform/AddressSanitizer.h"
#include "platform/HeapTuning.h"

#include "run/RunTestSupport.h"
#include "support/EnvVar.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

TArgumentVector gArguments(const std::vector<std::string>& words)
{
    TArgumentVector argv{CStringU("zmc64").ToWide()};
    for (const std::string& word : words)
        argv.push_back(CStringU(word.c_str()).ToWide());
    return argv;
}

// The sizes that decide a start again are those of the two netlists, wherever they stand
// among the options; an output, a prematch file or a third path do not count.
TEST(HugePageRestart, NetlistBytesAreThoseOfTheTwoNetlists)
{
    TTempWorkFolder folder;
    gWriteWholeFile("a.sp", std::string(1000, '*'));
    gWriteWholeFile("b.sp", std::string(20, '*'));
    gWriteWholeFile("c.sp", std::string(300, '*'));
    gWriteWholeFile("run.out", std::string(50000, '*'));
    const struct
    {
        std::vector<std::string> words;
        std::uint64_t bytes;
    } cases[] = {
        {{"a.sp", "b.sp"}, 1020},
        {{"-1", "top", "-o", "run.out", "a.sp", "-2", "top", "b.sp"}, 1020},
        {{"-hvSPICE", "a.sp", "-p", "run.out", "b.sp", "c.sp"}, 1020},
        {{"a.sp", "-Q", "-o", "run.out", "\"c.sp\""}, 1300},
        {{"a.sp", "nope.sp"}, 1000},
        {{"a.sp", "."}, 1000},
        {{"-l", "run.out"}, 0},
        // A path is read as the run reads it: its environment references replaced.
        {{"${ZMC_TEST_NETLIST_FOLDER}/c.sp", "b.sp"}, 320},
    };
    const TEnvVar variable("ZMC_TEST_NETLIST_FOLDER", folder.Path().c_str());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        EXPECT_EQ(gCommandLineNetlistBytes(gArguments(c.words)), c.bytes);
    }
}

// The environment of the running program (as it was when it started last, the start again
// included), read while the program waits on its standard output: a pipe of one page that is
// read only once the environment is.
std::string gEnvironmentOfARun(const std::vector<std::string>& words, const std::string& home)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        if (text.rfind("GLIBC_TUNABLES=", 0) != 0 && text.rfind("ZMC_OWN_GLIBC_TUNABLES=", 0) != 0 &&
            text.rfind("DISPLAY=", 0) != 0 && text.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            text.rfind("XDG_", 0) != 0)
            environment.push_back(text);
    }
    environment.push_back("XDG_CONFIG_HOME=" + home);
    environment.push_back("XDG_RUNTIME_DIR=" + home);
    std::vector<std::string> arguments{ZMC_BINARY};
    arguments.insert(arguments.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return "(no pipe)";
    ::fcntl(output[1], F_SETPIPE_SZ, 4096);
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(output[1], STDERR_FILENO);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(output[1]);
    std::string seen = "(no start)";
    if (child > 0)
    {
        // NOTE: the program writes its first line after its start (again); it then waits
        // until the pipe is read, which is done only after the environment is read. The bound
        // is against a program that never writes, with a margin no busy machine needs.
        pollfd ready{output[0], POLLIN, 0};
        if (::poll(&ready, 1, 300000) == 1)
            seen = gReadWholeFile("/proc/" + std::to_string(child) + "/environ");
        char buffer[4096];
        for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) != 0;)
        {
            if (n < 0 && errno != EINTR)
                break;
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
            ;
    }
    ::close(output[0]);
    return seen;
}

// Only netlists of at least kHugePageHeapLeastNetlistBytes are started again with the
// huge-page heap, where the system gives huge pages on request: for smaller ones, loading the
// program twice and clearing huge pages the run never fills costs more than the heap gains.
TEST(HugePageRestart, OnlyAComparisonOfLargeNetlistsStartsAgain)
{
    const bool isOnRequest =
        gReadWholeFile("/sys/kernel/mm/transparent_hugepage/enabled").find("[madvise]") != std::string::npos;
#if defined(ZMC_ADDRESS_SANITIZER)
    const bool canStartAgain = false;
#else
    const bool canStartAgain = isOnRequest;
#endif
    TTempWorkFolder folder;
    // Each line a warning: a run log of 16 KB, four times the pipe.
    std::string warnings = "* n\n";
    for (int i = 0; i < 200; ++i)
        warnings += "w" + std::to_string(i) + " a b\n";
    gWriteWholeFile("small.sp", warnings);
    gWriteWholeFile("large.sp", warnings + std::string(kHugePageHeapLeastNetlistBytes, '*'));
    const std::string home = folder.Path().string();
    const struct
    {
        std::vector<std::string> words;
        bool isStartedAgain;
    } cases[] = {
        {{"small.sp", "small.sp"}, false},
        {{"small.sp", "small.sp", "-o", "large.sp.out", "-p", "large.sp"}, false},
        {{"-1", "top", "large.sp", "small.sp"}, canStartAgain},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        const std::string environment = gEnvironmentOfARun(c.words, home);
        ASSERT_NE(environment, "(no start)");
        EXPECT_EQ(environment.find("glibc.malloc.hugetlb=1") != std::string::npos, c.isStartedAgain);
    }
}

// The program started again gives the caller's own tunables back (or none), so that the
// programs it starts inherit the environment as the caller gave it.
TEST(HugePageRestart, TheStartAgainGivesBackTheCallersTunables)
{
    const struct
    {
        const char* own;      // what the start again noted
        const char* expected; // GLIBC_TUNABLES afterwards; null: unset
    } cases[] = {
        {"-", nullptr},
        {"+glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2"},
        {"+", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.own);
        const TEnvVar tunables("GLIBC_TUNABLES", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1");
        const TEnvVar own("ZMC_OWN_GLIBC_TUNABLES", c.own);
        EXPECT_TRUE(gRestoreOwnTunables());
        const char* after = std::getenv("GLIBC_TUNABLES");
        EXPECT_EQ(std::string(after != nullptr ? after : "(unset)"),
                  std::string(c.expected != nullptr ? c.expected : "(unset)"));
        EXPECT_EQ(std::getenv("ZMC_OWN_GLIBC_TUNABLES"), nullptr);
    }
}

} // namespace
