// Crash recovery: staging of modified setups, the async-signal-safe writer, the fatal-signal
// handlers, and reading back what a crash left. Costs: staging writes and reads one small
// setup file per modified setup; the writer makes one folder, its index and one file per
// document.
#include "app/CrashRecovery.h"

#include "setup/Setup.h"
#include "setup/VdbDatabase.h"
#include "util/FileSystem.h"
#include "util/Path.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr char kFolderPrefix[] = "ZMC.recovery-";
constexpr char kStagingPrefix[] = "ZMC.recovery.staging-";
constexpr char kStagedName[] = "staged.vdb";
// Names a clash is resolved in: "name_1.vdb" up to this number.
constexpr int kMaxNameSuffix = 999;

// What the writer reads while the process dies: set up before, never changed in place. A new
// snapshot replaces the old one through the atomic pointer, so the writer sees either.
struct TRecoverySnapshot
{
    std::string tempFolder;    // with its trailing '/'
    std::string stagingFolder; // this process's staging folder, with its trailing '/'; may be empty
    long utcOffset = 0;        // local time minus UTC, in seconds, when the snapshot was made
    std::vector<TRecoveryDocument> documents;
};

std::atomic<TRecoverySnapshot*> gSnapshot{nullptr};
// NOTE: a replaced snapshot is freed only when the next one replaces it, so that a writer
// that took it just before it was replaced still reads a live one.
std::unique_ptr<TRecoverySnapshot> gRetiredSnapshot;
std::mutex gSnapshotMutex;       // serialises the replacing threads, never taken by the writer
std::string gStagingFolder;      // empty while none was made
bool gHandlersInstalled = false; // the signal handlers and their stack are in place
std::atomic_flag gRecovering = ATOMIC_FLAG_INIT;
struct sigaction gPreviousActions[std::size(kFatalSignals)];
alignas(16) char gSignalStack[64 * 1024];

long gLocalUtcOffset()
{
    ::tzset(); // localtime_r alone need not notice a changed TZ
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return 0;
    return local.tm_gmtoff;
}

// Publishes a new snapshot with the documents, keeping the folder of the current one.
void gPublish(std::vector<TRecoveryDocument> documents, const std::string* tempFolder)
{
    std::lock_guard lock(gSnapshotMutex);
    auto fresh = std::make_unique<TRecoverySnapshot>();
    TRecoverySnapshot* old = gSnapshot.load();
    fresh->tempFolder = tempFolder ? *tempFolder : (old ? old->tempFolder : std::string());
    fresh->stagingFolder = gStagingFolder;
    fresh->utcOffset = gLocalUtcOffset();
    fresh->documents = std::move(documents);
    gSnapshot.store(fresh.release());
    gRetiredSnapshot.reset(old);
}

// ---- async-signal-safe helpers: no allocation, no locks, no stdio ----

// Appends text at out[length] within size bytes (one kept for the zero); false when it does
// not fit.
bool gAppend(char* out, std::size_t size, std::size_t& length, const char* text, std::size_t count)
{
    if (length + count + 1 > size)
        return false;
    std::memcpy(out + length, text, count);
    length += count;
    out[length] = '\0';
    return true;
}

bool gAppendText(char* out, std::size_t size, std::size_t& length, const char* text)
{
    return gAppend(out, size, length, text, std::strlen(text));
}

bool gAppendNumber(char* out, std::size_t size, std::size_t& length, long long value, int width)
{
    char digits[24];
    int count = 0;
    unsigned long long rest = value < 0 ? 0ULL : static_cast<unsigned long long>(value);
    do
    {
        digits[count++] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0 && count < 20);
    while (count < width && count < 20)
        digits[count++] = '0';
    char ordered[24];
    for (int i = 0; i < count; ++i)
        ordered[i] = digits[count - 1 - i];
    return gAppend(out, size, length, ordered, static_cast<std::size_t>(count));
}

