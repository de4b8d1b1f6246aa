// Opening and closing run files, each failure a fatal error that names the path; outputs
// that replace their target when complete.
#include "context/RunFiles.h"

#include "context/FormatReport.h"
#include "context/OutputServices.h"
#include "strings/Translate.h"
#include "util/FileSystem.h"
#include "util/Path.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

const char16_t* const kTextCantOpenFile = u"__$$Translatable$$_Can't open file %s";
const char16_t* const kTextPipeWithoutReader =
    u"__$$Translatable$$_Can't open file %s: it is a pipe that no program reads";
const char16_t* const kTextFolderNotFile = u"__$$Translatable$$_Can't open file %s: it is a folder";
const char16_t* const kTextMissingFolder =
    u"__$$Translatable$$_Can't open file %s: the folder %s does not exist";
const char16_t* const kTextCantCloseFile = u"__$$Translatable$$_Can't close file %s";

// How much of the target's name the temporary's name repeats, so that it stays short of the
// longest file name.
constexpr std::size_t kTemporaryNameBytes = 200;

[[noreturn]] void gReportFileError(const char16_t* format, const CStringU& path)
{
    gFormatMessage(kMsgErrorNoFile, gTranslateU(format), path);
    // The dispatcher throws for kind 8; this line is never reached.
    throw std::runtime_error(kFatalErrorText);
}

// "Can't open file %s" with the system's reason for the error (an errno value), or without
// one when there is none.
[[noreturn]] void gReportOpenError(const CStringU& path, int error)
{
    if (error == 0)
        gReportFileError(kTextCantOpenFile, path);
    gFormatMessage(kMsgErrorNoFile, gTranslateU(kTextCantOpenFileBecause), path,
                   CStringU(std::strerror(error)));
    throw std::runtime_error(kFatalErrorText); // not reached: kind 8 throws
}

// The error of a file that cannot be written there: the folder it would be in is missing,
// it is a folder itself, or the system refuses it for the reason given (an errno value).
[[noreturn]] void gReportOutputError(const CStringU& path, int error)
{
    if (gEntryKind(path.GetRaw()) == TEntryKind::kFolder)
        gReportFileError(kTextFolderNotFile, path);
    struct stat status;
    if (error == ENXIO && stat(path.GetRaw().c_str(), &status) == 0 && S_ISFIFO(status.st_mode))
        gReportFileError(kTextPipeWithoutReader, path);
    const CStringU folder = gGetFileDirectory(path);
    if (!folder.IsEmpty() && gEntryKind(folder.GetRaw()) == TEntryKind::kMissing)
    {
        gFormatMessage(kMsgErrorNoFile, gTranslateU(kTextMissingFolder), path, folder);
        throw std::runtime_error(kFatalErrorText); // not reached: kind 8 throws
    }
    gReportOpenError(path, error);
}

// Opens a file that is not a regular one (a device, a pipe) to be written as it is; null, with
// errno set, when it cannot be opened.
// NOTE: for writing only and without waiting: a pipe opened for reading as well takes the
// text into its own buffer, where no program reads it (and holds the run once the buffer is
// full), and one opened for writing only would wait until some program opened it to read.
// Without a reader the open fails at once (ENXIO); a reader that goes away later makes the
// writes fail (EPIPE), which the stream's close reports.
std::FILE* gOpenToWriteAsItIs(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    const int flags = fcntl(descriptor, F_GETFL);
    std::FILE* file = nullptr;
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        (file = fdopen(descriptor, "w")) == nullptr)
    {
        const int error = errno;
        close(descriptor);
        errno = error;
        return nullptr;
    }
    return file;
}

bool gIsFolder(std::FILE* file)
{
    return gDescriptorKind(fileno(file)) == TEntryKind::kFolder;
}

bool gIsReadingMode(const CStringU& mode)
{
    const std::string& text = mode.GetRaw();
    return !text.empty() && text[0] == 'r' && text.find('+') == std::string::npos;
}

// A temporary that stands in for its target until its stream is closed.
struct TReplacement
{
    std::FILE* stream;     // the temporary's stream
    dev_t device;          // the temporary's device and inode: a stream closed elsewhere and a
    ino_t inode;           //   new one at the same address are told apart by them
    std::string temporary; // the temporary's path
    std::string target;    // the path it replaces
};

std::vector<TReplacement> gReplacements;

// The paths of the temporaries not yet renamed or removed, for the signal handler that
// removes them: heap copies in fixed slots, each put in and taken out atomically, so that
// the handler meets only whole paths and calls nothing but unlink.
constexpr std::size_t kMostPendingTemporaries = 64;
std::atomic<char*> gPendingTemporaries[kMostPendingTemporaries];

