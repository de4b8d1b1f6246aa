// TTextFile: the buffered text file over a POSIX descriptor or an in-memory CStringU.
//
// One buffer of kBufferSize bytes serves reading and writing. The unbuffered layer reads
// and writes at explicit offsets (pread/pwrite, or the text's bytes in memory), so the
// only position is the one kept here: m_bufferOffset + m_bufferPos, which while nothing is
// buffered is m_bufferOffset alone. Every raw write or length change keeps that position
// meaningful, so a write after a BOM or a Seek never lands inside the BOM.
//
// Text is converted per line: 8-bit kinds read and write bytes (kind 0 through the ANSI
// code page, kinds 1 and 4 as UTF-8), 16-bit kinds read and write units of two bytes in the
// file's byte order. Inside a CStringU a character outside the Basic Multilingual Plane is
// two surrogates, each encoded as its own 3-byte sequence; on disk UTF-8 holds it as one
// 4-byte sequence, so the UTF-8 kinds convert between the two forms at the file's edge.
#include "util/TextFile.h"

#include "platform/CodePage.h"
#include "strings/Format.h"
#include "strings/Utf8Bytes.h"
#include "util/FileSystem.h"
#include "util/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const CStringU kOpenErrorFormat("Can't open file \"%s\": %s");
const CStringU kOpenErrorNoReasonFormat("Can't open file \"%s\".");
const CStringU kWriteErrorFormat("Error writing to file \"%s\": %s");
const CStringU kFolderErrorFormat("Can't create directory \"%s\". %s");
const CStringU kFolderErrorNoReasonFormat("Can't create directory \"%s\".");
const CStringU kSharingViolationText("The file is in use and locked against this access.");

bool gIsValidKind(int kind)
{
    return kind >= kTextAnsi && kind <= kTextUtf16BigEndianBom;
}

bool gIs16BitKind(TeTextFileEncoding kind)
{
    return kind == kTextUtf16 || kind == kTextUtf16BigEndian || kind == kTextUtf16Bom ||
           kind == kTextUtf16BigEndianBom;
}

bool gIsBigEndianKind(TeTextFileEncoding kind)
{
    return kind == kTextUtf16BigEndian || kind == kTextUtf16BigEndianBom;
}

// The BOM a kind writes and recognises; empty for the kinds without one.
std::string_view gBomOf(TeTextFileEncoding kind)
{
    switch (kind)
    {
    case kTextUtf8Bom:
        return "\xEF\xBB\xBF";
    case kTextUtf16Bom:
        return "\xFF\xFE";
    case kTextUtf16BigEndianBom:
        return "\xFE\xFF";
    default:
        return {};
    }
}

// The kind without BOM of the same text form.
TeTextFileEncoding gWithoutBom(TeTextFileEncoding kind)
{
    switch (kind)
    {
    case kTextUtf8Bom:
        return kTextUtf8;
    case kTextUtf16Bom:
        return kTextUtf16;
    case kTextUtf16BigEndianBom:
        return kTextUtf16BigEndian;
    default:
        return kind;
    }
}