bool gWriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The descriptor is a folder or a regular file of this user's.
bool gIsOwned(int fd, bool isFolder)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid())
        return false;
    return isFolder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

// Creates name (or name_1, name_2 ... before its extension when taken) in the folder and
// writes the bytes into it; the name taken is left in taken. False, with the file removed
// again, when it could not be written whole.
bool gWriteDocument(int folderFd, const TRecoveryDocument& document, char* taken, std::size_t takenSize)
{
    const char* name = document.fileName.c_str();
    const char* dot = std::strrchr(name, '.');
    const std::size_t stemLength = dot ? static_cast<std::size_t>(dot - name) : std::strlen(name);
    for (int n = 0; n <= kMaxNameSuffix; ++n)
    {
        std::size_t length = 0;
        taken[0] = '\0';
        if (n == 0)
        {
            if (!gAppendText(taken, takenSize, length, name))
                return false;
        }
        else if (!gAppend(taken, takenSize, length, name, stemLength) ||
                 !gAppendText(taken, takenSize, length, "_") ||
                 !gAppendNumber(taken, takenSize, length, n, 1) ||
                 (dot && !gAppendText(taken, takenSize, length, dot)))
            return false;
        const int fd = ::openat(folderFd, taken, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool written = gWriteAll(fd, document.bytes->data(), document.bytes->size());
        ::close(fd);
        if (!written)
            ::unlinkat(folderFd, taken, 0);
        return written;
    }
    return false;
}

// Appends the index record of a document written under the name taken.
void gWriteIndexRecord(int indexFd, const TRecoveryDocument& document, const char* taken)
{
    const char kind[2] = {static_cast<char>('0' + document.kind), '\0'};
    gWriteAll(indexFd, taken, std::strlen(taken) + 1);
    gWriteAll(indexFd, kind, sizeof kind);
    gWriteAll(indexFd, document.originalPath.c_str(), document.originalPath.size() + 1);
}

// Opens the list file for writing from its start: created when missing, an existing one of
// this user's emptied; -1 when it is not a regular file of this user's.
int gOpenList(const char* path)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (!gIsOwned(fd, false) || ::ftruncate(fd, 0) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

void gOnFatalSignal(int signalNumber)
{
    const int savedErrno = errno;
    gRecoverOnce();
    errno = savedErrno;
    // The default action ends the process (with a core dump where the system makes one) once
    // this handler returns and the signal, blocked while it runs, is delivered again.
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

} // namespace

std::size_t gFormatRecoveryFolderName(char* out, long long localSeconds)
{
    // Days since 1970-01-01 to a civil date (proleptic Gregorian calendar).
    long long days = localSeconds / 86400;
    long long secondOfDay = localSeconds % 86400;
    if (secondOfDay < 0)
    {
        secondOfDay += 86400;
        --days;
    }
    const long long shifted = days + 719468;
    const long long era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const long long dayOfEra = shifted - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    std::size_t length = 0;
    out[0] = '\0';
    gAppendText(out, kRecoveryFolderNameSize, length, kFolderPrefix);
    gAppendNumber(out, kRecoveryFolderNameSize, length, year, 4);
    gAppendNumber(out, kRecoveryFolderNameSize, length, month, 2);
    gAppendNumber(out, kRecoveryFolderNameSize, length, day, 2);
    gAppendText(out, kRecoveryFolderNameSize, length, ".");
    gAppendNumber(out, kRecoveryFolderNameSize, length, secondOfDay / 3600, 2);
    gAppendNumber(out, kRecoveryFolderNameSize, length, secondOfDay / 60 % 60, 2);
    gAppendNumber(out, kRecoveryFolderNameSize, length, secondOfDay % 60, 2);
    return length;
}

CStringU gRecoveryDocumentName(const CStringU& title, TDocKind kind)
{
    std::string name = title.IsEmpty() ? std::string("Untitled") : title.GetRaw();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; }, '_');
    // NOTE: a name the folder holds already ("." and "..") or the index's own name would be
    // taken by something else; it gets a prefix instead.
    if (name == "." || name == ".." || name == kRecoveryIndexName)
        name = "_" + name;
    const CStringU fileName = CStringU::FromRaw(name);
    return kind == kDocSetup ? gEnsureFileExtension(fileName, CStringU("vdb")) : fileName;
}

