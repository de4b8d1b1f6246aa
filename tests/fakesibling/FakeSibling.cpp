// A stand-in for a sibling layout or schematic tool, for the cross-probe tests. It joins the
// probe folder as the protocol describes (src/results/ProbeProtocol.md), answers its title and
// the handshake, and logs every request and every probe file it receives, checking the
// file's byte-order mark and CR LF line ends with its own code. It shares no code with the
// application, so the tests also check that the written protocol is enough to take part.
//
// Usage: fake_sibling [-n] [-norestore] [DOCUMENT] [--title T] [--log FILE]
//                     [--document PATH] [--libdefs-zero] [--lifetime-ms N]
// Started under a tool's executable name (plexa64, brevix64, ...) without options, it takes
// that tool's title and logs to "<its own path>.log".
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace
{

struct TOptions
{
    std::string title;
    std::string log;
    std::string document;
    bool isLibDefsZero = false;
    // NOTE: a fake that a failed test left behind ends itself; no test on a busy machine
    // needs its fakes for this long.
    long lifetimeMs = 600000;
    std::string arguments; // everything after the program name, as received
};

std::string gLogPath;
std::string gSocketPath;
volatile std::sig_atomic_t gIsStopping = 0;

void gLog(const std::string& line)
{
    const int fd = open(gLogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) < 0)
        std::perror("log");
    close(fd);
}

std::string gBaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string gDefaultTitle(std::string base)
{
    if (base.size() > 1 && base.back() == 'd')
        base.pop_back();
    const char* names[][2] = {{"plexa64", "Plexa"},
                              {"brevix64", "Brevix"},
                              {"Drumlin64", "Quenby Drumlin Scope"},
                              {"kilnor64", "Quenby Kilnor"},
                              {"ferrox64", "Ferrox"}};
    for (const auto& name : names)
        if (base == name[0])
            return std::string(name[1]) + " 2019.2";
    return base;
}

TOptions gParse(int argc, char** argv)
{
    TOptions options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        options.arguments += (i > 1 ? " " : "") + argument;
        const bool hasValue = i + 1 < argc;
        if (argument == "--title" && hasValue)
            options.title = argv[++i];
        else if (argument == "--log" && hasValue)
            options.log = argv[++i];
        else if (argument == "--document" && hasValue)
            options.document = argv[++i];
        else if (argument == "--lifetime-ms" && hasValue)
            options.lifetimeMs = std::atol(argv[++i]);
        else if (argument == "--libdefs-zero")
            options.isLibDefsZero = true;
        else if (!argument.empty() && argument[0] != '-')
            options.document = argument;
    }
    if (options.title.empty())
        options.title = gDefaultTitle(gBaseName(argv[0]));
    if (options.log.empty())
        options.log = std::string(argv[0]) + ".log";
    return options;
}

std::string gReadFile(const std::string& path, bool& isRead)
{
    std::string bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    isRead = fd >= 0;
    char buffer[4096];
    ssize_t n = 0;
    while (isRead && (n = read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(n));
    if (fd >= 0)
        close(fd);
    return bytes;
}

// Reads probe file N as a receiving tool would, logs what it found and deletes it.
std::string gTakeProbe(const std::string& folder, const std::string& number)
{
    const std::string path = folder + "/~tprobe" + number + ".tmp";
    bool isRead = false;
    std::string bytes = gReadFile(path, isRead);
    if (!isRead)
    {
        gLog("probe " + number + " unreadable");
        return "no";
    }
    const bool hasMark = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (hasMark)
        bytes.erase(0, 3);
    bool isCrLf = !bytes.empty();
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            isCrLf = false;
        if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))
            isCrLf = false;
    }
    // The lines as written: each ends with CR LF; empty lines count.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size())
    {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos)
        {
            lines.push_back(bytes.substr(at));
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    const char* fields[] = {"name", "context", "case", "process", "target", "kind", "payload"};
    std::string line =
        "probe " + number + " bom=" + (hasMark ? "yes" : "no") + " crlf=" + (isCrLf ? "yes" : "no");
    for (std::size_t i = 0; i < 7; ++i)
        line += std::string(" ") + fields[i] + "=" + (i < lines.size() ? lines[i] : "");
    line += " lines=" + std::to_string(lines.size());
    gLog(line);
    // A layout probe's payload names a viewer script: log it with each CR LF shown as "|".
    if (lines.size() > 6 && !lines[6].empty())
    {
        bool isScriptRead = false;
        const std::string script = gReadFile(lines[6], isScriptRead);
        std::string shown;
        for (std::size_t i = 0; i < script.size(); ++i)
        {
            if (script.compare(i, 2, "\r\n") == 0)
            {
                shown += '|';
                ++i;
            }
            else
                shown += script[i];
        }
        gLog(isScriptRead ? "script " + shown : "script unreadable");
    }
    unlink(path.c_str());
    return "ok";
}

std::string gAnswer(const TOptions& options, const std::string& folder, const std::string& request)
{
    gLog("request " + request);
    if (request == "title")
        return options.title;
    if (request == "libdefs")
    {
        if (options.isLibDefsZero || options.document.empty())
            return "0";
        const std::string answer = std::to_string(getpid());
        const std::string path = folder + "/QuenbyProbeResponse" + answer;
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return "0";
        const std::string text = options.document + "\r\n";
        const bool isWritten = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(fd);
        return isWritten ? answer : "0";
    }
    if (request.rfind("probe ", 0) == 0)
        return gTakeProbe(folder, request.substr(6));
    if (request == "quit")
    {
        gIsStopping = 1;
        return "ok";
    }
    return "unknown";
}

void gServe(int fd, const TOptions& options, const std::string& folder)
{
    std::string request;
    char ch = 0;
    pollfd waiting{fd, POLLIN, 0};
    while (request.size() < 256 && poll(&waiting, 1, 1000) > 0 && read(fd, &ch, 1) == 1 && ch != '\n')
        request += ch;
    const std::string answer = gAnswer(options, folder, request) + "\n";
    if (send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) < 0)
        gLog("answer not sent");
}

void gStop(int)
{
    gIsStopping = 1;
}

} // namespace

int main(int argc, char** argv)
{
    const TOptions options = gParse(argc, argv);
    gLogPath = options.log;
    gLog("start pid=" + std::to_string(getpid()) + " args=" + options.arguments);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime)
    {
        gLog("no XDG_RUNTIME_DIR");
        return 1;
    }
    const std::string folder = std::string(runtime) + "/eda-probe";
    mkdir(folder.c_str(), 0700);
    gSocketPath = folder + "/" + std::to_string(getpid()) + ".sock";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, gSocketPath.c_str(), sizeof address.sun_path - 1);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    unlink(gSocketPath.c_str());
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0)
    {
        gLog("cannot listen");
        return 1;
    }
    std::signal(SIGTERM, gStop);
    std::signal(SIGINT, gStop);
    gLog("ready title=" + options.title);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.lifetimeMs);
    while (!gIsStopping && std::chrono::steady_clock::now() < end)
    {
        pollfd waiting{listener, POLLIN, 0};
        if (poll(&waiting, 1, 100) <= 0)
            continue;
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        gServe(fd, options, folder);
        close(fd);
    }
    close(listener);
    unlink(gSocketPath.c_str());
    gLog("stop");
    return 0;
}