bool gHasHighByte(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// UTF-8 from a file into the CStringU form: each well-formed 4-byte sequence becomes its
// two surrogates, 3 bytes each. Every other byte stays as it is.
std::string gSplitSupplementary(std::string_view in)
{
    std::string out;
    out.reserve(in.size() + in.size() / 2);
    for (std::size_t i = 0; i < in.size();)
    {
        const std::string_view rest = in.substr(i);
        if (static_cast<unsigned char>(rest[0]) >= 0xF0 && gUtf8WellFormedLength(rest) == 4)
        {
            char16_t units[2] = {};
            gUtf16EncodeCodePoint(gUtf8CodePoint(rest, 4), units);
            char bytes[6];
            gUtf8EncodeCodePoint(units[0], bytes);
            gUtf8EncodeCodePoint(units[1], bytes + 3);
            out.append(bytes, 6);
            i += 4;
            continue;
        }
        out += in[i++];
    }
    return out;
}

// The surrogate whose 3-byte form CStringU keeps stands at i, or 0.
char32_t gSurrogateAt(std::string_view in, std::size_t i)
{
    if (i + 3 > in.size() || static_cast<unsigned char>(in[i]) != 0xED || !gIsContinuation(in[i + 1]) ||
        !gIsContinuation(in[i + 2]))
        return 0;
    const char32_t unit = gUtf8CodePoint(in.substr(i), 3);
    return gIsSurrogate(unit) ? unit : 0;
}

// The CStringU form into UTF-8 for a file: a high surrogate's 3 bytes directly followed by
// a low surrogate's become one 4-byte sequence. Lone surrogates stay as they are.
std::string gJoinSurrogatePairs(std::string_view in)
{
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();)
    {
        const char32_t high = gSurrogateAt(in, i);
        const char32_t low = gIsHighSurrogate(high) ? gSurrogateAt(in, i + 3) : 0;
        if (gIsLowSurrogate(low))
        {
            char bytes[4];
            out.append(bytes,
                       static_cast<std::size_t>(gUtf8EncodeCodePoint(gJoinSurrogates(high, low), bytes)));
            i += 6;
            continue;
        }
        out += in[i++];
    }
    return out;
}

// Text up to its first zero with line ends translated: binary keeps everything; otherwise
// each CR is dropped and each LF written as LF or CR LF.
template <class Unit>
std::basic_string<Unit> gTranslateLineEnds(const Unit* text, std::size_t count, bool isBinary, bool isCrLf)
{
    std::basic_string<Unit> out;
    out.reserve(count + count / 16);
    for (std::size_t i = 0; i < count && text[i] != 0; ++i)
    {
        const Unit c = text[i];
        if (!isBinary && c == Unit('\r'))
            continue;
        if (!isBinary && c == Unit('\n') && isCrLf)
            out += Unit('\r');
        out += c;
    }
    return out;
}

// Stores file bytes as the in-memory text so that the text's bytes after the marker are
// exactly these bytes.
void gStoreMemoryBytes(CStringU& text, const std::string& bytes)
{
    // NOTE: SetFromRaw stores bytes that begin with 0x80 as they are, and that first byte
    // would then read as the marker; such bytes get a marker of their own in front.
    if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == kUtf8Marker)
        text = CStringU(std::string(1, static_cast<char>(kUtf8Marker)) + bytes);
    else
        text.SetFromRaw(bytes);
}

int gCauseOfError(int error)
{
    switch (error)
    {
    case ENOENT:
        return TFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return TFileException::badPath;
    case EMFILE:
    case ENFILE:
        return TFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return TFileException::accessDenied;
    case EBADF:
        return TFileException::invalidFile;
    case ENOSPC:
    case EDQUOT:
        return TFileException::diskFull;
    case EIO:
        return TFileException::hardIO;
    default:
        return TFileException::genericException;
    }
}

// The flock operation that stands for the open flags' sharing mode; 0 for none.
int gShareLock(unsigned flags)
{
    const bool isWriter = (flags & (TTextFile::modeWrite | TTextFile::modeReadWrite)) != 0;
    switch (flags & 0x70)
    {
    case TTextFile::shareDenyNone:
        return 0;
    case TTextFile::shareDenyWrite:
        // NOTE: readers that deny writers share the file with each other; a writer holds
        // write access itself, which such readers deny, so it takes the file alone.
        return isWriter ? LOCK_EX : LOCK_SH;
    default:
        // shareCompat, shareExclusive, shareDenyRead and the unused values deny others.
        return LOCK_EX;
    }
}

} // namespace

// ---- TFileException ----

CStringU TFileException::GetErrorMessage() const
{
    if (m_cause == sharingViolation)
        return kSharingViolationText;
    if (m_osError != 0)
    {
        const CStringU text = gGetSystemErrorText(static_cast<std::uint32_t>(m_osError));
        if (!text.IsEmpty())
            return text;
    }
    return gFileExceptionCauseText(m_cause);
}

// ---- construction and opening ----

TTextFile::TTextFile() : m_fileName(gGetEmptyPath()) {}

TTextFile::TTextFile(const CStringU& name)
{
    Open(name, modeRead | shareDenyWrite);
}

