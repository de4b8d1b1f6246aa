// The file half of the KRF file library: module state, error reports, the buffered reading
// and writing of blocks, opening a file for reading, creating one through a temporary file,
// closing (which puts a saved file in place behind its backup), records and dates. The
// segments and transfers are in KrfSegments.cpp.
//
// Saving never touches the previous file until the new one is complete: the bytes go to a
// temporary file in the same folder, which gKrfClose flushes and syncs; only then is the
// previous file renamed to its backup name and the temporary file renamed to the target.
// A failure on the way removes the temporary file and leaves every other file as it was.
#include "setup/KrfFileState.h"

#include "context/EngineUi.h"
#include "strings/AsciiChars.h"
#include "util/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

KrfFileRec* gKrfCurrentFile = nullptr;
bool gKrfReading = false;
bool gKrfFailed = false;
bool gKrfLastChild = false;
char gKrfKind = ' ';
std::uint16_t gKrfId = 0;
std::uint16_t gKrfSubId = 0;
std::int32_t gKrfSize = kKrfUnknownSize;
std::int32_t gKrfTextLength = 0;
std::int16_t gKrfDepth = 0;
std::array<KrfStackEntryRec, kKrfMaxDepth + 1> gKrfStack;
CStringA gKrfOldFileName;
bool gVdbAborted = false;

TKrfIo gKrfIo;

