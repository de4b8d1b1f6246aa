// The places where the system asks the file system about files and folders: the temporary
// folder and safe temporary files, the program's own folder, existence tests, creation of
// a folder tree with a readable error text, the English text of a system error code, and
// the Unix form of a path. Further operations that nothing in the system calls yet sit at
// the end: special folders, file size and time, folder listings and searches, a path-name
// check, file-exception texts and the Unix environment.
//
// Paths are CStringU with the rules of util/Path.h. Every path handed to the operating
// system is its Unix form (gGetUnixFileName: the UTF-8 bytes with each '\' turned into
// '/'), and every path the operating system returns is stored as UTF-8. No operation here
// throws or shows a message: failures come back as an empty text, false, -1 or 0, or an
// empty list; only gCreateDirectoryTree explains a failure, through its error text.
//
// Listings give names sorted by their bytes, so that every result is the same on every
// file system (the order of the operating system's own listing is arbitrary).
#pragma once

#include "strings/CStringU.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

// ---- live operations ----

// Whether the first bytes of a text file (count of them, at least 2 to tell) are UTF-16: a
// byte-order mark of either order, or a zero byte beside a nonzero one, as every ASCII
// character of UTF-16 text is. No ASCII or UTF-8 text starts so.
bool gIsUtf16Start(const unsigned char* bytes, std::size_t count);
// Whether the stream's text starts as UTF-16 (gIsUtf16Start): its first two bytes are read
// and the stream is put back at its start; false when it cannot be put back.
bool gStreamIsUtf16(std::FILE* file);
// The same for the file of the path; false when it does not open.
bool gFileIsUtf16(const CStringU& path);

// The user's temporary folder ($TMPDIR, $TMP, $TEMP or $TEMPDIR, else /tmp) with a trailing
// '/'; empty when it is no folder.
CStringU gGetTempFolder();
// Creates a new, empty file only this user can read and write in the temporary folder, its
// name made of the first three characters of the prefix (separators turned into '_'), six
// random characters and ".tmp", and returns its full path; empty on failure.
CStringU gGetTempFileName(const CStringU& prefix);
// The folder of the program's executable (gGetFileDirectory of gGetProgramFileName).
CStringU gGetProgramFolder();

// What gOpenFileToRead found at a path.
enum class TOpenToRead
{
    kOpened,     // a regular file, now open
    kMissing,    // nothing of that name
    kFolder,     // a folder
    kNotRegular, // a pipe, a device or a socket
    kFailed,     // it could not be opened otherwise (no right to read it, a link not followed)
};

// A file opened to be read, or why it was not: its descriptor is closed with the object
// unless Release hands it on.
class TFileToRead
{
public:
    TFileToRead() = default;
    TFileToRead(TFileToRead&& other) noexcept;
    TFileToRead& operator=(TFileToRead&& other) noexcept;
    ~TFileToRead();

    bool IsOpen() const { return state == TOpenToRead::kOpened; }
    int Descriptor() const { return m_descriptor; }
    // The descriptor, now the caller's to close; -1 when none is open.
    int Release();

    TOpenToRead state = TOpenToRead::kFailed; // what the open found
    int error = 0;         // why it is not open, as an errno value (EISDIR for a folder; 0 for kNotRegular)
    std::int64_t size = 0; // the open file's size in bytes (0 for a file that reports none, /proc)
    dev_t device = 0;      // the open file's device and inode: its identity
    ino_t inode = 0;

private:
    friend TFileToRead gOpenFileToRead(const std::string& path, bool followLinks);
    int m_descriptor = -1; // open on the regular file, or -1
};

// Opens the file at the Unix path to read it, when it is a regular file; a symbolic link is
// followed unless followLinks is false (then it is kFailed). The one rule for every reader of
// a named file: the open never waits (a named pipe without a writer would hold it), and
// what is open is then examined through its descriptor, so nothing can be put in the file's
// place between a test and the open: one open and one status in all, as readers of many
// included files need. The descriptor is close-on-exec; it keeps O_NONBLOCK, which reads of
// a regular file ignore.
TFileToRead gOpenFileToRead(const std::string& path, bool followLinks = true);

// Reads an open file (gOpenFileToRead) from where it stands to its end into text (emptied
// first); false when it is not open, holds more than limit bytes or a read fails (errno then
// says why).
bool gReadOpenFile(const TFileToRead& file, std::string& text,
                   std::int64_t limit = std::numeric_limits<std::int64_t>::max());

// What gReadWholeFile found.
enum class TReadResult
{
    kRead,    // the file's bytes are in the text
    kMissing, // there is no file
    kFailed,  // the entry is no regular file, is over the limit, or could not be read whole
};
// Reads the regular file at the Unix path (gOpenFileToRead) to its end into text (emptied
// first), a file that reports no size (/proc) too. A file of more than limit bytes, one
// that grows past it while it is read included, is kFailed.
TReadResult gReadWholeFile(const std::string& path, std::string& text,
                           std::int64_t limit = std::numeric_limits<std::int64_t>::max(),
                           bool followLinks = true);

// What an entry of the file system is, links followed.
enum class TEntryKind
{
    kMissing, // nothing there, or it cannot be examined
    kRegular, // a regular file
    kFolder,  // a folder
    kOther,   // a device, a pipe or a socket
};
// The kind of entry the Unix path names.
TEntryKind gEntryKind(const std::string& unixPath);
// The kind of entry an open descriptor refers to; kMissing when it cannot be examined.
TEntryKind gDescriptorKind(int descriptor);