TTextFile::TTextFile(const CStringU& name, TeTextFileEncoding kind)
{
    m_fileName = name;
    m_openFlags = modeCreate | modeWrite | shareDenyRead;
    if (!CreateParentDirectory())
        return;
    TFileException failure;
    if (!OpenHandle(failure))
    {
        SetOpenError(failure);
        return;
    }
    AllocateBuffer();
    if (!SetEncoding(kind))
    {
        Close();
        return;
    }
    Seek(0, begin);
}

TTextFile::TTextFile(TeTextFileEncoding kind, const CStringU& text, const CStringU& name) : m_memoryText(text)
{
    OpenInMemory(&m_memoryText, kind, name);
}

TTextFile::TTextFile(TeTextFileEncoding kind, CStringU& text, const CStringU& name)
{
    OpenInMemory(&text, kind, name);
}

TTextFile::~TTextFile()
{
    Close();
}

void TTextFile::OpenInMemory(CStringU* text, TeTextFileEncoding kind, const CStringU& name)
{
    m_fileName = name;
    m_openFlags = 0;
    m_isInMemory = true;
    m_text = text;
    AllocateBuffer();
    // The flags hold no write mode, so this detects the kind from the text.
    SetEncoding(gIsValidKind(kind) ? kind : kTextAnsi);
    Seek(0, begin);
}

bool TTextFile::Open(const CStringU& name, unsigned openFlags, TFileException* error)
{
    return OpenWith(name, openFlags, error, false);
}

bool TTextFile::OpenAnsi(const CStringU& name, unsigned openFlags, TFileException* error)
{
    return OpenWith(name, openFlags, error, true);
}

bool TTextFile::OpenWith(const CStringU& name, unsigned openFlags, TFileException* error, bool isAnsi)
{
    Close();
    m_errorText.Empty();
    m_fileName = name;
    m_openFlags = openFlags;
    TFileException failure;
    failure.m_fileName = name;
    if (!CreateParentDirectory())
    {
        failure.m_cause = TFileException::badPath;
        if (error)
            *error = failure;
        return false;
    }
    if (!OpenHandle(failure))
    {
        SetOpenError(failure);
        if (error)
            *error = failure;
        return false;
    }
    AllocateBuffer();
    if (isAnsi)
    {
        if (!SetEncoding(kTextAnsi))
        {
            Close();
            return false;
        }
    }
    else
        m_encoding = DetectEncoding(kTextAnsi);
    Seek(0, begin);
    return true;
}