namespace
{

KrfClock gClock;

// The folder part of a system path, with its trailing '/'; "" for a bare name.
CStringA gSystemFolder(const CStringA& systemPath)
{
    const std::size_t slash = systemPath.rfind('/');
    return slash == CStringA::npos ? CStringA() : systemPath.substr(0, slash + 1);
}

// Creates a new empty file in the folder of the system path, readable and writable as a new
// file would be (the umask applies) or with the mode of the existing file; returns its
// descriptor and path, or -1 with errno set.
int gCreateTempFile(const CStringA& systemPath, CStringA& tempPath)
{
    static std::mt19937 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const CStringA folder = gSystemFolder(systemPath);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // NOTE: a short name of its own, so that a target name near the length limit of a
        // file name still gets a temporary file beside it.
        CStringA candidate = folder + ".krf";
        for (int i = 0; i < 8; ++i)
            candidate += kLetters[random() % (sizeof kLetters - 1)];
        candidate += ".tmp";
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            struct stat old;
            if (::stat(systemPath.c_str(), &old) == 0 && S_ISREG(old.st_mode))
                ::fchmod(fd, old.st_mode & 07777);
            tempPath = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// Syncs the folder of a system path, so that renames in it survive a crash.
void gSyncFolder(const CStringA& systemPath)
{
    const CStringA folder = gSystemFolder(systemPath);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// The system path of the file a save of the named record replaces: the file the name leads
// to through symbolic links, so that a link to a setup file stays a link and its backup is
// made beside the file itself.
CStringA gSaveTarget(const CStringA& name)
{
    return gFollowLinks(gKrfSystemPath(name));
}

void gCloseOldFile()
{
    if (gKrfIo.oldFile)
        std::fclose(gKrfIo.oldFile);
    gKrfIo.oldFile = nullptr;
}

// Writes the rest of a file being saved and puts it in place; false when it failed.
bool gFinishWrite(KrfFileRec& record)
{
    std::FILE* file = gKrfIo.file;
    if (!file)
        return false;
    if (!gKrfFailed)
    {
        const KrfStackEntryRec& top = gKrfStack[1];
        if (top.offsetOrEnd >= 0 && (top.kindByte & kKrfLastChildBit) == 0)
        {
            const std::uint8_t marked = top.kindByte | kKrfLastChildBit;
            gKrfWriteAt(top.offsetOrEnd, &marked, 1);
        }
    }
    if (!gKrfFailed && gKrfIo.base > 0 &&
        std::fwrite(gKrfIo.previous.data(), 1, kKrfBlock, file) != kKrfBlock)
    {
        gKrfSaveErrno();
        gKrfIoError();
    }
    const std::size_t tail = static_cast<std::size_t>(gKrfIo.position);
    if (!gKrfFailed && std::fwrite(gKrfIo.current.data(), 1, tail, file) != tail)
    {
        gKrfSaveErrno();
        gKrfIoError();
    }
    if (std::fflush(file) != 0)
    {
        gKrfSaveErrno();
        gKrfIoError();
    }
    if (!gKrfFailed && ::fsync(::fileno(file)) != 0)
    {
        gKrfSaveErrno();
        gKrfIoError();
    }
    gKrfIo.file = nullptr;
    if (std::fclose(file) != 0)
    {
        gKrfSaveErrno();
        gKrfIoError();
    }
    gCloseOldFile();

    const CStringA target = gSaveTarget(record.name);
    if (gKrfFailed)
    {
        ::unlink(gKrfIo.tempPath.c_str());
        return false;
    }

    bool madeBackup = false;
    const CStringA backup = gKrfBackupNameOf(target);
    if (gKrfIo.backupPlanned)
        madeBackup = std::rename(target.c_str(), backup.c_str()) == 0;
    if (std::rename(gKrfIo.tempPath.c_str(), target.c_str()) != 0)
    {
        gKrfSaveErrno();
        ::unlink(gKrfIo.tempPath.c_str());
        if (madeBackup)
            std::rename(backup.c_str(), target.c_str());
        gKrfIoError();
        return false;
    }
    gSyncFolder(target);
    if (gKrfIo.backupPlanned)
    {
        record.backupDone = true;
        record.backupMade = madeBackup;
    }
    else if (!record.backupDone)
    {
        // There was no previous file to set aside: later saves of this record replace
        // this one without a backup, as saves after a backup do.
        record.backupDone = true;
    }
    return true;
}

// Resets the position state for a new file.
void gResetBuffers()
{
    gKrfIo.position = 0;
    gKrfIo.count = 0;
    gKrfIo.base = 0;
    gKrfIo.bufferValid = false;
    gKrfDepth = 0;
    gKrfStack.fill(KrfStackEntryRec{});
    gKrfSize = kKrfUnknownSize;
    gKrfLastChild = false;
}

} // namespace

// ---- records ----

KrfFileRec::~KrfFileRec()
{
    for (KrfDirEntryRec* entry = entriesFirst; entry;)
    {
        KrfDirEntryRec* next = entry->nextEntry;
        delete entry;
        entry = next;
    }
}

KrfFileRec* gKrfNewFileRec(const CStringA& path)
{
    KrfFileRec* record = new KrfFileRec;
    record->name = path;
    return record;
}

void gKrfFreeFileRec(KrfFileRec*& record)
{
    if (!record)
        return;
    if (record == gKrfCurrentFile)
        gKrfClose();
    delete record;
    record = nullptr;
}

// ---- errors ----

void gKrfError(const CStringU& text)
{
    if (gKrfFailed)
        return;
    gKrfFailed = true;
    gShowMessage(CStringU(kKrfErrorPrefix) + text);
    gVdbAborted = true;
}

void gKrfIoError()
{
    if (gKrfIo.savedError == kKrfEndOfFileError)
        gKrfError(CStringU(kKrfErrEndOfFile));
    else
        gKrfError(gGetSystemErrorText(static_cast<std::uint32_t>(gKrfIo.savedError)));
}

void gKrfFormatError()
{
    gKrfError(CStringU(kKrfErrFormat));
}

void gKrfSaveErrno()
{
    gKrfIo.savedError = errno != 0 ? errno : EIO;
}

// ---- names ----

CStringA gKrfSystemPath(const CStringA& name)
{
    // The name's bytes are the path's bytes (no marker to skip); only the separator differs.
    CStringA path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

CStringA gKrfBackupNameOf(const CStringA& name)
{
    const std::size_t mark = name.find_last_of("./\\");
    if (mark != CStringA::npos && name[mark] == '.')
    {
        if (gAsciiLowerCopy(name.substr(mark + 1)) == "vdo")
            return CStringA();
        return name.substr(0, mark + 1) + "vdo";
    }
    return name + ".vdo";
}

CStringA gKrfBackupName()
{
    return gKrfCurrentFile ? gKrfBackupNameOf(gSaveTarget(gKrfCurrentFile->name)) : CStringA();
}

// ---- reading blocks ----

void gKrfFillBuffer()
{
    gKrfIo.base += gKrfIo.count;
    gKrfIo.position = 0;
    std::size_t got = 0;
    if (!gKrfFailed && gKrfIo.file)
    {
        got = std::fread(gKrfIo.current.data(), 1, kKrfBlock, gKrfIo.file);
        if (got == 0)
        {
            if (std::ferror(gKrfIo.file))
                gKrfSaveErrno();
            else
                gKrfIo.savedError = kKrfEndOfFileError;
            gKrfIoError();
        }
    }
    if (got == 0)
    {
        // NOTE: a failed file reads as zero bytes from here on, so every scan for a 00
        // byte or a last child ends.
        gKrfIo.current.fill(0);
        gKrfIo.count = kKrfBlock;
        gKrfIo.bufferValid = false;
        return;
    }
    gKrfIo.count = static_cast<int>(got);
    gKrfIo.bufferValid = true;
}

void gKrfGetBytes(void* out, std::int64_t count)
{
    auto* to = static_cast<std::uint8_t*>(out);
    while (count > 0)
    {
        if (gKrfIo.position >= gKrfIo.count)
        {
            if (gKrfFailed)
                break;
            if (count >= kKrfBlock && gKrfIo.file)
            {
                // Whole blocks go straight from the stream to the destination.
                const std::size_t direct = static_cast<std::size_t>(count / kKrfBlock * kKrfBlock);
                gKrfIo.base += gKrfIo.count;
                gKrfIo.count = 0;
                gKrfIo.position = 0;
                gKrfIo.bufferValid = false;
                const std::size_t got = std::fread(to, 1, direct, gKrfIo.file);
                gKrfIo.base += static_cast<std::int64_t>(got);
                to += got;
                count -= static_cast<std::int64_t>(got);
                if (got < direct)
                {
                    if (std::ferror(gKrfIo.file))
                        gKrfSaveErrno();
                    else
                        gKrfIo.savedError = kKrfEndOfFileError;
                    gKrfIoError();
                    break;
                }
                continue;
            }
            gKrfFillBuffer();
            if (gKrfFailed)
                break;
        }
        const std::int64_t take = std::min<std::int64_t>(count, gKrfIo.count - gKrfIo.position);
        std::memcpy(to, gKrfIo.current.data() + gKrfIo.position, static_cast<std::size_t>(take));
        gKrfIo.position += static_cast<int>(take);
        to += take;
        count -= take;
    }
    if (count > 0)
        std::memset(to, 0, static_cast<std::size_t>(count));
}

void gKrfSeek(std::int64_t offset)
{
    gKrfLastChild = false;
    if (offset < 0)
    {
        gKrfIo.savedError = EINVAL;
        gKrfIoError();
        return;
    }
    const std::int64_t blockStart = offset / kKrfBlock * kKrfBlock;
    if (blockStart == gKrfIo.base && gKrfIo.bufferValid && offset - blockStart <= gKrfIo.count)
    {
        gKrfIo.position = static_cast<int>(offset - blockStart);
        return;
    }
    gKrfIo.base = blockStart;
    gKrfIo.count = 0;
    gKrfIo.position = 0;
    gKrfIo.bufferValid = false;
    if (!gKrfFailed && gKrfIo.file && std::fseek(gKrfIo.file, static_cast<long>(blockStart), SEEK_SET) != 0)
    {
        gKrfSaveErrno();
        gKrfIoError();
    }
    if (offset == blockStart)
        return; // the next read fills the block
    gKrfFillBuffer();
    if (offset - blockStart > gKrfIo.count)
    {
        // The offset lies past the end of a file cut short.
        gKrfIo.savedError = kKrfEndOfFileError;
        gKrfIoError();
        gKrfIo.current.fill(0);
        gKrfIo.count = kKrfBlock;
        gKrfIo.bufferValid = false;
    }
    gKrfIo.position = static_cast<int>(offset - blockStart);
}

// ---- writing blocks ----

void gKrfFlushBuffer()
{
    if (!gKrfFailed && gKrfIo.base > 0 && gKrfIo.file)
    {
        if (std::fwrite(gKrfIo.previous.data(), 1, kKrfBlock, gKrfIo.file) != kKrfBlock)
        {
            gKrfSaveErrno();
            gKrfIoError();
            return;
        }
    }
    gKrfIo.base += kKrfBlock;
    std::swap(gKrfIo.current, gKrfIo.previous);
    gKrfIo.position = 0;
}

void gKrfPutBytes(const void* bytes, std::int64_t count)
{
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    while (count > 0)
    {
        if (gKrfIo.position >= kKrfBlock)
            gKrfFlushBuffer();
        if (gKrfIo.position >= kKrfBlock)
            return; // the flush failed: the rest is not written
        const std::int64_t take = std::min<std::int64_t>(count, kKrfBlock - gKrfIo.position);
        std::memcpy(gKrfIo.current.data() + gKrfIo.position, from, static_cast<std::size_t>(take));
        gKrfIo.position += static_cast<int>(take);
        from += take;
        count -= take;
    }
}

void gKrfPutByte(std::uint8_t value)
{
    gKrfPutBytes(&value, 1);
}

void gKrfWriteAt(std::int64_t offset, const std::uint8_t* bytes, int count)
{
    // The stream holds [0, streamEnd), the previous buffer [streamEnd, base) once base is
    // above 0, the current buffer [base, base + position).
    const std::int64_t streamEnd = std::max<std::int64_t>(0, gKrfIo.base - kKrfBlock);
    for (int i = 0; i < count;)
    {
        const std::int64_t at = offset + i;
        if (at < streamEnd)
        {
            const int piece = static_cast<int>(std::min<std::int64_t>(count - i, streamEnd - at));
            if (!gKrfFailed && gKrfIo.file)
            {
                const bool ok = std::fseek(gKrfIo.file, static_cast<long>(at), SEEK_SET) == 0 &&
                                std::fwrite(bytes + i, 1, static_cast<std::size_t>(piece), gKrfIo.file) ==
                                    static_cast<std::size_t>(piece) &&
                                std::fseek(gKrfIo.file, static_cast<long>(streamEnd), SEEK_SET) == 0;
                if (!ok)
                {
                    gKrfSaveErrno();
                    gKrfIoError();
                }
            }
            i += piece;
        }
        else if (at < gKrfIo.base)
        {
            const int piece = static_cast<int>(std::min<std::int64_t>(count - i, gKrfIo.base - at));
            std::memcpy(gKrfIo.previous.data() + (at - streamEnd), bytes + i,
                        static_cast<std::size_t>(piece));
            i += piece;
        }
        else
        {
            // Nothing past the bytes written so far is ever patched.
            const int piece =
                static_cast<int>(std::min<std::int64_t>(count - i, gKrfIo.base + gKrfIo.position - at));
            if (piece <= 0)
                return;
            std::memcpy(gKrfIo.current.data() + (at - gKrfIo.base), bytes + i,
                        static_cast<std::size_t>(piece));
            i += piece;
        }
    }
}

void gKrfPatchSize(std::int64_t offset, std::uint32_t value, int widthBytes)
{
    if (widthBytes != 1 && widthBytes != 2 && widthBytes != 4)
        return;
    std::uint8_t field[4];
    gKrfPutBigEndian(value, widthBytes, field);
    gKrfWriteAt(offset, field, widthBytes);
}

// ---- files ----

int gKrfInit()
{
    if (gKrfIo.initCount++ > 0)
        return gKrfIo.initCount;
    gKrfIo.file = nullptr;
    gKrfIo.oldFile = nullptr;
    gKrfFailed = false;
    gKrfIo.savedError = 0;
    gKrfCurrentFile = nullptr;
    gKrfKind = ' ';
    return 0;
}

int gKrfOpenRead(const CStringA& path)
{
    gKrfClose();
    gCloseOldFile();
    gKrfFailed = false;
    gKrfReading = true;
    gResetBuffers();

    const CStringA systemPath = gKrfSystemPath(path);
    std::FILE* file = path.empty() ? nullptr : std::fopen(systemPath.c_str(), "rb");
    if (!file)
    {
        gKrfIo.savedError = path.empty() ? ENOENT : errno;
        gKrfFailed = true;
        return 1;
    }
    const std::size_t got = std::fread(gKrfIo.current.data(), 1, kKrfBlock, file);
    if (std::ferror(file))
    {
        gKrfSaveErrno();
        gKrfIoError();
        std::fclose(file);
        return 1;
    }
    if (got < kKrfMagic.size() || std::memcmp(gKrfIo.current.data(), kKrfMagic.data(), kKrfMagic.size()) != 0)
    {
        std::fclose(file);
        gKrfFailed = true;
        return 2;
    }
    gKrfIo.file = file;
    gKrfIo.count = static_cast<int>(got);
    gKrfIo.position = static_cast<int>(kKrfMagic.size());
    gKrfIo.bufferValid = true;

    KrfFileRec* record = gKrfNewFileRec(path);
    gKrfFileCreationTime(file, record->creationTime);
    gKrfCurrentFile = record;

    // The header's text is not checked: it ends at its first 00 byte, after which come
    // two more bytes (01 00) and the root container.
    while (!gKrfFailed && gKrfReadByte() != 0)
    {
    }
    gKrfSkipByte();
    gKrfSkipByte();
    gKrfLastChild = false;
    record->keptRootChildren = nullptr;
    gKrfReadHeader();
    if (gKrfKind != 'H' || gKrfId != 0 || gKrfSubId != 0)
    {
        gKrfFailed = true;
        return 2;
    }

    while (!gKrfLastChild)
    {
        gKrfReadHeader();
        if (gKrfKind == 'X')
            break;
        const int key = gKrfId * 10 + gKrfSubId;
        if (key == 10)
            gKrfTransferDate(record->created);
        else if (key == 20)
            gKrfTransferDate(record->modified);
        else
            gKrfAppendDirEntry(record->keptRootChildren);
        gKrfEndSegment();
    }
    gKrfEndSegment();
    return 0;
}

void gKrfCreate(KrfFileRec* record)
{
    gKrfClose();
    gCloseOldFile();
    gKrfCurrentFile = record;
    gKrfIo.copyFailed = false;
    gKrfFailed = false;
    gKrfReading = false;
    gKrfIo.backupPlanned = false;
    gKrfIo.tempPath.clear();
    gKrfOldFileName.clear();
    gResetBuffers();
    if (!record)
    {
        gKrfIo.savedError = EINVAL;
        gKrfIoError();
        return;
    }

    // Where the previous version stays readable during this save (kept segments are copied
    // from it), and whether this save sets it aside under the backup name.
    const CStringA target = gSaveTarget(record->name);
    const CStringA backupName = gKrfBackupNameOf(target);
    if (!record->backupDone)
    {
        if (!backupName.empty() && gEntryKind(target) == TEntryKind::kRegular)
        {
            gKrfIo.backupPlanned = true;
            gKrfOldFileName = record->name;
        }
    }
    else if (record->backupMade)
    {
        gKrfOldFileName = backupName;
    }

    const int fd = record->name.empty() ? -1 : gCreateTempFile(target, gKrfIo.tempPath);
    if (fd < 0)
    {
        gKrfIo.savedError = record->name.empty() ? ENOENT : errno;
        gKrfIoError();
        return;
    }
    gKrfIo.file = ::fdopen(fd, "wb");
    if (!gKrfIo.file)
    {
        gKrfSaveErrno();
        ::close(fd);
        ::unlink(gKrfIo.tempPath.c_str());
        gKrfIoError();
        return;
    }
    if (record->creationTime == 0)
        gKrfFileCreationTime(gKrfIo.file, record->creationTime);

    const CStringA header = gKrfHeaderText();
    gKrfIo.count = kKrfBlock;
    gKrfPutBytes(header.data(), static_cast<std::int64_t>(header.size()));
    gKrfPutBytes(kKrfHeaderTail.data(), kKrfHeaderTail.size());

    gKrfCurrentDate(&record->modified);
    if (record->created.year == 0)
        record->created = record->modified;

    gKrfSize = kKrfUnknownSize;
    gKrfBeginSegment('H', 0, 0, 0);
    gKrfSize = static_cast<std::int32_t>(kKrfDateBytes);
    gKrfBeginSegment('B', 1, 0, 1);
    gKrfTransferDate(record->created);
    gKrfEndSegment();
    gKrfSize = static_cast<std::int32_t>(kKrfDateBytes);
    gKrfBeginSegment('B', 2, 0, 1);
    gKrfTransferDate(record->modified);
    gKrfEndSegment();
    gKrfCopySegmentTree(record->keptRootChildren);
    gKrfEndSegment();
}

void gKrfCreateFile(const CStringA& path)
{
    gKrfCreate(gKrfNewFileRec(path));
}

bool gKrfClose()
{
    KrfFileRec* record = gKrfCurrentFile;
    if (!record)
    {
        gCloseOldFile();
        return true;
    }
    gKrfCurrentFile = nullptr;
    if (gKrfReading)
    {
        if (gKrfIo.file)
            std::fclose(gKrfIo.file);
        gKrfIo.file = nullptr;
    }
    else
    {
        gFinishWrite(*record);
    }
    gCloseOldFile();
    return !gKrfFailed;
}

void gKrfCloseAndFree()
{
    KrfFileRec* record = gKrfCurrentFile;
    gKrfClose();
    gKrfFreeFileRec(record);
}

int gKrfCopyFile(const CStringA& source, const CStringA& target)
{
    const CStringA from = gKrfSystemPath(source);
    const CStringA to = gKrfSystemPath(target);
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in)
        return 0;
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (!out)
    {
        std::fclose(in);
        return 0;
    }
    std::array<char, kKrfBlock> block;
    bool ok = true;
    for (;;)
    {
        const std::size_t got = std::fread(block.data(), 1, block.size(), in);
        if (got > 0 && std::fwrite(block.data(), 1, got, out) != got)
            ok = false;
        if (!ok || got < block.size())
            break;
    }
    ok = ok && !std::ferror(in);
    std::fclose(in);
    ok = std::fclose(out) == 0 && ok;
    if (!ok)
        std::remove(to.c_str());
    return ok ? 1 : 0;
}

void gKrfFileCreationTime(std::FILE* stream, std::int64_t& time)
{
    time = 0;
    if (!stream)
        return;
    struct statx info;
    if (::statx(::fileno(stream), "", AT_EMPTY_PATH, STATX_BTIME | STATX_MTIME, &info) != 0)
        return;
    // NOTE: not every file system keeps a birth time; the last change of contents then
    // tells a replaced file from the one that was read just as well.
    const struct statx_timestamp& stamp = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
    time = static_cast<std::int64_t>(stamp.tv_sec) * 1000000000 + stamp.tv_nsec;
}

// ---- dates ----

KrfClock gKrfSetClock(KrfClock clock)
{
    KrfClock previous = std::move(gClock);
    gClock = std::move(clock);
    return previous;
}

void gKrfCurrentDate(KrfDateRec* date)
{
    if (gClock)
    {
        *date = gClock();
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    date->year = local.tm_year + 1900;
    date->month = local.tm_mon + 1;
    date->day = local.tm_mday;
    date->hour = local.tm_hour;
    date->minute = local.tm_min;
    date->second = local.tm_sec;
}
