// Files and folders on POSIX: stat for existence tests, mkdir for folder trees, mkostemps
// for temporary files, /proc/self/exe for the program's path, opendir for listings and
// strerrordesc_np for English error texts. Paths go to the system as their Unix form and
// come back through CStringU::FromRaw, which marks UTF-8 names.
//
// The searches recurse once per folder level; since every call works on a full path, the
// depth is bounded by the system's path-length limit, and a stack of the folders being
// searched (by device and inode) stops link cycles.
#include "util/FileSystem.h"

#include "strings/StringEdit.h"
#include "util/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

constexpr const char* kSeparators = "\\/";
// The brand folder of the program's data, in the form used for Unix paths (no blank).
constexpr const char* kBrandFolder = "Quenby_EDA";
// Seconds from 1601-01-01 (the start of the 100-nanosecond tick count) to 1970-01-01.
constexpr std::uint64_t kEpochOffsetSeconds = 11644473600ULL;
constexpr std::uint64_t kTicksPerSecond = 10000000ULL;
// A program path longer than this is no path the system could run.
constexpr std::size_t kMaxProgramPath = 1 << 20;

bool gIsSeparatorByte(char c)
{
    return c == '\\' || c == '/';
}

// The Unix form of a path, or false when it cannot name a file: empty, or holding a zero
// byte (the system would read only the part before it).
bool gToNative(const CStringU& path, std::string* native)
{
    *native = gGetUnixFileName(path);
    return !native->empty() && native->find('\0') == std::string::npos;
}

bool gStat(const CStringU& path, struct stat* st)
{
    std::string native;
    return gToNative(path, &native) && ::stat(native.c_str(), st) == 0;
}

TEntryKind gKindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return TEntryKind::kRegular;
    return S_ISDIR(mode) ? TEntryKind::kFolder : TEntryKind::kOther;
}

// Any entry, as access() with F_OK sees it.
bool gEntryExists(const CStringU& path)
{
    std::string native;
    return gToNative(path, &native) && ::access(native.c_str(), F_OK) == 0;
}

CStringU gFileNameText(const CStringU& prefix)
{
    return CStringU("\nFile with the name \"") + prefix + "\" already exists.\n";
}

// The names in a folder except "." and "..", sorted by their bytes; false when the folder
// cannot be opened.
bool gReadFolder(const CStringU& folder, std::vector<std::string>* names)
{
    std::string native;
    if (!gToNative(folder, &native))
        return false;
    DIR* dir = ::opendir(native.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names->emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names->begin(), names->end());
    return true;
}

// The folder that a listing of a folder argument reads: its canonical form, or the current
// folder for an empty one.
CStringU gListingFolder(const CStringU& folder)
{
    const CStringU canonical = gCleanPath(folder);
    return canonical.IsEmpty() ? CStringU(".") : canonical;
}

// A name read from a folder joined to that folder. NOTE: the name is appended as it stands,
// never canonicalised, so that a name holding '$' or '%' is not read as an environment
// reference and still names the entry it came from.
CStringU gJoin(const CStringU& folder, const std::string& name)
{
    const std::string_view text(folder.GetUtf8(), static_cast<std::size_t>(folder.GetByteLength()));
    CStringU joined = folder;
    if (!text.empty() && !gIsSeparatorByte(text.back()))
        joined += CStringU("/");
    joined += CStringU::FromRaw(name);
    return joined;
}

// '*' matches any run of characters, '?' one character; everything else itself.
bool gMatchWildcard(std::u16string_view pattern, std::u16string_view name)
{
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::u16string_view::npos; // the last '*' seen
    std::size_t resume = 0;                       // where the name resumes when it takes one more
    while (n < name.size())
    {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n]))
        {
            ++p;
            ++n;
        }
        else if (p < pattern.size() && pattern[p] == u'*')
        {
            star = p++;
            resume = n;
        }
        else if (star != std::u16string_view::npos)
        {
            p = star + 1;
            n = ++resume;
        }
        else
            return false;
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// The folder part of a search pattern and the names in it that its name part matches.
bool gSearchPattern(const CStringU& pattern, CStringU* folder, std::vector<std::string>* names)
{
    *folder = gGetFileDirectory(pattern);
    const std::u16string namePart = gGetFileName(pattern).ToWide();
    // "*.*" is the listing idiom for "every entry", names without a dot included.
    const std::u16string_view wildcard = namePart == u"*.*" ? std::u16string_view(u"*") : namePart;
    std::vector<std::string> all;
    if (!gReadFolder(folder->IsEmpty() ? CStringU(".") : *folder, &all))
        return false;
    for (std::string& name : all)
    {
        if (gMatchWildcard(wildcard, CStringU::FromRaw(name).ToWide()))
            names->push_back(std::move(name));
    }
    return true;
}