bool TTextFile::OpenHandle(TFileException& failure)
{
    failure = TFileException();
    failure.m_fileName = m_fileName;
    const auto fail = [&failure](int cause, int osError)
    {
        failure.m_cause = cause;
        failure.m_osError = osError;
        return false;
    };

    const CStringA native = gGetUnixFileName(m_fileName);
    if (native.empty())
        return fail(TFileException::fileNotFound, ENOENT);
    if (native.find('\0') != CStringA::npos)
        return fail(TFileException::badPath, EINVAL);

    int flags = O_CLOEXEC;
    if (m_openFlags & modeReadWrite)
        flags |= O_RDWR;
    else if (m_openFlags & modeWrite)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (m_openFlags & modeCreate)
        flags |= O_CREAT;
    // NOTE: the file is emptied only after its sharing lock is held, so an open that meets
    // a conflicting reader fails without destroying the file.
    int fd;
    do
        fd = ::open(native.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(gCauseOfError(errno), errno);

    struct stat st;
    if (::fstat(fd, &st) != 0)
        st.st_mode = 0;
    if (S_ISDIR(st.st_mode))
    {
        ::close(fd);
        return fail(TFileException::accessDenied, EISDIR);
    }
    // NOTE: only regular files are shared by locks: devices such as /dev/null serve any
    // number of writers at once.
    if (const int lock = gShareLock(m_openFlags); lock != 0 && S_ISREG(st.st_mode))
    {
        int result;
        do
            result = ::flock(fd, lock | LOCK_NB);
        while (result != 0 && errno == EINTR);
        // Other failures (a file system without locks) leave the file unshared but usable.
        if (result != 0 && errno == EWOULDBLOCK)
        {
            ::close(fd);
            return fail(TFileException::sharingViolation, 0);
        }
    }
    if ((m_openFlags & modeCreate) && !(m_openFlags & modeNoTruncate) && S_ISREG(st.st_mode) &&
        ::ftruncate(fd, 0) != 0)
    {
        const int error = errno;
        ::close(fd);
        return fail(gCauseOfError(error), error);
    }
    m_fd = fd;
    return true;
}

bool TTextFile::CreateParentDirectory()
{
    if (!(m_openFlags & modeCreate))
        return true;
    const CStringU folder = gGetFileDirectory(m_fileName);
    if (folder.IsEmpty())
        return true;
    CStringU reason;
    if (gCreateDirectoryTree(folder, &reason))
        return true;
    // This error replaces any earlier one: it is why nothing was opened.
    reason.TrimInPlace();
    m_errorText = reason.IsEmpty() ? gFormat(kFolderErrorNoReasonFormat, gPathForMessage(folder))
                                   : gFormat(kFolderErrorFormat, gPathForMessage(folder), reason);
    return false;
}

void TTextFile::Close()
{
    if (IsOpen())
        FlushBuffer();
    ReleaseBuffers();
    if (m_fd >= 0)
    {
        // A failed close can be the first report of a failed delayed write.
        if (::close(m_fd) != 0 && errno != EINTR)
        {
            m_lastOsError = errno;
            SetWriteError();
        }
        m_fd = -1;
    }
    m_isInMemory = false;
    m_text = nullptr;
    m_memoryText.Empty();
}

bool TTextFile::IsOpen() const
{
    return m_isInMemory || m_fd >= 0;
}

void TTextFile::AllocateBuffer()
{
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(kBufferSize));
}

void TTextFile::ReleaseBuffers()
{
    m_buffer.reset();
    std::string().swap(m_lineBytes);
    std::u16string().swap(m_lineUnits);
    m_bufferFill = 0;
    m_bufferOffset = 0;
    m_bufferPos = 0;
    m_isDirty = false;
}

// ---- errors ----

void TTextFile::SetErrorIfNone(const CStringU& text)
{
    if (m_errorText.IsEmpty())
        m_errorText = text;
}

void TTextFile::SetOpenError(const TFileException& failure)
{
    const CStringU reason = failure.GetErrorMessage();
    SetErrorIfNone(reason.IsEmpty() ? gFormat(kOpenErrorNoReasonFormat, gPathForMessage(m_fileName))
                                    : gFormat(kOpenErrorFormat, gPathForMessage(m_fileName), reason));
}

void TTextFile::SetWriteError()
{
    SetErrorIfNone(gFormat(kWriteErrorFormat, gPathForMessage(m_fileName),
                           gGetSystemErrorText(static_cast<std::uint32_t>(m_lastOsError))));
}

// ---- the unbuffered layer ----

std::uint64_t TTextFile::RawRead(std::int64_t offset, void* buffer, std::uint64_t count)
{
    auto* out = static_cast<unsigned char*>(buffer);
    if (offset < 0)
        return 0;
    if (m_isInMemory)
    {
        const std::int64_t length = m_text->GetByteLength();
        if (offset >= length)
            return 0;
        const std::uint64_t n = std::min<std::uint64_t>(count, static_cast<std::uint64_t>(length - offset));
        std::memcpy(out, m_text->GetUtf8() + offset, n);
        return n;
    }
    std::uint64_t done = 0;
    while (done < count)
    {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, 1u << 30));
        const ssize_t got = ::pread(m_fd, out + done, want, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::uint64_t>(got);
    }
    return done;
}

