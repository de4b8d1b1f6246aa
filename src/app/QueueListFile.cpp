// Queue list files: the text of a list, its parsing, and the file's atomic replacement.
// Costs: linear in the list's length; a save writes the file once and renames it.
#include "app/QueueListFile.h"

#include "context/RunFiles.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/FileSystem.h"
#include "util/Path.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The longest name part the temporary file takes from its target, so that the temporary
// name stays within the file system's name limit.
constexpr std::size_t kTemporaryNameBytes = 200;

bool gIsBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The file's path and the system's text for the failure, as the run-file checks put them.
CStringU gFileError(const CStringU& path, int code)
{
    CStringU text = gGetSystemErrorText(static_cast<std::uint32_t>(code));
    return path + "\n\n" + (text.IsEmpty() ? CStringU("Unknown error.") : text);
}

bool gWriteAll(int descriptor, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Writes the bytes into a new temporary file beside target and renames it over target;
// errno is kept from the step that failed.
bool gReplaceFile(const std::string& target, const std::string& bytes)
{
    mode_t mode = 0;
    struct stat status;
    if (::stat(target.c_str(), &status) == 0)
    {
        if (S_ISDIR(status.st_mode))
        {
            errno = EISDIR;
            return false;
        }
        // NOTE: a file the user may not write is not replaced behind its back.
        if (::access(target.c_str(), W_OK) != 0)
            return false;
        mode = status.st_mode & 07777;
    }
    else
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const std::filesystem::path targetPath(target);
    std::string temporary = (targetPath.parent_path() / ".").string() +
                            targetPath.filename().string().substr(0, kTemporaryNameBytes) + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return false;
    bool isWritten =
        ::fchmod(descriptor, mode) == 0 && gWriteAll(descriptor, bytes) && ::fsync(descriptor) == 0;
    const int writeError = errno;
    isWritten = ::close(descriptor) == 0 && isWritten;
    if (isWritten && ::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    const int error = isWritten ? errno : writeError;
    ::unlink(temporary.c_str());
    errno = error;
    return false;
}

} // namespace

CStringU gQueueListFileName(const CStringU& chosen)
{
    if (chosen.IsEmpty() || !gGetFileExtension(chosen).IsEmpty())
        return chosen;
    return chosen + "." + kQueueListExtension;
}

CStringU gFormatQueueList(const TQueueList& entries, int& leftOut)
{
    leftOut = 0;
    CStringU text;
    for (const TQueueEntry& entry : entries)
    {
        if (!entry.isReadable)
        {
            ++leftOut;
            continue;
        }
        text += CStringU(entry.path);
        text += "\n";
    }
    return text;
}

std::vector<CStringW> gParseQueueList(const CStringU& text)
{
    std::string bytes = text.GetRaw();
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    std::vector<CStringW> paths;
    std::size_t start = 0;
    while (start < bytes.size())
    {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string_view line(bytes.data() + start, end - start);
        if (!gIsBlankLine(line))
            paths.push_back(CStringU::FromRaw(std::string(line)).ToWide());
        start = end + 1;
    }
    return paths;
}

bool gSaveQueueList(const CStringU& path, const TQueueList& entries, int& leftOut, CStringU& errorText)
{
    const CStringU text = gFormatQueueList(entries, leftOut);
    if (gReplaceFile(gFollowLinks(gGetUnixFileName(path)), text.GetRaw()))
        return true;
    errorText = gFileError(path, errno);
    return false;
}

bool gReadInputFile(const CStringU& path, std::string& bytes, CStringU& errorText)
{
    const TFileToRead file = gOpenFileToRead(gGetUnixFileName(path));
    if (file.state == TOpenToRead::kNotRegular)
    {
        errorText = gFormat(gTranslateU(kTextNotRegularFile), path);
        return false;
    }
    int error = file.error;
    std::string read;
    char buffer[65536];
    while (file.IsOpen() && error == 0)
    {
        const ssize_t got = ::read(file.Descriptor(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = errno;
        if (got <= 0)
            break;
        read.append(buffer, static_cast<std::size_t>(got));
    }
    if (error != 0)
    {
        errorText = gFileError(path, error);
        return false;
    }
    bytes = std::move(read);
    return true;
}

bool gLoadQueueList(const CStringU& path, std::vector<CStringW>& paths, CStringU& errorText)
{
    std::string bytes;
    if (!gReadInputFile(path, bytes, errorText))
        return false;
    paths = gParseQueueList(CStringU::FromRaw(bytes));
    return true;
}