// The folders being searched, outermost first, by device and inode.
using TFolderStack = std::vector<std::pair<dev_t, ino_t>>;

// Enters a folder for a search: false when it is no folder or is already being searched
// further up (a link cycle); otherwise it is pushed until the guard ends.
class TFolderVisit
{
public:
    TFolderVisit(const CStringU& folder, TFolderStack& stack) : m_stack(stack)
    {
        struct stat st;
        if (!gStat(folder, &st) || !S_ISDIR(st.st_mode))
            return;
        const std::pair<dev_t, ino_t> id(st.st_dev, st.st_ino);
        if (std::find(stack.begin(), stack.end(), id) != stack.end())
            return;
        stack.push_back(id);
        m_entered = true;
    }
    ~TFolderVisit()
    {
        if (m_entered)
            m_stack.pop_back();
    }
    TFolderVisit(const TFolderVisit&) = delete;
    TFolderVisit& operator=(const TFolderVisit&) = delete;

    bool Entered() const { return m_entered; }

private:
    TFolderStack& m_stack;
    bool m_entered = false;
};

void gSearchInto(const CStringU& folder, const std::set<CStringU>& extensions, bool includeFolders,
                 TFolderStack& stack, std::vector<CStringU>& found)
{
    const TFolderVisit visit(folder, stack);
    std::vector<std::string> names;
    if (!visit.Entered() || !gReadFolder(folder, &names))
        return;

    std::vector<CStringU> subfolders;
    for (const std::string& name : names)
    {
        CStringU path = gJoin(folder, name);
        if (gFolderExists(path))
            subfolders.push_back(std::move(path));
    }
    std::stable_sort(subfolders.begin(), subfolders.end(), gNaturalLessNoCase);
    for (const CStringU& subfolder : subfolders)
        gSearchInto(subfolder, extensions, includeFolders, stack, found);

    for (const std::string& name : names)
    {
        CStringU path = gJoin(folder, name);
        const bool wanted =
            extensions.empty() || extensions.count(gGetFileExtension(CStringU::FromRaw(name))) != 0;
        if (wanted && (includeFolders || !gFolderExists(path)))
            found.push_back(std::move(path));
    }
}

void gFindInto(const CStringU& folder, const CStringW& wanted, TFolderStack& stack,
               std::vector<CStringU>& found)
{
    const TFolderVisit visit(folder, stack);
    std::vector<std::string> names;
    if (!visit.Entered() || !gReadFolder(folder, &names))
        return;
    for (const std::string& name : names)
    {
        const CStringU path = gJoin(folder, name);
        if (CStringU::FromRaw(name).CompareNoCaseW(wanted) == 0)
            found.push_back(path);
        if (gFolderExists(path))
            gFindInto(path, wanted, stack, found);
    }
}

// The user's home folder: $HOME, else the password database; empty when neither knows it.
std::string gHomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir)
        return result->pw_dir;
    return std::string();
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are to be
// ignored), else the fallback below the home folder; empty when there is no home folder.
std::string gXdgFolder(const char* variable, const char* belowHome)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const std::string home = gHomeFolder();
    return home.empty() ? home : home + "/" + belowHome;
}

// The documents folder named in user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/..." or
// XDG_DOCUMENTS_DIR="/..."; empty when there is none.
std::string gUserDirsDocuments(const std::string& home)
{
    const std::string config = gXdgFolder("XDG_CONFIG_HOME", ".config");
    if (config.empty())
        return std::string();
    std::ifstream file(config + "/user-dirs.dirs");
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=\"";
    std::string line;
    while (std::getline(file, line))
    {
        if (!line.starts_with(kKey) || line.size() <= kKey.size() || line.back() != '"')
            continue;
        const std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
        if (value.starts_with("$HOME/"))
            return home + value.substr(5);
        if (value.starts_with("/"))
            return value;
    }
    return std::string();
}