bool TTextFile::RawWrite(std::int64_t offset, const void* buffer, std::uint64_t count)
{
    const auto* in = static_cast<const unsigned char*>(buffer);
    if (offset < 0)
    {
        m_lastOsError = EINVAL;
        return false;
    }
    if (m_isInMemory)
    {
        std::string bytes = m_text->GetRaw();
        // Positions in memory never pass the end of the text (Seek refuses it).
        const std::size_t at = std::min(static_cast<std::size_t>(offset), bytes.size());
        if (at + count > bytes.size())
            bytes.resize(at + static_cast<std::size_t>(count));
        std::memcpy(bytes.data() + at, in, static_cast<std::size_t>(count));
        gStoreMemoryBytes(*m_text, bytes);
        return true;
    }
    std::uint64_t done = 0;
    while (done < count)
    {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, 1u << 30));
        const ssize_t put = ::pwrite(m_fd, in + done, want, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
        {
            m_lastOsError = put < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<std::uint64_t>(put);
    }
    return true;
}

std::int64_t TTextFile::RawLength() const
{
    if (m_isInMemory)
        return m_text->GetByteLength();
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return 0;
    return static_cast<std::int64_t>(st.st_size);
}

std::int64_t TTextFile::EndOffset() const
{
    // NOTE: a position past the end while nothing is buffered does not lengthen the file.
    return m_bufferFill > 0 ? std::max(RawLength(), m_bufferOffset + m_bufferFill) : RawLength();
}

std::int64_t TTextFile::BomLength() const
{
    return static_cast<std::int64_t>(gBomOf(m_encoding).size());
}

// ---- buffering ----

bool TTextFile::FlushBuffer()
{
    if (m_bufferFill == 0)
        return true;
    bool isWritten = true;
    if (m_isDirty)
    {
        isWritten = RawWrite(m_bufferOffset, m_buffer.get(), static_cast<std::uint64_t>(m_bufferFill));
        if (!isWritten)
            SetWriteError();
        m_isDirty = false;
    }
    // NOTE: after a failed write the buffered bytes are dropped too, so that the object
    // stays consistent; the error text tells the caller the file is incomplete.
    m_bufferOffset += m_bufferPos;
    m_bufferFill = 0;
    m_bufferPos = 0;
    return isWritten;
}

std::uint64_t TTextFile::Read(void* buffer, std::uint64_t count)
{
    if (!IsOpen() || count == 0)
        return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    std::uint64_t delivered =
        std::min<std::uint64_t>(count, static_cast<std::uint64_t>(m_bufferFill - m_bufferPos));
    std::memcpy(out, m_buffer.get() + m_bufferPos, static_cast<std::size_t>(delivered));
    m_bufferPos += static_cast<std::int64_t>(delivered);
    // NOTE: a failed write-back is already in the error text; reading goes on either way.
    if (m_bufferPos == m_bufferFill)
        FlushBuffer();
    if (delivered == count)
        return delivered;

    // All but the last megabyte of a large request goes straight to the destination.
    const std::uint64_t rest = count - delivered;
    if (rest >= static_cast<std::uint64_t>(kBufferSize))
    {
        const std::uint64_t direct = rest - static_cast<std::uint64_t>(kBufferSize);
        const std::uint64_t got = RawRead(m_bufferOffset, out + delivered, direct);
        m_bufferOffset += static_cast<std::int64_t>(got);
        delivered += got;
        if (got < direct)
            return delivered;
    }
    m_bufferFill = static_cast<std::int64_t>(
        RawRead(m_bufferOffset, m_buffer.get(), static_cast<std::uint64_t>(kBufferSize)));
    const std::uint64_t take =
        std::min<std::uint64_t>(count - delivered, static_cast<std::uint64_t>(m_bufferFill));
    std::memcpy(out + delivered, m_buffer.get(), static_cast<std::size_t>(take));
    m_bufferPos = static_cast<std::int64_t>(take);
    delivered += take;
    if (m_bufferFill == 0)
        m_bufferPos = 0;
    return delivered;
}