void gNotePendingTemporary(const std::string& path)
{
    char* copy = strdup(path.c_str());
    if (copy == nullptr)
        return;
    for (std::atomic<char*>& slot : gPendingTemporaries)
    {
        char* empty = nullptr;
        if (slot.compare_exchange_strong(empty, copy))
            return;
    }
    std::free(copy); // NOTE: more than the slots hold: this one is not removed on a signal
}

void gForgetPendingTemporary(const std::string& path)
{
    for (std::atomic<char*>& slot : gPendingTemporaries)
    {
        char* held = slot.load();
        if (held != nullptr && path == held && slot.compare_exchange_strong(held, nullptr))
        {
            std::free(held);
            return;
        }
    }
}

// The signals whose default action ends the process (the real-time signals beside them):
// requests to end, alarms and timers, the user's own signals, limits reached and faults.
// SIGPIPE is not among them: a command-line run ignores it (gRemoveTemporariesOnSignals).
constexpr int kSignalsThatEnd[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1,   SIGUSR2, SIGALRM,
                                   SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT, SIGXCPU, SIGXFSZ,
                                   SIGSYS,    SIGTRAP, SIGSEGV, SIGBUS,  SIGFPE,    SIGILL,  SIGABRT};

// The faults among them: raised by the instruction the process runs.
bool gIsFault(int signalNumber)
{
    return signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGFPE ||
           signalNumber == SIGILL || signalNumber == SIGTRAP || signalNumber == SIGSYS;
}

// Removes the pending temporaries and ends the process by the signal as it would have
// ended without the handler (a fault, met again once the handler returns, ends it too).
extern "C" void gRemoveTemporariesAndEnd(int signalNumber)
{
    for (std::atomic<char*>& slot : gPendingTemporaries)
        if (const char* path = slot.load())
            unlink(path);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// Holds the signals that remove the temporaries while a temporary is made and filed for
// removal, so that such a signal comes before the temporary exists or once it is filed,
// never between the two. Faults are not held: the program's own instructions raise them, and
// one held would end the process without the handler.
// NOTE: for the thread that makes the temporary; a run without a window has no other.
class TRemovalSignalsHeld
{
public:
    TRemovalSignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int signalNumber : kSignalsThatEnd)
            if (!gIsFault(signalNumber))
                sigaddset(&held, signalNumber);
        for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
            sigaddset(&held, signalNumber);
        m_isHeld = pthread_sigmask(SIG_BLOCK, &held, &m_previous) == 0;
    }
    ~TRemovalSignalsHeld()
    {
        if (m_isHeld)
            pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    TRemovalSignalsHeld(const TRemovalSignalsHeld&) = delete;
    TRemovalSignalsHeld& operator=(const TRemovalSignalsHeld&) = delete;

private:
    sigset_t m_previous;
    bool m_isHeld = false;
};

// A temporary beside the target, made from the name pattern (its last six characters
// replaced) and filed for removal on a signal in one step, as far as signals can tell: its
// descriptor, or -1 with errno set.
int gMakeFiledTemporary(std::string& pattern)
{
    const TRemovalSignalsHeld held;
    const int descriptor = mkstemp(pattern.data());
    if (descriptor >= 0)
        gNotePendingTemporary(pattern);
    return descriptor;
}

std::vector<TReplacement>::iterator gFindReplacement(std::FILE* file)
{
    auto found = std::find_if(gReplacements.begin(), gReplacements.end(),
                              [file](const TReplacement& r) { return r.stream == file; });
    if (found == gReplacements.end())
        return found;
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || status.st_dev != found->device || status.st_ino != found->inode)
    {
        // A stream of ours was closed elsewhere; this one is another file.
        gForgetPendingTemporary(found->temporary);
        gReplacements.erase(found);
        return gReplacements.end();
    }
    return found;
}

// An output of the run as gRefuseInputThatIsOutput names it.
struct TNotedOutput
{
    TFileIdentity identity;
    CStringU path;
    CStringU role;
};

std::vector<TNotedOutput> gNotedOutputs;

const char16_t* const kTextIncludedFile = u"__$$Translatable$$_included file";

// The permissions a new file gets from the process's mask.
mode_t gNewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

