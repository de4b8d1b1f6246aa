// The cross-probe folder, probe files and response files.
#include "results/ProbeFiles.h"

#include "results/ProbeText.h"
#include "util/DescriptorIo.h"
#include "util/FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

// A slash is added only when the folder lacks one, so "/run/p" and "/run/p/" give the same path;
// an empty folder leaves the bare name, which is relative to the working directory.
std::string gJoin(const CStringU& folder, const std::string& name)
{
    std::string path = folder.GetRaw();
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + name;
}

enum TCreate : int
{
    kCreated = 0, // the file is written
    kTaken = 1,   // the name is in use; try the next number
    kFailed = 2,  // the folder refuses files; give up
};

TCreate gCreateProbeFile(const std::string& path, const std::string& bytes)
{
    // O_EXCL makes the creation itself the claim on the number: of two senders that both found it
    // free, one gets EEXIST here and moves on to the next.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? kTaken : kFailed;
    const bool isWritten = gWriteAllBytes(fd, bytes);
    // close comes first in the condition so that the descriptor is released even after a failed
    // write; an error it reports counts as a failed write too.
    if (close(fd) != 0 || !isWritten)
    {
        unlink(path.c_str());
        return kFailed;
    }
    return kCreated;
}

// True when what lies at the path was left longer ago than the age, or has no usable time.
bool gIsReclaimable(const struct stat& info, std::chrono::seconds age)
{
    const std::time_t written = info.st_mtime;
    // The comparison is strict: with an age of 300, a file written at second 1000 is reclaimable
    // from second 1301. A time in the future is not.
    return written <= 0 || std::time(nullptr) - age.count() > written;
}

} // namespace

bool gMakePrivateProbeFolder(const CStringU& folder)
{
    return gMakePrivateFolder(folder.GetRaw());
}

CStringU gProbeFolder()
{
    return CStringU(gPrivateRuntimeFolder(kProbeFolderName));
}

CStringU gProbeFilePath(const CStringU& folder, std::uint64_t number)
{
    return CStringU(gJoin(folder, "~tprobe" + std::to_string(number) + ".tmp"));
}

CStringU gResponseFilePath(const CStringU& folder, std::uint32_t answer)
{
    return CStringU(gJoin(folder, "QuenbyProbeResponse" + std::to_string(answer)));
}

std::uint64_t gWriteProbeFile(const CStringU& folder, const TProbe& probe, std::chrono::seconds reclaimAge)
{
    // Without this check the probe file would land in the working directory.
    if (folder.IsEmpty())
        return 0;
    const std::string bytes = gProbeFileBytes(probe);
    for (std::uint64_t number = 1; number <= kMaxProbeNumber; ++number)
    {
        const std::string path = gProbeFilePath(folder, number).GetRaw();
        struct stat info
        {
        };
        if (lstat(path.c_str(), &info) == 0)
        {
            // NOTE: a folder is never removed; anything else left too long (a planted link
            // included, which is removed, not followed) gives its number back.
            if (S_ISDIR(info.st_mode) || !gIsReclaimable(info, reclaimAge) || unlink(path.c_str()) != 0)
                continue;
        }
        else if (errno != ENOENT)
            continue;
        const TCreate created = gCreateProbeFile(path, bytes);
        if (created == kCreated)
            return number;
        if (created == kFailed)
            return 0;
    }
    return 0;
}

bool gReadProbeFile(const CStringU& folder, std::uint64_t number, TProbe& probe)
{
    std::string bytes;
    // The bytes are parsed only after a successful read, so a failed read leaves the caller's
    // probe untouched.
    return gReadWholeFile(gProbeFilePath(folder, number).GetRaw(), bytes, 1 << 20, false) ==
               TReadResult::kRead &&
           gParseProbeFileBytes(bytes, probe);
}

bool gDeleteProbeFile(const CStringU& folder, std::uint64_t number)
{
    const std::string path = gProbeFilePath(folder, number).GetRaw();
    if (unlink(path.c_str()) == 0)
        return true;
    // A file already gone is reported at once; any other error blocks the calling thread for the
    // pause before the second try.
    if (errno == ENOENT)
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return unlink(path.c_str()) == 0;
}

bool gTakeResponseFile(const CStringU& folder, std::uint32_t answer, CStringU& firstLine)
{
    const std::string path = gResponseFilePath(folder, answer).GetRaw();
    std::string bytes;
    if (gReadWholeFile(path, bytes, 1 << 16, false) != TReadResult::kRead)
        return false;
    // Deleted only once its bytes are in memory; the result is ignored, so the line is still
    // returned when the deletion fails.
    unlink(path.c_str());
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    // With no line end, find_first_of gives npos and substr keeps everything; "/a/b\r\nc" gives
    // "/a/b".
    const std::string line = bytes.substr(0, bytes.find_first_of("\r\n"));
    firstLine.SetUtf8(line.c_str(), line.size());
    return true;
}