bool TTextFile::Write(const void* buffer, std::uint64_t count)
{
    if (!IsOpen())
        return false;
    const auto* in = static_cast<const unsigned char*>(buffer);
    const std::uint64_t fits =
        std::min<std::uint64_t>(count, static_cast<std::uint64_t>(kBufferSize - m_bufferPos));
    if (fits > 0)
    {
        std::memcpy(m_buffer.get() + m_bufferPos, in, static_cast<std::size_t>(fits));
        m_isDirty = true;
        m_bufferPos += static_cast<std::int64_t>(fits);
        m_bufferFill = std::max(m_bufferFill, m_bufferPos);
    }
    if (m_bufferPos == kBufferSize && !FlushBuffer())
        return false;
    const std::uint64_t rest = count - fits;
    if (rest == 0)
        return true;
    if (!RawWrite(m_bufferOffset, in + fits, rest))
    {
        SetWriteError();
        return false;
    }
    m_bufferOffset += static_cast<std::int64_t>(rest);
    return true;
}

std::int64_t TTextFile::Seek(std::int64_t offset, TSeekOrigin origin)
{
    if (!IsOpen())
        return -1;
    const std::int64_t bom = BomLength();
    std::int64_t base;
    switch (origin)
    {
    case begin:
        base = bom;
        break;
    case current:
        base = m_bufferOffset + m_bufferPos;
        break;
    case end:
        base = EndOffset();
        break;
    default:
        return -1;
    }
    std::int64_t target;
    if (__builtin_add_overflow(base, offset, &target) || target < bom)
        return -1;
    if (m_bufferFill > 0 && target >= m_bufferOffset && target <= m_bufferOffset + m_bufferFill)
    {
        m_bufferPos = target - m_bufferOffset;
        return target - bom;
    }
    // An in-memory text has no room past its end (a file would hold a gap of zeros there).
    if (m_isInMemory && target > EndOffset())
        return -1;
    FlushBuffer();
    m_bufferOffset = target;
    return target - bom;
}

std::int64_t TTextFile::GetPosition() const
{
    if (!IsOpen())
        return 0;
    return m_bufferOffset + m_bufferPos - BomLength();
}

std::int64_t TTextFile::GetLength() const
{
    if (!IsOpen())
        return 0;
    return std::max<std::int64_t>(0, EndOffset() - BomLength());
}

bool TTextFile::SetLength(std::int64_t length)
{
    if (!IsOpen() || length < 0 || !FlushBuffer())
        return false;
    std::int64_t target;
    if (__builtin_add_overflow(length, BomLength(), &target))
        return false;
    if (m_isInMemory)
    {
        std::string bytes = m_text->GetRaw();
        if (static_cast<std::uint64_t>(target) > bytes.size())
            return false;
        bytes.resize(static_cast<std::size_t>(target));
        gStoreMemoryBytes(*m_text, bytes);
        m_bufferOffset = std::min(m_bufferOffset, target);
    }
    else if (::ftruncate(m_fd, static_cast<off_t>(target)) != 0)
    {
        m_lastOsError = errno;
        SetWriteError();
        return false;
    }
    return SetEncoding(m_encoding);
}

bool TTextFile::LockRange(std::int64_t offset, std::int64_t count)
{
    if (!IsOpen() || offset < 0 || count < 0)
        return false;
    if (m_isInMemory || count == 0)
        return true;
    struct flock lock = {};
    lock.l_type = (m_openFlags & (modeWrite | modeReadWrite)) ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (__builtin_add_overflow(offset, BomLength(), &lock.l_start))
        return false;
    lock.l_len = static_cast<off_t>(count);
    return ::fcntl(m_fd, F_SETLK, &lock) == 0;
}

