// The settings store's tree operations and its files: where they live, how they are read,
// and how a write replaces them under the lock (see SettingsStore.h for the format and
// the guarantees). Tree operations search a key's names one by one; a write costs one
// read, one parse and one rewrite of the whole file, plus two fsync calls.
#include "util/SettingsStore.h"

#include "strings/Utf8Search.h"
#include "util/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr const char* kStoreFolder = "quenby-eda";
constexpr const char* kStoreFileName = "registry.txt";
constexpr const char* kLockFileName = "registry.lock";

// The descriptor closes on every exit; for the lock file that also releases the lock.
class TFd
{
public:
    explicit TFd(int fd = -1) : m_fd(fd) {}
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() { Close(); }
    void Reset(int fd)
    {
        Close();
        m_fd = fd;
    }
    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // The result of close, which reports late write errors.
    bool Close()
    {
        if (m_fd < 0)
            return true;
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0;
    }

private:
    int m_fd; // the open descriptor, or -1
};

bool gIsAbsolute(const char* path)
{
    return path && path[0] == '/';
}

std::string gHomeFolder()
{
    const char* home = std::getenv("HOME");
    if (gIsAbsolute(home))
        return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        gIsAbsolute(found->pw_dir))
        return found->pw_dir;
    return {};
}

// The configuration folder a root's store folder sits in; empty when there is none.
// NOTE: relative values of the XDG variables are ignored, as the XDG rules ask.
std::string gConfigBase(TStoreRoot root)
{
    if (root == TStoreRoot::kUser)
    {
        const char* configHome = std::getenv("XDG_CONFIG_HOME");
        if (gIsAbsolute(configHome))
            return configHome;
        const std::string home = gHomeFolder();
        return home.empty() ? std::string() : home + "/.config";
    }
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    if (dirs)
    {
        const std::string_view list(dirs);
        std::size_t start = 0;
        while (start <= list.size())
        {
            std::size_t end = list.find(':', start);
            if (end == std::string_view::npos)
                end = list.size();
            const std::string_view entry = list.substr(start, end - start);
            if (!entry.empty() && entry[0] == '/')
                return std::string(entry);
            start = end + 1;
        }
    }
    return "/etc/xdg";
}

std::string gStoreFolder(TStoreRoot root)
{
    const std::string base = gConfigBase(root);
    return base.empty() ? std::string() : base + "/" + kStoreFolder;
}

std::string gParentFolder(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Creates the folder and every missing folder above it.
bool gMakeFolders(const std::string& folder, mode_t mode)
{
    if (const TEntryKind kind = gEntryKind(folder); kind != TEntryKind::kMissing)
        return kind == TEntryKind::kFolder;
    const std::string parent = gParentFolder(folder);
    if (parent.empty() || parent == folder || !gMakeFolders(parent, mode))
        return false;
    return ::mkdir(folder.c_str(), mode) == 0 || errno == EEXIST;
}

bool gWriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces the file with the text: a new file beside it, flushed to disk, renamed over it,
// and the folder flushed so that the rename itself is durable. A file that exists keeps its
// permission bits; a new one gets the usual ones (0666 less the umask). A settings file that
// is a symbolic link (into a folder of kept settings, say) stays one: the file it leads to
// is replaced, beside which the new file is made.
bool gReplaceFile(const std::string& storePath, const std::string& text)
{
    const std::string path = gFollowLinks(storePath);
    const std::string folder = std::filesystem::path(path).parent_path().string();
    struct stat old;
    const bool hadFile = ::stat(path.c_str(), &old) == 0;
    std::string tempPath;
    TFd fd;
    static std::atomic<unsigned> sCounter{0};
    for (int attempt = 0; attempt < 100 && !fd.IsOpen(); ++attempt)
    {
        tempPath = folder + "/." + kStoreFileName + "." + std::to_string(::getpid()) + "." +
                   std::to_string(sCounter++);
        fd.Reset(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd.IsOpen() && errno != EEXIST)
            return false;
    }
    if (!fd.IsOpen())
        return false;
    bool ok = gWriteAll(fd.Get(), text);
    if (ok && hadFile)
        ok = ::fchmod(fd.Get(), old.st_mode & 07777) == 0;
    ok = ok && ::fsync(fd.Get()) == 0;
    ok = fd.Close() && ok;
    ok = ok && ::rename(tempPath.c_str(), path.c_str()) == 0;
    if (!ok)
    {
        ::unlink(tempPath.c_str());
        return false;
    }
    TFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.IsOpen())
        ::fsync(dir.Get()); // NOTE: the new file is in place already; a failed flush changes nothing
    return true;
}

} // namespace

// ---- names and paths ----

bool gStoreNamesEqual(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (a[i] != b[i] && gToLowerChar(a[i]) != gToLowerChar(b[i]))
            return false;
    }
    return true;
}

CStringW gStoreFoldName(std::u16string_view name)
{
    CStringW folded(name);
    for (char16_t& unit : folded)
        unit = gToLowerChar(unit);
    return folded;
}

bool gStoreSplitPath(std::u16string_view path, std::vector<CStringW>& parts)
{
    parts.clear();
    if (path.empty())
        return true;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = path.find(u'\\', start);
        const std::u16string_view part =
            path.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
        if (part.empty())
            return false;
        parts.emplace_back(part);
        if (end == std::u16string_view::npos)
            return true;
        start = end + 1;
    }
}

// ---- the tree ----

TStoreKey* gStoreFindSubkey(TStoreKey& key, std::u16string_view name)
{
    for (const auto& subkey : key.subkeys)
    {
        if (gStoreNamesEqual(subkey->name, name))
            return subkey.get();
    }
    return nullptr;
}