std::FILE* gTryOpenFile(const CStringU& path, const CStringU& mode, TOpenToRead* found)
{
    if (gIsReadingMode(mode))
    {
        int error = 0;
        {
            TFileToRead opened = gOpenFileToRead(path.GetRaw());
            if (found != nullptr)
                *found = opened.state;
            std::FILE* file = opened.IsOpen() ? fdopen(opened.Descriptor(), mode.GetRaw().c_str()) : nullptr;
            if (file != nullptr)
            {
                opened.Release();
                return file;
            }
            error = opened.IsOpen() ? errno : opened.error;
        }
        errno = error;
        return nullptr;
    }
    struct stat status;
    if (stat(path.GetRaw().c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
        return gOpenToWriteAsItIs(path.GetRaw());
    std::FILE* file = std::fopen(path.GetRaw().c_str(), mode.GetRaw().c_str());
    if (file != nullptr && gIsFolder(file))
    {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

bool gIsIrregularInput(const CStringU& path)
{
    return gEntryKind(path.GetRaw()) == TEntryKind::kOther;
}

CStringU gRunFilePath(const CStringU& folder, const CStringU& path)
{
    const CStringU resolved = gMakeAbsolutePath(folder, path);
    return resolved.IsEmpty() ? path : resolved;
}

std::FILE* gOpenFile(const CStringU& path, const CStringU& mode)
{
    TOpenToRead found = TOpenToRead::kFailed;
    std::FILE* file = gTryOpenFile(path, mode, &found);
    if (file != nullptr)
        return file;
    const int error = errno;
    if (!gIsReadingMode(mode))
        gReportOutputError(path, error);
    if (found == TOpenToRead::kNotRegular)
        gReportFileError(kTextNotRegularFile, path);
    if (found == TOpenToRead::kFolder)
        gReportFileError(kTextFolderNotFile, path);
    gReportOpenError(path, error);
}

std::FILE* gReopenFile(const CStringU& path, const CStringU& mode, std::FILE* file)
{
    // NOTE: the file is tried on its own first. A failed freopen closes the stream but, in
    // the C library here, keeps its record allocated with no valid way to release it; a
    // file that cannot be opened never reaches freopen, and the stream is closed instead.
    std::FILE* probe = gTryOpenFile(path, mode);
    if (probe == nullptr)
    {
        const int error = errno;
        std::fclose(file);
        gReportOpenError(path, error);
    }
    std::fclose(probe);
    std::FILE* reopened = std::freopen(path.GetRaw().c_str(), mode.GetRaw().c_str(), file);
    if (reopened == nullptr)
        gReportOpenError(path, errno);
    return reopened;
}

std::FILE* gOpenReplacingFile(const CStringU& path, bool inPlaceWithoutTemporary)
{
    const std::string target = gResolveFilePath(path.GetRaw());
    mode_t mode = gNewFileMode();
    struct stat status;
    // NOTE: the path itself is asked, not the resolved target: a name of an open descriptor
    // (/dev/stdout, /proc/self/fd/1) that is a pipe reads as "pipe:[...]" when its links are
    // followed by name, and only the system finds the pipe.
    if (stat(path.GetRaw().c_str(), &status) == 0)
    {
        if (S_ISDIR(status.st_mode))
            gReportFileError(kTextFolderNotFile, path);
        if (!S_ISREG(status.st_mode))
            return gOpenFile(path, CStringU("w+"));
        // NOTE: a file the user may not write is not replaced behind its back.
        if (access(target.c_str(), W_OK) != 0)
            gReportOpenError(path, errno);
        mode = status.st_mode & 07777;
    }

    const std::filesystem::path targetPath(target);
    std::string temporary = (targetPath.parent_path() / ".").string() +
                            targetPath.filename().string().substr(0, kTemporaryNameBytes) + ".XXXXXX";
    const int descriptor = gMakeFiledTemporary(temporary);
    if (descriptor < 0 && inPlaceWithoutTemporary)
        return gOpenFile(path, CStringU("w+"));
    if (descriptor < 0)
        gReportOutputError(path, errno);
    std::FILE* file = nullptr;
    struct stat made;
    if (fchmod(descriptor, mode) != 0 || fstat(descriptor, &made) != 0 ||
        (file = fdopen(descriptor, "w+")) == nullptr)
    {
        const int error = errno;
        close(descriptor);
        unlink(temporary.c_str());
        gForgetPendingTemporary(temporary);
        gReportOpenError(path, error);
    }
    gReplacements.push_back(TReplacement{file, made.st_dev, made.st_ino, temporary, target});
    return file;
}

void gCloseFile(RunFileRec& runFile)
{
    if (runFile.file == nullptr)
        return;
    // NOTE: fclose releases the stream even when it fails, so the stream is forgotten first;
    // the end of the run must not close it a second time.
    std::FILE* file = runFile.file;
    runFile.file = nullptr;
    if (!gCloseStream(file))
        gReportFileError(kTextCantCloseFile, CStringU::FromRaw(runFile.path));
}

bool gCloseStream(std::FILE* file, bool keep)
{
    const auto replacement = gFindReplacement(file);
    // NOTE: a write that failed earlier (the buffer was flushed when it filled) leaves only
    // the stream's error flag; fclose then succeeds whenever the buffer happens to be empty.
    const bool hadError = std::ferror(file) != 0;
    const bool isClosed = std::fclose(file) == 0;
    bool isWritten = isClosed && !hadError;
    if (replacement == gReplacements.end())
        return isWritten;

    const TReplacement pending = *replacement;
    gReplacements.erase(replacement);
    const bool isRenamed =
        keep && isWritten && std::rename(pending.temporary.c_str(), pending.target.c_str()) == 0;
    if (!isRenamed)
        unlink(pending.temporary.c_str());
    gForgetPendingTemporary(pending.temporary);
    return isRenamed || !keep;
}

bool gIsPendingReplacement(std::FILE* file)
{
    return file != nullptr && gFindReplacement(file) != gReplacements.end();
}

TFileIdentity gFileIdentity(const CStringU& path)
{
    TFileIdentity identity;
    struct stat status;
    if (stat(path.GetRaw().c_str(), &status) == 0)
    {
        identity.exists = true;
        identity.isRegular = S_ISREG(status.st_mode);
        identity.isPipe = S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
        return identity;
    }
    identity.canonical = gResolveFilePath(path.GetRaw());
    return identity;
}

TFileIdentity gStreamIdentity(std::FILE* file)
{
    TFileIdentity identity;
    struct stat status;
    if (file != nullptr && fstat(fileno(file), &status) == 0)
    {
        identity.exists = true;
        identity.isRegular = S_ISREG(status.st_mode);
        identity.isPipe = S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode);
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
    }
    return identity;
}

bool gIsSameFile(const TFileIdentity& a, const TFileIdentity& b)
{
    if (a.exists != b.exists)
        return false;
    if (a.exists)
        return a.device == b.device && a.inode == b.inode;
    return !a.canonical.empty() && a.canonical == b.canonical;
}

std::string gResolveFilePath(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path resolved = fs::absolute(fs::path(path), error);
    if (error)
        resolved = fs::path(path);
    resolved = gFollowLinks(resolved.string());
    const fs::path canonical = fs::weakly_canonical(resolved, error);
    return (error ? resolved : canonical).lexically_normal().string();
}

bool gCommitReplacingFile(std::FILE* file)
{
    const auto replacement = gFindReplacement(file);
    if (replacement == gReplacements.end())
        return true;
    // NOTE: the rename moves the name, not the open file: the stream writes on into it. A
    // failed write stays in the stream's error flag, which its close reports.
    std::fflush(file);
    if (std::rename(replacement->temporary.c_str(), replacement->target.c_str()) != 0)
        return false;
    gForgetPendingTemporary(replacement->temporary);
    gReplacements.erase(replacement);
    return true;
}

void gNoteOutputFile(const TFileIdentity& identity, const CStringU& path, const CStringU& role)
{
    if (identity.exists && identity.isRegular)
        gNotedOutputs.push_back(TNotedOutput{identity, path, role});
}

void gForgetOutputFiles()
{
    gNotedOutputs.clear();
}

void gRefuseInputThatIsOutput(const TFileIdentity& input, const CStringU& path)
{
    for (const TNotedOutput& output : gNotedOutputs)
    {
        if (!gIsSameFile(input, output.identity))
            continue;
        RunFileRec& log = gRunFiles[kRunFileOutput];
        if (log.file != nullptr && gFindReplacement(log.file) != gReplacements.end())
        {
            std::FILE* discarded = log.file;
            log.file = nullptr;
            gCloseStream(discarded, false);
        }
        gFormatMessage(kMsgErrorNoFile, gTranslateU(kTextOutputIsInput), output.path, output.role, path,
                       gTranslateU(kTextIncludedFile));
        throw std::runtime_error(kFatalErrorText); // not reached: kind 8 throws
    }
}

void gRemoveTemporariesOnSignals()
{
    struct sigaction action = {};
    action.sa_handler = gRemoveTemporariesAndEnd;
    // NOTE: a second signal waits until the first has removed the temporaries and ended the
    // process.
    sigfillset(&action.sa_mask);
    std::vector<int> signalNumbers(std::begin(kSignalsThatEnd), std::end(kSignalsThatEnd));
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        signalNumbers.push_back(signalNumber);
    for (int signalNumber : signalNumbers)
    {
        // NOTE: only a signal whose action is still the default one, which ends the process, is
        // taken: one the caller's shell ignores (a run started with nohup) stays ignored, and a
        // fault that a checker of the program's own reports (the sanitizers) stays its.
        struct sigaction previous = {};
        if (sigaction(signalNumber, nullptr, &previous) != 0 || (previous.sa_flags & SA_SIGINFO) != 0 ||
            previous.sa_handler != SIG_DFL)
            continue;
        sigaction(signalNumber, &action, nullptr);
    }
}