bool TTextFile::UnlockRange(std::int64_t offset, std::int64_t count)
{
    if (!IsOpen() || offset < 0 || count < 0)
        return false;
    if (m_isInMemory || count == 0)
        return true;
    struct flock lock = {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    if (__builtin_add_overflow(offset, BomLength(), &lock.l_start))
        return false;
    lock.l_len = static_cast<off_t>(count);
    return ::fcntl(m_fd, F_SETLK, &lock) == 0;
}

bool TTextFile::Flush()
{
    if (!IsOpen())
        return false;
    if (!FlushBuffer())
        return false;
    if (m_isInMemory)
        return true;
    // Devices and pipes cannot be synchronised; that is no failure of the written data.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
    {
        m_lastOsError = errno;
        SetWriteError();
        return false;
    }
    return true;
}

// ---- encoding ----

TeTextFileEncoding TTextFile::DetectEncoding(TeTextFileEncoding defaultKind)
{
    // NOTE: a text without a BOM is never taken as a BOM kind, or its first bytes would be
    // skipped as if they were the BOM.
    const TeTextFileEncoding fallback = gIsValidKind(defaultKind) ? gWithoutBom(defaultKind) : kTextAnsi;
    if (!IsOpen())
        return fallback;
    unsigned char b[3] = {};
    const std::uint64_t n = RawRead(0, b, 3);
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return kTextUtf8Bom;
    if (n < 2)
        return fallback;
    switch (b[0])
    {
    case 0xEF:
        return fallback;
    case 0xFF:
        return b[1] == 0xFE ? kTextUtf16Bom : fallback;
    case 0xFE:
        return b[1] == 0xFF ? kTextUtf16BigEndianBom : fallback;
    case 0x00:
        return b[1] != 0 ? kTextUtf16BigEndian : fallback;
    default:
        return b[1] == 0 ? kTextUtf16 : fallback;
    }
}

bool TTextFile::SetEncoding(TeTextFileEncoding kind)
{
    if (!IsOpen() || !gIsValidKind(kind))
        return false;
    m_encoding = kind;
    if (!(m_openFlags & (modeWrite | modeReadWrite)))
    {
        m_encoding = DetectEncoding(kind);
        return true;
    }
    const std::string_view bom = gBomOf(kind);
    if (bom.empty() || EndOffset() - BomLength() >= 1)
        return true;
    if (!RawWrite(0, bom.data(), bom.size()))
    {
        SetWriteError();
        return false;
    }
    // Positions count from the end of the BOM: the next write goes after it, not over it.
    const auto bomLength = static_cast<std::int64_t>(bom.size());
    if (m_bufferFill == 0 && m_bufferOffset < bomLength)
        m_bufferOffset = bomLength;
    return true;
}

// ---- text ----

int TTextFile::NextByte()
{
    if (m_bufferPos < m_bufferFill)
        return m_buffer[static_cast<std::size_t>(m_bufferPos++)];
    unsigned char byte;
    return Read(&byte, 1) == 1 ? byte : -1;
}

bool TTextFile::ReadLine(CStringU& line)
{
    line.Empty();
    if (!IsOpen())
        return false;
    bool isAnyRead = false;
    bool isCut = false;
    if (gIs16BitKind(m_encoding))
    {
        const bool isBigEndian = gIsBigEndianKind(m_encoding);
        m_lineUnits.clear();
        for (;;)
        {
            const int first = NextByte();
            if (first < 0)
                break;
            const int second = NextByte();
            if (second < 0)
                break;
            isAnyRead = true;
            const auto unit =
                static_cast<char16_t>(isBigEndian ? (first << 8) | second : (second << 8) | first);
            if (unit == u'\n')
                break;
            if (unit == u'\r')
                continue;
            isCut = isCut || unit == 0;
            if (!isCut)
                m_lineUnits += unit;
        }
        line.SetFromWide(m_lineUnits.c_str(), m_lineUnits.size());
        return isAnyRead;
    }

    m_lineBytes.clear();
    for (;;)
    {
        const int byte = NextByte();
        if (byte < 0)
            break;
        isAnyRead = true;
        if (byte == '\n')
            break;
        if (byte == '\r')
            continue;
        isCut = isCut || byte == 0;
        if (!isCut)
            m_lineBytes += static_cast<char>(byte);
    }
    if (!gHasHighByte(m_lineBytes))
        line.SetBytes(m_lineBytes.c_str(), m_lineBytes.size());
    else if (m_encoding == kTextAnsi)
        line.SetFromAnsi(m_lineBytes.c_str(), m_lineBytes.size());
    else
        line.SetUtf8(gSplitSupplementary(m_lineBytes));
    return isAnyRead;
}

CStringU TTextFile::ReadAll()
{
    CStringU all;
    CStringU line;
    const CStringU lineEnd("\n");
    while (ReadLine(line))
    {
        all += line;
        all += lineEnd;
    }
    return all;
}

bool TTextFile::WriteEncoded(const std::string& bytes)
{
    if (Write(bytes.data(), bytes.size()))
        return true;
    SetWriteError();
    return false;
}

bool TTextFile::WriteBytes(const char* bytes, std::size_t count)
{
    const std::string text = gTranslateLineEnds(bytes, count, (m_openFlags & typeBinary) != 0, m_isCrLf);
    return WriteEncoded(m_encoding == kTextAnsi ? text : gJoinSurrogatePairs(text));
}

bool TTextFile::WriteUnits(const char16_t* units, std::size_t count)
{
    const std::u16string text = gTranslateLineEnds(units, count, (m_openFlags & typeBinary) != 0, m_isCrLf);
    const bool isBigEndian = gIsBigEndianKind(m_encoding);
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text)
    {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += isBigEndian ? high : low;
        bytes += isBigEndian ? low : high;
    }
    return WriteEncoded(bytes);
}