// True when the path names an existing entry that is neither a folder nor a device (a
// character or block device). Links are followed; a pipe counts as a file.
bool gFileExists(const CStringU& path);
// True when the path names an existing folder (or a link to one). A trailing separator
// does not change the answer; the empty path is no folder.
bool gFolderExists(const CStringU& path);

// Creates every missing folder of the path, from the shortest prefix on (after the share of
// a UNC text or the root of a drive text). Returns true at once when the path exists (as
// any entry), else whether it exists after the walk. The walk stops at the first failure:
// the system's text for a failed creation, or "File with the name "<prefix>" already
// exists." when a file stands where a folder is needed, with every line break turned into
// a blank, is written to *errorText (when given); nothing is written without a failure.
// Folders created before a failure stay.
bool gCreateDirectoryTree(const CStringU& path, CStringU* errorText = nullptr);

// The English text of a system error code (an errno value), whatever the locale; empty for
// a code without one. The codes 126 and 193 keep the fixed texts of the process launcher.
CStringU gGetSystemErrorText(std::uint32_t code);
// The prefix, then "\n" when both it and the error text are non-empty, then the text of
// the calling thread's last error (errno, read first and stored in *code when given).
CStringU gGetLastErrorText(const CStringU& prefix, std::uint32_t* code = nullptr);

// The path as the operating system takes it: the text's bytes without the marker, each '\'
// turned into '/'.
CStringA gGetUnixFileName(const CStringU& path);
// The file a Unix path leads to through its chain of symbolic links, each link's text read
// against the folder of the link that holds it: the path a writer that puts a new file in
// place of the old one must replace, so that a link stays a link and the file it names gets
// the new text. A path that is no link comes back as it is, and so does one whose chain
// cannot be read or does not end within 40 links; a link to a missing file gives the
// missing file's path.
CStringA gFollowLinks(const CStringA& unixPath);

// ---- operations that nothing in the system calls yet ----

// The current working folder; empty on failure. It is the Unix form either way, so the flag
// that asked for the Unix form changes nothing.
CStringU gGetCurrentFolder(bool unixForm);
// The user's documents folder (XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else
// the home folder), created when missing; empty when there is no home folder or it cannot
// be created.
CStringU gGetDocumentsFolder();
// The program's data folder: "Quenby_EDA" in the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share), which is created when missing; empty when that fails.
CStringU gGetAppDataFolder();
// The full path of the running executable (/proc/self/exe), never cut; empty on failure.
CStringU gGetProgramFileName();
// The file of the module this code is linked into, which is the executable.
CStringU gGetModuleFileName();
// gGetFileDirectory of gGetProgramFileName.
CStringU gGetExecutableFolder();
// gFolderExists after giving a path that begins with "..\", "../" or "./" one leading '/'.
bool gFolderExistsRelative(const CStringU& path);
// True when the folder can be listed and holds no entry but "." and "..".
bool gIsFolderEmpty(const CStringU& folder);
// The size in bytes of the entry the path names (links followed); -1 on failure.
std::int64_t gGetFileSize(const CStringU& path);
// The last-write time of the first entry a search for the path (which may hold the
// wildcards '*' and '?' in its name) finds, in 100-nanosecond ticks since 1601-01-01 UTC;
// 0 when nothing is found.
std::uint64_t gGetFileWriteTime(const CStringU& path);
// When the path is a folder, the names (not paths) of its entries except "." and "..";
// else an empty list.
std::vector<CStringU> gListFolder(const CStringU& folder);
// The names of the entries that match the name part of the pattern ('*' any run, '?' one
// character, "*.*" every name; case matters) in its folder part, except "." and "..".
std::vector<CStringU> gListFiles(const CStringU& pattern);

// Depth first from a start folder: first everything below its subfolders (taken in natural
// order ignoring case), then the folder's own entries: files, and folders too when
// includeFolders is set, whose extension is in the set (an empty set takes every
// extension; extensions compare exactly). Full paths are returned. Links to folders are
// followed, but a folder already being searched further up is not entered again, so a link
// cycle ends. A start that is no folder gives an empty list.
std::vector<CStringU> gSearchFiles(const CStringU& start, const std::set<CStringU>& extensions,
                                   bool includeFolders);
// gSearchFiles with the one extension, or with every extension when it is empty or "*".
std::vector<CStringU> gSearchFilesByExtension(const CStringU& start, const CStringU& extension,
                                              bool includeFolders);
// Full paths of every entry at or below the folder whose name equals the name ignoring
// case, depth first in listing order; links to folders followed as gSearchFiles does.
std::vector<CStringU> gFindFilesByName(const CStringU& folder, const CStringU& name);

// A textual check of an absolute path in its Unix-path form: false when "//" occurs after
// the first character or there is no component, or when a component after the first holds
// one of " * ? < > | :.
bool gIsValidPathName(const CStringW& path);
// The Unix form of a path whose last parts need not exist yet: an explicit path (see
// gIsExplicitPath) as it is, any other path as gGetUnixFileName gives it.
CStringA gGetUnixFileNameForNewPath(const CStringU& path);

// The process environment, which on Linux is the Unix environment itself. The value of a
// variable, or the empty text when it is not set.
CStringU gGetUnixEnv(const char* name);
// setenv, unsetenv and putenv: 0 on success, -1 on failure (also for a null argument).
// gPutUnixEnv takes "NAME=VALUE" and copies it; "NAME" alone removes the variable.
int gSetUnixEnv(const char* name, const char* value, int overwrite);
int gUnsetUnixEnv(const char* name);
int gPutUnixEnv(const char* assignment);

// The untranslated text of a file-exception cause (0 none ... 14 end of file); "File
// Exception <cause>" for any other value.
CStringU gFileExceptionCauseText(int cause);