namespace
{

// Removes the staging folders of this user's earlier processes that died (a crash leaves
// its own behind).
void gRemoveStaleStagingFolders(const std::string& tempFolder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(tempFolder, error))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kStagingPrefix, 0) != 0)
            continue;
        const std::string number = name.substr(std::strlen(kStagingPrefix));
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
            number.size() > 9)
            continue;
        struct stat info;
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        if (::kill(static_cast<pid_t>(std::stol(number)), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), error);
    }
}

} // namespace

bool gInstallCrashRecovery()
{
    if (gHandlersInstalled)
        return true;
    const CStringU temp = gGetTempFolder();
    if (temp.IsEmpty())
        return false;
    const std::string tempFolder = temp.GetRaw();
    gRemoveStaleStagingFolders(tempFolder);
    // The staging folder sits beside the recovery folders, so that a setup staged in it
    // holds the same relative file names as in a recovery folder.
    std::string staging = tempFolder + kStagingPrefix + std::to_string(::getpid());
    if (::mkdir(staging.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    const int stagingFd = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const bool isOwned = stagingFd >= 0 && gIsOwned(stagingFd, true);
    if (stagingFd >= 0)
        ::close(stagingFd);
    if (!isOwned)
        return false;
    gStagingFolder = staging + "/";
    gPublish({}, &tempFolder);

    stack_t stack{};
    stack.ss_sp = gSignalStack;
    stack.ss_size = sizeof gSignalStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action
    {
    };
    action.sa_handler = gOnFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
        ::sigaction(kFatalSignals[i], &action, &gPreviousActions[i]);
    gHandlersInstalled = true;
    return true;
}

void gRemoveCrashRecovery()
{
    if (!gHandlersInstalled)
        return;
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
        ::sigaction(kFatalSignals[i], &gPreviousActions[i], nullptr);
    gHandlersInstalled = false;
    gPublish({}, nullptr);
    std::error_code error;
    std::filesystem::remove_all(gStagingFolder, error);
    gStagingFolder.clear();
}

std::string gStageSetupForRecovery(TSetup& setup)
{
    if (gStagingFolder.empty() || !setup.HasSections())
        return {};
    const std::string path = gStagingFolder + kStagedName;
    // A file that cannot even be created is not handed to the setup database, which would
    // tell the user in a message box each time the setups are staged.
    const int probe = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (probe < 0)
        return {};
    ::close(probe);
    ::unlink(path.c_str()); // so that the database keeps no backup of it
    // NOTE: saving re-bases the record's file names on the file's folder; the staging copy
    // must leave the document as it was.
    const TSetupFiles files = *setup.files;
    const CStringU setupPath = setup.path;
    // NOTE: an untitled setup has no folder of its own: a run looks for its relative names
    // in the working folder, so they are taken from there. Re-based on the staging folder,
    // they name the same files from the recovery folder, which the next start resolves.
    if (setup.files->setupFolder.empty())
        setup.files->setupFolder = gGetCurrentFolder(true).ToWide();
    const bool saved = gVdbTransfer(CStringU::FromRaw(path), &setup, true, kVdbProgramVersion);
    *setup.files = files;
    setup.path = setupPath;
    std::string bytes;
    if (!saved || gReadWholeFile(path, bytes) != TReadResult::kRead)
        bytes.clear();
    ::unlink(path.c_str());
    return bytes;
}

void gCopySetup(const TSetup& from, TSetup& to)
{
    to.path = from.path;
    *to.files = *from.files;
    *to.options = *from.options;
    *to.deviceParams = *from.deviceParams;
    *to.mergeDevices = *from.mergeDevices;
    *to.parasitics = *from.parasitics;
    *to.performance = *from.performance;
}

void gSetRecoveryDocuments(std::vector<TRecoveryDocument> documents)
{
    gPublish(std::move(documents), nullptr);
}

bool gWriteRecovery(std::time_t now)
{
    const TRecoverySnapshot* snapshot = gSnapshot.load();
    if (!snapshot || snapshot->tempFolder.empty())
        return false;
    char folder[4096];
    std::size_t length = 0;
    folder[0] = '\0';
    char name[kRecoveryFolderNameSize];
    gFormatRecoveryFolderName(name, static_cast<long long>(now) + snapshot->utcOffset);
    if (!gAppendText(folder, sizeof folder, length, snapshot->tempFolder.c_str()) ||
        !gAppendText(folder, sizeof folder, length, name))
        return false;
    char list[4096];
    std::size_t listLength = 0;
    list[0] = '\0';
    // The list names the folder before the folder is made, so that it is found even when
    // the saves fail.
    if (gAppendText(list, sizeof list, listLength, snapshot->tempFolder.c_str()) &&
        gAppendText(list, sizeof list, listLength, kRecoveryListName))
    {
        const int listFd = gOpenList(list);
        if (listFd >= 0)
        {
            gWriteAll(listFd, folder, length);
            gWriteAll(listFd, "\n", 1);
            ::close(listFd);
        }
    }
    if (::mkdir(folder, 0700) != 0 && errno != EEXIST)
        return false;
    const int folderFd = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    if (!gIsOwned(folderFd, true))
    {
        ::close(folderFd);
        return false;
    }
    // NOTE: an index of another process that crashed in the same second is added to, not
    // replaced.
    const int indexFd =
        ::openat(folderFd, kRecoveryIndexName, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (indexFd >= 0 && !gIsOwned(indexFd, false))
    {
        ::close(folderFd);
        ::close(indexFd);
        return false;
    }
    for (const TRecoveryDocument& document : snapshot->documents)
    {
        char taken[1024];
        // NOTE: an empty text is written too: emptying a text is a change to keep.
        if (document.bytes && gWriteDocument(folderFd, document, taken, sizeof taken) && indexFd >= 0)
            gWriteIndexRecord(indexFd, document, taken);
    }
    if (indexFd >= 0)
        ::close(indexFd);
    ::close(folderFd);
    return true;
}

void gRecoverOnce()
{
    if (gRecovering.test_and_set())
        return;
    gWriteRecovery(std::time(nullptr));
    // The staging folder is empty between two stagings; a process that dies leaves nothing
    // of it behind. (One that died while staging leaves it to the next start.)
    if (const TRecoverySnapshot* snapshot = gSnapshot.load(); snapshot && !snapshot->stagingFolder.empty())
        ::rmdir(snapshot->stagingFolder.c_str());
}

namespace
{

// The recovery folder's path, when the text names one of the temporary folder as the writer
// makes them.
bool gIsRecoveryFolder(const std::string& folder, const std::string& tempFolder)
{
    const std::string expected = tempFolder + kFolderPrefix;
    return folder.size() > expected.size() && folder.compare(0, expected.size(), expected) == 0 &&
           folder.find('/', expected.size()) == std::string::npos;
}

// A name the index gives for a file of the folder: a plain name, not the index's own.
bool gIsDocumentName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name != kRecoveryIndexName &&
           name.find('/') == std::string::npos;
}

bool gIsRegularFileIn(int folderFd, const std::string& name)
{
    struct stat info;
    return ::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid();
}

// The documents of the index's complete records whose files the folder holds.
std::vector<TRecoveredDocument> gReadIndex(int folderFd, const std::string& folder, const std::string& index)
{
    std::vector<std::string> fields;
    for (std::size_t at = 0; at < index.size();)
    {
        const std::size_t end = index.find('\0', at);
        if (end == std::string::npos)
            break; // a record the crash did not finish
        fields.push_back(index.substr(at, end - at));
        at = end + 1;
    }
    std::vector<TRecoveredDocument> documents;
    for (std::size_t i = 0; i + 3 <= fields.size(); i += 3)
    {
        const std::string& name = fields[i];
        const std::string& kind = fields[i + 1];
        if (!gIsDocumentName(name) || kind.size() != 1 || kind[0] < '0' || kind[0] >= '0' + kDocKindCount ||
            !gIsRegularFileIn(folderFd, name))
            continue;
        documents.push_back({CStringU::FromRaw(folder + "/" + name), static_cast<TDocKind>(kind[0] - '0'),
                             CStringU::FromRaw(fields[i + 2])});
    }
    return documents;
}

// The setup files of a folder written before there was an index, in name order, untitled.
std::vector<TRecoveredDocument> gListSetupFiles(DIR* entries, int folderFd, const std::string& folder)
{
    std::vector<TRecoveredDocument> documents;
    while (const dirent* entry = ::readdir(entries))
    {
        const std::string name = entry->d_name;
        if (gGetFileExtension(CStringU::FromRaw(name)).CompareNoCase(CStringU("vdb")) == 0 &&
            gIsRegularFileIn(folderFd, name))
            documents.push_back({CStringU::FromRaw(folder + "/" + name), kDocSetup, CStringU()});
    }
    std::sort(documents.begin(), documents.end(),
              [](const TRecoveredDocument& a, const TRecoveredDocument& b)
              { return a.file.GetRaw() < b.file.GetRaw(); });
    return documents;
}

} // namespace

std::optional<TRecoveredDocuments> gTakeRecoveredDocuments()
{
    const CStringU temp = gGetTempFolder();
    if (temp.IsEmpty())
        return std::nullopt;
    const std::string listPath = temp.GetRaw() + kRecoveryListName;
    const int fd = ::open(listPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const bool isOwned = gIsOwned(fd, false);
    ::close(fd);
    if (!isOwned)
        return std::nullopt;
    std::string text;
    const TReadResult read = gReadWholeFile(listPath, text, 64 * 1024);
    ::unlink(listPath.c_str());
    if (read != TReadResult::kRead)
        return std::nullopt;
    const std::string folder = text.substr(0, text.find_first_of("\r\n"));
    // Only a recovery folder of the temporary folder, as the writer makes them, is taken.
    if (!gIsRecoveryFolder(folder, temp.GetRaw()))
        return std::nullopt;
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return std::nullopt;
    DIR* entries = ::fdopendir(folderFd);
    if (!entries)
    {
        ::close(folderFd);
        return std::nullopt;
    }
    TRecoveredDocuments found;
    found.folder = CStringU::FromRaw(folder);
    if (gIsOwned(folderFd, true))
    {
        std::string index;
        if (gIsRegularFileIn(folderFd, kRecoveryIndexName) &&
            gReadWholeFile(folder + "/" + kRecoveryIndexName, index) == TReadResult::kRead)
            found.documents = gReadIndex(folderFd, folder, index);
        else
            found.documents = gListSetupFiles(entries, folderFd, folder);
    }
    ::closedir(entries);
    if (found.documents.empty())
    {
        gRemoveRecoveryFolder(found.folder);
        return std::nullopt;
    }
    return found;
}

void gRemoveRecoveryFolder(const CStringU& folder)
{
    const CStringU temp = gGetTempFolder();
    if (temp.IsEmpty() || !gIsRecoveryFolder(folder.GetRaw(), temp.GetRaw()))
        return;
    struct stat info;
    if (::lstat(folder.GetRaw().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return;
    std::error_code error;
    std::filesystem::remove_all(folder.GetRaw(), error);
}