bool TTextFile::WriteString(const CStringU& text)
{
    if (!IsOpen())
        return false;
    if (gIs16BitKind(m_encoding))
    {
        const CStringW units = text.ToWide();
        return WriteUnits(units.c_str(), units.size());
    }
    if (m_encoding == kTextAnsi)
    {
        const CStringA bytes = text.ToAnsi(gGetAnsiCodePage());
        return WriteBytes(bytes.c_str(), bytes.size());
    }
    return WriteBytes(text.GetUtf8(), static_cast<std::size_t>(text.GetByteLength()));
}

bool TTextFile::WriteString(const char* text)
{
    if (!IsOpen())
        return false;
    if (!text)
        return true;
    const std::size_t length = std::strlen(text);
    if (gIs16BitKind(m_encoding))
    {
        const std::u16string units = gMultiByteToWide(gGetAnsiCodePage(), text, length);
        return WriteUnits(units.c_str(), units.size());
    }
    // NOTE: the bytes are written unconverted, including in the UTF-8 kinds.
    const std::string bytes = gTranslateLineEnds(text, length, (m_openFlags & typeBinary) != 0, m_isCrLf);
    return WriteEncoded(bytes);
}

bool TTextFile::WriteText(const char* bytes, std::uint64_t count)
{
    if (!IsOpen())
        return false;
    if (!bytes || count == 0)
        return true;
    if (gIs16BitKind(m_encoding))
    {
        const std::size_t length = ::strnlen(bytes, static_cast<std::size_t>(count));
        const std::u16string units = gMultiByteToWide(gGetAnsiCodePage(), bytes, length);
        return WriteUnits(units.c_str(), units.size());
    }
    if (Write(bytes, count))
        return true;
    SetWriteError();
    return false;
}

TTextFile& TTextFile::operator<<(const CStringU& text)
{
    WriteString(text);
    return *this;
}

TTextFile& TTextFile::operator<<(int value)
{
    WriteString(gFormat(CStringU("%d"), value));
    return *this;
}

TTextFile& TTextFile::operator<<(unsigned value)
{
    WriteString(gFormat(CStringU("%u"), value));
    return *this;
}

TTextFile& TTextFile::operator<<(std::int64_t value)
{
    WriteString(gFormat(CStringU("%I64d"), value));
    return *this;
}

TTextFile& TTextFile::operator<<(std::uint64_t value)
{
    WriteString(gFormat(CStringU("%I64u"), value));
    return *this;
}

TTextFile& TTextFile::operator<<(double value)
{
    WriteString(gFormat(CStringU("%.12g"), value));
    return *this;
}

// ---- the name ----

CStringU TTextFile::GetFileName() const
{
    return gGetFileName(m_fileName);
}

CStringU TTextFile::GetFileTitle() const
{
    return gGetFileTitle(m_fileName);
}

// ---- path texts ----

CStringA gPathForMessage(const CStringU& path)
{
    return gGetUnixFileName(path);
}

CStringU gGetUnixFileNameU(const CStringU& path)
{
    return CStringU::FromRaw(gGetUnixFileName(path));
}

CStringU gGetFileFolder(const CStringU& path)
{
    return gGetFileDirectory(path);
}