// A folder the system gives, created when missing; empty when it cannot be.
CStringU gCreatedFolder(const std::string& folder)
{
    if (folder.empty())
        return CStringU();
    const CStringU path = CStringU::FromRaw(folder);
    return gCreateDirectoryTree(path) && gFolderExists(path) ? path : CStringU();
}

} // namespace

TFileToRead::TFileToRead(TFileToRead&& other) noexcept
    : state(other.state), error(other.error), size(other.size), device(other.device), inode(other.inode),
      m_descriptor(std::exchange(other.m_descriptor, -1))
{
}

TFileToRead& TFileToRead::operator=(TFileToRead&& other) noexcept
{
    if (this != &other)
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        state = other.state;
        error = other.error;
        size = other.size;
        device = other.device;
        inode = other.inode;
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

TFileToRead::~TFileToRead()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

int TFileToRead::Release()
{
    return std::exchange(m_descriptor, -1);
}

TFileToRead gOpenFileToRead(const std::string& path, bool followLinks)
{
    TFileToRead file;
    // NOTE: O_NONBLOCK so that a named pipe put in the file's place cannot hold the caller;
    // the status of what was opened then turns down everything but a regular file.
    const int descriptor =
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (descriptor < 0)
    {
        file.error = errno;
        file.state =
            file.error == ENOENT || file.error == ENOTDIR ? TOpenToRead::kMissing : TOpenToRead::kFailed;
        return file;
    }
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
    {
        file.error = errno;
        ::close(descriptor);
        return file;
    }
    if (!S_ISREG(status.st_mode))
    {
        file.state = S_ISDIR(status.st_mode) ? TOpenToRead::kFolder : TOpenToRead::kNotRegular;
        file.error = S_ISDIR(status.st_mode) ? EISDIR : 0;
        ::close(descriptor);
        return file;
    }
    file.state = TOpenToRead::kOpened;
    file.size = static_cast<std::int64_t>(status.st_size);
    file.device = status.st_dev;
    file.inode = status.st_ino;
    file.m_descriptor = descriptor;
    return file;
}

bool gReadOpenFile(const TFileToRead& file, std::string& text, std::int64_t limit)
{
    text.clear();
    if (!file.IsOpen() || file.size > limit)
        return false;
    if (file.size > 0)
        text.reserve(static_cast<std::size_t>(file.size));
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = ::read(file.Descriptor(), buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // NOTE: the size check above saw the file as it was (a /proc file reports none); a
        // file that grows while it is read is cut off here rather than read without end.
        if (static_cast<std::int64_t>(text.size()) + n > limit)
            return false;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

TReadResult gReadWholeFile(const std::string& path, std::string& text, std::int64_t limit, bool followLinks)
{
    text.clear();
    const TFileToRead file = gOpenFileToRead(path, followLinks);
    if (file.state == TOpenToRead::kMissing)
        return TReadResult::kMissing;
    return gReadOpenFile(file, text, limit) ? TReadResult::kRead : TReadResult::kFailed;
}

// ---- live operations ----

CStringU gGetTempFolder()
{
    std::error_code error;
    std::string folder = std::filesystem::temp_directory_path(error).string();
    if (error || folder.empty())
        return CStringU();
    if (folder.back() != '/')
        folder.push_back('/');
    return CStringU::FromRaw(folder);
}

CStringU gGetTempFileName(const CStringU& prefix)
{
    const CStringU folder = gGetTempFolder();
    if (folder.IsEmpty())
        return CStringU();
    std::string name = prefix.Left(3).GetRaw();
    // NOTE: the prefix never leads out of the temporary folder, and a zero byte would cut
    // the template short.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return gIsSeparatorByte(c) || c == '\0'; }, '_');
    constexpr int kSuffixLength = 4; // ".tmp"
    std::string path = folder.GetRaw() + name + "XXXXXX.tmp";
    // mkostemps creates the file exclusively with mode 0600, so no other user can plant or
    // read it, and it is not inherited by programs this process starts.
    const int fd = ::mkostemps(path.data(), kSuffixLength, O_CLOEXEC);
    if (fd < 0)
        return CStringU();
    ::close(fd);
    return CStringU::FromRaw(path);
}

CStringU gGetProgramFolder()
{
    return gGetFileDirectory(gGetModuleFileName());
}

TEntryKind gEntryKind(const std::string& unixPath)
{
    struct stat st;
    return ::stat(unixPath.c_str(), &st) == 0 ? gKindOfMode(st.st_mode) : TEntryKind::kMissing;
}

TEntryKind gDescriptorKind(int descriptor)
{
    struct stat st;
    return ::fstat(descriptor, &st) == 0 ? gKindOfMode(st.st_mode) : TEntryKind::kMissing;
}

bool gFileExists(const CStringU& path)
{
    struct stat st;
    return gStat(path, &st) && !S_ISDIR(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode);
}

bool gFolderExists(const CStringU& path)
{
    // NOTE: stat reports roots and shares as any other folder, so the one test serves every
    // path, with or without a trailing separator.
    struct stat st;
    return gStat(path, &st) && S_ISDIR(st.st_mode);
}

bool gCreateDirectoryTree(const CStringU& path, CStringU* errorText)
{
    if (gEntryExists(path))
        return true;

    const std::string_view text(path.GetUtf8(), static_cast<std::size_t>(path.GetByteLength()));
    std::size_t start = 0;
    if (text.size() >= 2 && gIsSeparatorByte(text[0]) && gIsSeparatorByte(text[1]))
    {
        // A UNC text: the server and share are never created.
        const std::size_t server = text.find_first_of(kSeparators, 3);
        const std::size_t share =
            server == std::string_view::npos ? server : text.find_first_of(kSeparators, server + 1);
        if (share == std::string_view::npos)
            return gEntryExists(path);
        start = share + 1;
    }
    else if (text.size() > 2 && text[1] == ':' && gIsSeparatorByte(text[2]))
        start = 3;

    CStringU error;
    for (std::size_t from = start;;)
    {
        std::size_t end = text.find_first_of(kSeparators, from);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > 0)
        {
            const CStringU prefix = path.LeftBytes(end);
            std::string native;
            if (!gEntryExists(prefix))
            {
                const bool made = gToNative(prefix, &native) && ::mkdir(native.c_str(), 0777) == 0;
                const int cause = errno;
                // Another process may have made the same folder meanwhile.
                if (!made && !(cause == EEXIST && gFolderExists(prefix)))
                    error = gGetSystemErrorText(static_cast<std::uint32_t>(cause));
            }
            else if (!gFolderExists(prefix))
                error = gFileNameText(prefix);
            if (!error.IsEmpty())
                break;
        }
        if (end >= text.size())
            break;
        from = end + 1;
    }

    if (!error.IsEmpty())
    {
        error.Replace(u'\n', u' ');
        error.Replace(u'\r', u' ');
        if (errorText)
            *errorText = error;
    }
    return gEntryExists(path);
}

CStringU gGetSystemErrorText(std::uint32_t code)
{
    // NOTE: the process launcher reports these two codes with these texts; every other
    // code takes the C library's description, which is English whatever the locale.
    if (code == 126)
        return CStringU("The specified module or one of its sub-modules could not be found.");
    if (code == 193)
        return CStringU("It is not valid Win64 application.");
    const char* text = ::strerrordesc_np(static_cast<int>(code));
    return text ? CStringU(text) : CStringU();
}

CStringU gGetLastErrorText(const CStringU& prefix, std::uint32_t* code)
{
    const std::uint32_t last = static_cast<std::uint32_t>(errno);
    if (code)
        *code = last;
    const CStringU text = gGetSystemErrorText(last);
    CStringU result = prefix;
    if (!prefix.IsEmpty() && !text.IsEmpty())
        result += CStringU("\n");
    result += text;
    return result;
}

CStringA gGetUnixFileName(const CStringU& path)
{
    CStringA bytes = path.GetRaw();
    // No byte of a multi-byte UTF-8 sequence is '\', so the bytes can be replaced directly.
    std::replace(bytes.begin(), bytes.end(), '\\', '/');
    return bytes;
}

CStringA gFollowLinks(const CStringA& unixPath)
{
    namespace fs = std::filesystem;
    // The C library's own bound on links in a row.
    constexpr int kMostLinks = 40;
    std::error_code error;
    fs::path at(unixPath);
    for (int links = 0; links <= kMostLinks; ++links)
    {
        if (!fs::is_symlink(fs::symlink_status(at, error)))
            return at.string();
        const fs::path next = fs::read_symlink(at, error);
        if (error)
            return unixPath;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return unixPath;
}

// ---- operations that nothing in the system calls yet ----

CStringU gGetCurrentFolder([[maybe_unused]] bool unixForm)
{
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    return error ? CStringU() : CStringU::FromRaw(folder);
}

CStringU gGetDocumentsFolder()
{
    const std::string home = gHomeFolder();
    if (home.empty())
        return CStringU();
    const std::string documents = gUserDirsDocuments(home);
    return gCreatedFolder(documents.empty() ? home : documents);
}

CStringU gGetAppDataFolder()
{
    const CStringU base = gCreatedFolder(gXdgFolder("XDG_DATA_HOME", ".local/share"));
    return base.IsEmpty() ? base : gMakeAbsolutePath(base, CStringU(kBrandFolder));
}

CStringU gGetProgramFileName()
{
    std::string path(256, '\0');
    while (path.size() <= kMaxProgramPath)
    {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0)
            return CStringU();
        if (static_cast<std::size_t>(n) < path.size())
        {
            path.resize(static_cast<std::size_t>(n));
            return CStringU::FromRaw(path);
        }
        path.resize(path.size() * 2); // the link may have been cut: read it again
    }
    return CStringU();
}

CStringU gGetModuleFileName()
{
    return gGetProgramFileName();
}

CStringU gGetExecutableFolder()
{
    return gGetFileDirectory(gGetProgramFileName());
}

bool gFolderExistsRelative(const CStringU& path)
{
    if (path.StartsWith("..\\") || path.StartsWith("../") || path.StartsWith("./"))
        return gFolderExists(CStringU("/") + path);
    return gFolderExists(path);
}

bool gIsFolderEmpty(const CStringU& folder)
{
    // NOTE: the listing's order is arbitrary, so "." and ".." are recognised by name; no
    // entry is taken to be "." unseen.
    std::vector<std::string> names;
    return gReadFolder(gListingFolder(folder), &names) && names.empty();
}

std::int64_t gGetFileSize(const CStringU& path)
{
    struct stat st;
    return gStat(path, &st) ? static_cast<std::int64_t>(st.st_size) : -1;
}

std::uint64_t gGetFileWriteTime(const CStringU& path)
{
    CStringU folder;
    std::vector<std::string> names;
    struct stat st;
    if (!gSearchPattern(path, &folder, &names) || names.empty() ||
        !gStat(folder.IsEmpty() ? CStringU::FromRaw(names.front()) : gJoin(folder, names.front()), &st))
        return 0;
    const std::int64_t seconds =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) + static_cast<std::int64_t>(kEpochOffsetSeconds);
    if (seconds < 0)
        return 0; // before 1601: no tick count
    return static_cast<std::uint64_t>(seconds) * kTicksPerSecond +
           static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 100;
}

std::vector<CStringU> gListFolder(const CStringU& folder)
{
    std::vector<CStringU> list;
    std::vector<std::string> names;
    if (!gFolderExists(folder) || !gReadFolder(gListingFolder(folder), &names))
        return list;
    for (const std::string& name : names)
        list.push_back(CStringU::FromRaw(name));
    return list;
}

std::vector<CStringU> gListFiles(const CStringU& pattern)
{
    std::vector<CStringU> list;
    CStringU folder;
    std::vector<std::string> names;
    if (!gSearchPattern(pattern, &folder, &names))
        return list;
    for (const std::string& name : names)
        list.push_back(CStringU::FromRaw(name));
    return list;
}

std::vector<CStringU> gSearchFiles(const CStringU& start, const std::set<CStringU>& extensions,
                                   bool includeFolders)
{
    std::vector<CStringU> found;
    TFolderStack stack;
    gSearchInto(gCleanPath(start), extensions, includeFolders, stack, found);
    return found;
}

std::vector<CStringU> gSearchFilesByExtension(const CStringU& start, const CStringU& extension,
                                              bool includeFolders)
{
    std::set<CStringU> extensions;
    if (extension.GetByteLength() != 0 && !extension.EqualsA("*"))
        extensions.insert(extension);
    return gSearchFiles(start, extensions, includeFolders);
}

std::vector<CStringU> gFindFilesByName(const CStringU& folder, const CStringU& name)
{
    std::vector<CStringU> found;
    TFolderStack stack;
    gFindInto(gCleanPath(folder), name.ToWide(), stack, found);
    return found;
}

bool gIsValidPathName(const CStringW& path)
{
    if (path.find(u"//", 1) != CStringW::npos)
        return false;
    std::vector<std::u16string_view> components;
    std::size_t start = 0;
    while (start <= path.size())
    {
        std::size_t end = path.find_first_of(u"\\/", start);
        if (end == CStringW::npos)
            end = path.size();
        if (end > start)
            components.emplace_back(path.data() + start, end - start);
        start = end + 1;
    }
    if (components.empty())
        return false;
    // NOTE: the first component is a drive, a server or the first folder below the root
    // and is not checked here.
    for (std::size_t i = 1; i < components.size(); ++i)
    {
        if (components[i].find_first_of(u"\"*?<>|:") != std::u16string_view::npos)
            return false;
    }
    return true;
}

CStringA gGetUnixFileNameForNewPath(const CStringU& path)
{
    // NOTE: every path has a Unix form here whether or not its parts exist, so no head of
    // the path has to be cut back to an existing one.
    return gIsExplicitPath(path) ? path.GetRaw() : gGetUnixFileName(path);
}

CStringU gGetUnixEnv(const char* name)
{
    const char* value = name ? std::getenv(name) : nullptr;
    return value ? CStringU(value) : CStringU();
}

int gSetUnixEnv(const char* name, const char* value, int overwrite)
{
    if (!name || !value)
        return -1;
    return ::setenv(name, value, overwrite) == 0 ? 0 : -1;
}

int gUnsetUnixEnv(const char* name)
{
    if (!name)
        return -1;
    return ::unsetenv(name) == 0 ? 0 : -1;
}

int gPutUnixEnv(const char* assignment)
{
    if (!assignment)
        return -1;
    // NOTE: putenv would keep the caller's buffer inside the environment; the copy made by
    // setenv does not depend on how long the caller keeps it.
    const std::string_view text = assignment;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return gUnsetUnixEnv(assignment);
    const std::string name(text.substr(0, equals));
    return gSetUnixEnv(name.c_str(), assignment + equals + 1, 1);
}

CStringU gFileExceptionCauseText(int cause)
{
    static const char* const kTexts[] = {
        "No error occurred.",
        "An unspecified error occurred.",
        "The file could not be located.",
        "All or part of the path is invalid.",
        "The permitted number of open files was exceeded.",
        "The file could not be accessed.",
        "There was an attempt to use an invalid file handle.",
        "The current working directory cannot be removed.",
        "There are no more directory entries.",
        "There was an error trying to set the file pointer.",
        "There was a hardware error.",
        "SHARE.EXE was not loaded, or a shared region was locked.",
        "There was an attempt to lock a region that was already locked.",
        "The disk is full.",
        "The end of file was reached. ",
    };
    constexpr int kCount = static_cast<int>(std::size(kTexts));
    if (cause >= 0 && cause < kCount)
        return CStringU(kTexts[cause]);
    return CStringU(("File Exception " + std::to_string(cause)).c_str());
}

bool gIsUtf16Start(const unsigned char* bytes, std::size_t count)
{
    if (count < 2)
        return false;
    return (bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF) ||
           ((bytes[0] == 0) != (bytes[1] == 0));
}

bool gStreamIsUtf16(std::FILE* file)
{
    if (file == nullptr)
        return false;
    const off_t start = ftello(file);
    if (start < 0)
        return false;
    unsigned char bytes[2] = {};
    const std::size_t count = std::fread(bytes, 1, sizeof bytes, file);
    if (fseeko(file, start, SEEK_SET) != 0)
        return false;
    return gIsUtf16Start(bytes, count);
}

bool gFileIsUtf16(const CStringU& path)
{
    std::FILE* file = std::fopen(gGetUnixFileName(path).c_str(), "rb");
    if (file == nullptr)
        return false;
    const bool isUtf16 = gStreamIsUtf16(file);
    std::fclose(file);
    return isUtf16;
}