TStoreKey* gStoreFindKey(TStoreKey& top, const std::vector<CStringW>& parts)
{
    TStoreKey* key = &top;
    for (const CStringW& part : parts)
    {
        key = gStoreFindSubkey(*key, part);
        if (!key)
            return nullptr;
    }
    return key;
}

TStoreKey* gStoreCreateKey(TStoreKey& top, const std::vector<CStringW>& parts)
{
    if (parts.size() > kStoreMaxDepth)
        return nullptr;
    TStoreKey* key = &top;
    for (const CStringW& part : parts)
    {
        TStoreKey* next = gStoreFindSubkey(*key, part);
        if (!next)
        {
            key->subkeys.push_back(std::make_unique<TStoreKey>());
            next = key->subkeys.back().get();
            next->name = part;
        }
        key = next;
    }
    return key;
}

TStoreValue* gStoreFindValue(TStoreKey& key, std::u16string_view name)
{
    for (TStoreValue& value : key.values)
    {
        if (gStoreNamesEqual(value.name, name))
            return &value;
    }
    return nullptr;
}

void gStoreSetValue(TStoreKey& key, std::u16string_view name, std::uint32_t type, std::string data)
{
    if (TStoreValue* value = gStoreFindValue(key, name))
    {
        value->type = type;
        value->data = std::move(data);
        return;
    }
    key.values.push_back(TStoreValue{CStringW(name), type, std::move(data)});
}

bool gStoreDeleteValue(TStoreKey& key, std::u16string_view name)
{
    for (auto it = key.values.begin(); it != key.values.end(); ++it)
    {
        if (gStoreNamesEqual(it->name, name))
        {
            key.values.erase(it);
            return true;
        }
    }
    return false;
}

bool gStoreDeleteSubkey(TStoreKey& key, std::u16string_view name)
{
    for (auto it = key.subkeys.begin(); it != key.subkeys.end(); ++it)
    {
        if (gStoreNamesEqual((*it)->name, name))
        {
            if (!(*it)->subkeys.empty())
                return false;
            key.subkeys.erase(it);
            return true;
        }
    }
    return false;
}

// ---- the files ----

std::string gStoreFilePath(TStoreRoot root)
{
    const std::string folder = gStoreFolder(root);
    return folder.empty() ? std::string() : folder + "/" + kStoreFileName;
}

bool gStoreLoad(TStoreRoot root, TStoreKey& top)
{
    top = TStoreKey();
    const std::string path = gStoreFilePath(root);
    if (path.empty())
        return true;
    std::string text;
    switch (gReadWholeFile(path, text, kStoreMaxFileBytes))
    {
    case TReadResult::kMissing:
        return true;
    case TReadResult::kRead:
        return gStoreParse(text, top);
    default:
        return false;
    }
}

TStoreFileState gStoreFileState(TStoreRoot root)
{
    const std::string path = gStoreFilePath(root);
    if (path.empty())
        return TStoreFileState::kUsable;
    std::string text;
    switch (gReadWholeFile(path, text, kStoreMaxFileBytes))
    {
    case TReadResult::kMissing:
        return TStoreFileState::kUsable;
    case TReadResult::kRead:
    {
        TStoreKey top;
        return gStoreParse(text, top) ? TStoreFileState::kUsable : TStoreFileState::kDamaged;
    }
    default:
        struct stat status;
        return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                       status.st_size > kStoreMaxFileBytes
                   ? TStoreFileState::kTooLarge
                   : TStoreFileState::kUnreadable;
    }
}

bool gStoreCanWrite(TStoreRoot root)
{
    const std::string path = gStoreFilePath(root);
    if (path.empty())
        return false;
    if (const TEntryKind kind = gEntryKind(path); kind != TEntryKind::kMissing)
        return kind == TEntryKind::kRegular && ::access(path.c_str(), W_OK) == 0 &&
               ::access(gParentFolder(path).c_str(), W_OK) == 0;
    // The file or its folders are still to be created: the nearest folder that exists decides.
    std::string folder = gParentFolder(path);
    while (!folder.empty() && ::access(folder.c_str(), F_OK) != 0)
    {
        const std::string parent = gParentFolder(folder);
        if (parent == folder)
            break;
        folder = parent;
    }
    return !folder.empty() && gEntryKind(folder) == TEntryKind::kFolder &&
           ::access(folder.c_str(), W_OK) == 0;
}

bool gStoreUpdate(TStoreRoot root, const std::function<bool(TStoreKey& top)>& change)
{
    const std::string folder = gStoreFolder(root);
    if (folder.empty())
        return false;
    // The user's settings may hold private paths; the machine-wide ones are for everyone.
    if (!gMakeFolders(folder, root == TStoreRoot::kUser ? 0700 : 0755))
        return false;
    const std::string path = folder + "/" + kStoreFileName;
    const std::string lockPath = folder + "/" + kLockFileName;

    TFd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!lock.IsOpen())
        return false;
    // NOTE: flock locks belong to the open file description, so writers in other processes
    // and other threads of this one (each opening the lock file anew) exclude each other.
    while (::flock(lock.Get(), LOCK_EX) != 0)
    {
        if (errno != EINTR)
            return false;
    }

    TStoreKey top;
    std::string text;
    switch (gReadWholeFile(path, text, kStoreMaxFileBytes))
    {
    case TReadResult::kMissing:
        break;
    case TReadResult::kRead:
        if (!gStoreParse(text, top))
            return false; // a file we cannot parse is kept as it is
        if (::access(path.c_str(), W_OK) != 0)
            return false; // a write-protected file stays protected, though its folder is not
        break;
    default:
        return false;
    }
    if (!change(top))
        return true;
    return gReplaceFile(path, gStoreFormat(top));
}
