// The buffered text file TTextFile: every text file the program writes (flattened
// netlists, batch files, probe requests, saved message lists, recovery files) and the
// line-oriented files it reads go through it. It holds a POSIX file descriptor (or, in its
// in-memory form, a CStringU) behind a 1 MB buffer that serves reading and writing, reads
// lines, and stores text in seven encodings with byte-order-mark (BOM) detection and
// writing. Lines are exchanged as CStringU whatever the encoding on disk.
//
// Nothing is thrown to callers: a failure leaves a message in the error text, and the first
// message stays (only a failure to create the file's folder replaces an earlier one).
// Callers test IsOpen and read GetErrorText after the fact.
//
// Positions seen by callers (GetPosition, Seek, GetLength, SetLength, LockRange,
// UnlockRange) count from the end of the BOM of the current encoding.
//
// Line ends: LF and CR LF are both read (every CR is dropped). Text is written with LF by
// default; SetCrLfLineEnds(true) writes CR LF, as batch files need. With typeBinary in the
// open flags, text is written as it is.
//
// File names are taken as given; '\' and '/' both separate folders (a name is turned into
// its Unix form only where the file is opened). Sharing follows the open flags through
// advisory whole-file locks (flock): a reader that denies writers takes a shared lock, any
// other mode but shareDenyNone an exclusive one, and an open that meets a conflicting lock
// fails with a sharing violation.
//
// Costs: ReadLine and WriteString work on the buffer and reach the file about once per
// megabyte; reads and writes of 1 MB or more bypass the buffer except for their last
// megabyte; seeks inside the buffer do no I/O. An in-memory file rewrites its text at each
// buffer flush.
#pragma once

#include "strings/CStringU.h"

#include <cstdint>
#include <memory>
#include <string>

// How the text is stored in the file. Kinds 0, 1 and 4 are the 8-bit kinds; 2, 3, 5 and 6
// the 16-bit kinds; 3 and 6 are big-endian.
enum TeTextFileEncoding : int
{
    kTextAnsi = 0,              // the ANSI code page (Windows-1252), no BOM
    kTextUtf8 = 1,              // UTF-8, no BOM
    kTextUtf16 = 2,             // UTF-16 little-endian, no BOM
    kTextUtf16BigEndian = 3,    // UTF-16 big-endian, no BOM
    kTextUtf8Bom = 4,           // UTF-8 with the BOM EF BB BF
    kTextUtf16Bom = 5,          // UTF-16 little-endian with the BOM FF FE
    kTextUtf16BigEndianBom = 6, // UTF-16 big-endian with the BOM FE FF
};

// Why an open failed: the cause (the numbering gFileExceptionCauseText reads) and the
// system error number behind it.
struct TFileException
{
    enum TCause : int
    {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    int m_cause = none;  // one of TCause
    int m_osError = 0;   // errno of the failed call; 0 when no system call failed
    CStringU m_fileName; // the name as the caller gave it

    // The English reason: the system's text for m_osError, a fixed text for a sharing
    // violation, else the cause's text.
    CStringU GetErrorMessage() const;
};

class TTextFile
{
public:
    // ---- open flags, with the values callers pass as numbers (0x20, 0x1031, 0x3001) ----
    static constexpr unsigned modeRead = 0x0000;
    static constexpr unsigned modeWrite = 0x0001;
    static constexpr unsigned modeReadWrite = 0x0002;
    static constexpr unsigned shareCompat = 0x0000; // as shareExclusive
    static constexpr unsigned shareExclusive = 0x0010;
    static constexpr unsigned shareDenyWrite = 0x0020;
    static constexpr unsigned shareDenyRead = 0x0030;
    static constexpr unsigned shareDenyNone = 0x0040;
    static constexpr unsigned modeNoInherit = 0x0080; // always in effect: descriptors are close-on-exec
    static constexpr unsigned modeCreate = 0x1000;
    static constexpr unsigned modeNoTruncate = 0x2000;
    static constexpr unsigned typeText = 0x4000;
    static constexpr unsigned typeBinary = 0x8000; // write text without line-end translation

    // Origins of Seek.
    enum TSeekOrigin : int
    {
        begin = 0,
        current = 1,
        end = 2,
    };

    // The size of the read/write buffer.
    static constexpr std::int64_t kBufferSize = 1048576;

    // ---- construction and opening ----
    // A closed file: no buffers, encoding kTextAnsi, empty error text, empty name.
    TTextFile();
    // Opens the file for reading (modeRead | shareDenyWrite) and detects its encoding with
    // kTextAnsi as default. On failure the object stays closed with the error text set.
    explicit TTextFile(const CStringU& name);
    // Creates (or empties) the file for writing (modeCreate | modeWrite | shareDenyRead),
    // creating missing folders first, and writes the kind's BOM. On failure the object stays
    // closed with the error text set; when the folder cannot be created no open is tried.
    TTextFile(const CStringU& name, TeTextFileEncoding kind);
    // An in-memory file over a copy of the text. The encoding is detected from the text's
    // BOM with the kind as default. The name is only used in messages.
    TTextFile(TeTextFileEncoding kind, const CStringU& text, const CStringU& name);
    // The same over the caller's string, which the object then reads and changes in place;
    // written text reaches the string at each buffer flush (FlushBuffer, Flush, Seek outside
    // the buffer, Close, destruction). The caller keeps the string alive while it is open.
    TTextFile(TeTextFileEncoding kind, CStringU& text, const CStringU& name);
    // Flushes the buffer and closes the file.
    ~TTextFile();

    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;

    // Closes whatever is open, clears the error text, creates the file's folder when the
    // flags hold modeCreate, opens the file with the flags and detects its encoding (default
    // kTextAnsi; no BOM is written, so a new file is kTextAnsi until SetEncoding). Positions
    // the file at 0. On failure the error text is set, *error (when given) receives the
    // cause, and false is returned.
    bool Open(const CStringU& name, unsigned openFlags, TFileException* error = nullptr);
    // As Open, but the encoding is set to kTextAnsi instead of detected (SetEncoding);
    // closes the file and returns false when that fails.
    bool OpenAnsi(const CStringU& name, unsigned openFlags, TFileException* error = nullptr);
    // Flushes the buffer (a failure sets the error text), frees both buffers and closes the
    // descriptor. An in-memory file lets go of its text. The error text stays.
    void Close();
    // True while a descriptor is open or the file is in memory.
    bool IsOpen() const;

    // ---- errors ----
    // The first error text since the last Open; empty while no error happened.
    const CStringU& GetErrorText() const { return m_errorText; }
    // Stores the text when the error text is empty.
    void SetErrorIfNone(const CStringU& text);

    // ---- line ends ----
    // True: each LF of written text becomes CR LF. False (the default): LF stays LF. Either
    // way CRs of the text are dropped, unless the open flags hold typeBinary. The setting
    // stays through Open and Close.
    void SetCrLfLineEnds(bool crLf) { m_isCrLf = crLf; }
    bool HasCrLfLineEnds() const { return m_isCrLf; }

    // ---- text ----
    // Reads the next line into line (emptied first), without its line end; CRs are
    // dropped wherever they stand, and a zero byte or unit cuts the returned text (the rest
    // of the line is consumed). True when at least one byte (16-bit kinds: one unit) was
    // read, so an empty line gives true; false at the end of the file or when not open.
    bool ReadLine(CStringU& line);
    // Every remaining line, each followed by "\n".
    CStringU ReadAll();
    // Writes the text in the file's encoding up to its first zero character, translating
    // line ends (see SetCrLfLineEnds). False (and the error text set) when a write failed,
    // false when not open.
    bool WriteString(const CStringU& text);
    // 8-bit kinds: the bytes up to the zero byte as they are; 16-bit kinds: the text read in
    // the ANSI code page. Line ends as above.
    bool WriteString(const char* text);
    // 8-bit kinds: the count bytes as they are, without line-end translation; 16-bit kinds:
    // at most count bytes (up to a zero byte) read in the ANSI code page, with line-end
    // translation.
    bool WriteText(const char* bytes, std::uint64_t count);
    // WriteString of the text, or of the number as "%d", "%u", "%I64d", "%I64u" or "%.12g"
    // format it.
    TTextFile& operator<<(const CStringU& text);
    TTextFile& operator<<(int value);
    TTextFile& operator<<(unsigned value);
    TTextFile& operator<<(std::int64_t value);
    TTextFile& operator<<(std::uint64_t value);
    TTextFile& operator<<(double value);

    // ---- buffer and encoding ----
    // Writes a dirty buffer back and empties the buffer. False (and the error text set)
    // when the write failed; the buffered bytes are dropped either way.
    bool FlushBuffer();
    // Files opened for writing: sets the kind and, when the file holds no text yet, writes
    // the kind's BOM (false and the error text set when that fails). Files opened for
    // reading and in-memory files: the kind detected from the file, with this kind as
    // default. False for a closed file or a value outside 0-6.
    bool SetEncoding(TeTextFileEncoding kind);
    // The kind the first bytes of the file announce: EF BB BF kind 4, FF FE kind 5, FE FF
    // kind 6, a zero byte then a non-zero one kind 3, a non-zero byte (other than EF, FF and
    // FE) then a zero one kind 2; anything else the default, where a text without a BOM is
    // never given a BOM kind (a default of 4, 5 or 6 gives 1, 2 or 3). The position is kept.
    TeTextFileEncoding DetectEncoding(TeTextFileEncoding defaultKind);
    TeTextFileEncoding GetEncoding() const { return m_encoding; }

    // ---- the file operations ----
    // Reads up to count bytes; the number delivered (0 at the end, on failure or when not
    // open).
    std::uint64_t Read(void* buffer, std::uint64_t count);
    // Writes count bytes at the position through the buffer. False when a write to the
    // file failed (the error text set) or the file is not open.
    bool Write(const void* buffer, std::uint64_t count);
    // Moves to offset from the origin; the new position, or -1 (position unchanged) when
    // the target lies before the start of the text, after the end of an in-memory text, or
    // the file is not open.
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin);
    // The current position; 0 when not open.
    std::int64_t GetPosition() const;
    // The length of the text (file length with the buffered bytes, less the BOM); 0 when
    // not open.
    std::int64_t GetLength() const;
    // Flushes the buffer, cuts or extends the file to the length (an in-memory text is only
    // cut), and writes the BOM again when no text is left. False on failure.
    bool SetLength(std::int64_t length);
    // Locks or unlocks count bytes from offset against other processes (fcntl record locks;
    // a write lock when the file is open for writing, else a read lock), without waiting.
    // True when done; an in-memory file does nothing and gives true.
    bool LockRange(std::int64_t offset, std::int64_t count);
    bool UnlockRange(std::int64_t offset, std::int64_t count);
    // FlushBuffer, then the written data is forced to the device (fsync).
    bool Flush();

    // ---- the name ----
    // The name part, the title (name without its last extension) and the whole name as the
    // caller gave it.
    CStringU GetFileName() const;
    CStringU GetFileTitle() const;
    CStringU GetFilePath() const { return m_fileName; }
    // Sets the name that messages show; the file itself is not touched.
    void SetFilePath(const CStringU& name) { m_fileName = name; }

private:
    bool OpenWith(const CStringU& name, unsigned openFlags, TFileException* error, bool isAnsi);
    void OpenInMemory(CStringU* text, TeTextFileEncoding kind, const CStringU& name);
    bool OpenHandle(TFileException& failure);
    bool CreateParentDirectory();
    void SetOpenError(const TFileException& failure);
    void SetWriteError();
    void AllocateBuffer();
    void ReleaseBuffers();

    // The unbuffered operations, at explicit offsets from the first byte of the file.
    std::uint64_t RawRead(std::int64_t offset, void* buffer, std::uint64_t count);
    bool RawWrite(std::int64_t offset, const void* buffer, std::uint64_t count);
    std::int64_t RawLength() const;
    // The raw end: the larger of the file's length and the end of the buffered bytes.
    std::int64_t EndOffset() const;
    std::int64_t BomLength() const;
    int NextByte();
    bool WriteEncoded(const std::string& bytes);
    bool WriteUnits(const char16_t* units, std::size_t count);
    bool WriteBytes(const char* bytes, std::size_t count);

    std::string m_lineBytes;                   // line reader's bytes, kept between lines
    std::u16string m_lineUnits;                // line reader's units, kept between lines
    std::unique_ptr<unsigned char[]> m_buffer; // kBufferSize bytes; null while closed
    std::int64_t m_bufferFill = 0;             // valid bytes in m_buffer (0: nothing buffered)
    std::int64_t m_bufferOffset = 0; // file offset of m_buffer[0]; the position while nothing is buffered
    std::int64_t m_bufferPos = 0;    // position inside m_buffer (0 while nothing is buffered)
    bool m_isDirty = false;          // m_buffer holds bytes not yet written
    TeTextFileEncoding m_encoding = kTextAnsi;
    unsigned m_openFlags = 0;   // the flags of the last open
    CStringU m_errorText;       // the first error since the last Open
    CStringU m_fileName;        // as the caller gave it
    bool m_isInMemory = false;  // the "file" is *m_text
    CStringU m_memoryText;      // the in-memory text when the object owns it
    CStringU* m_text = nullptr; // the in-memory text: &m_memoryText or the caller's string
    int m_fd = -1;              // the open descriptor, -1 when none
    int m_lastOsError = 0;      // errno of the last failed write, for the error text
    bool m_isCrLf = false;      // write LF as CR LF
};

// ---- path texts that belong with the text file ----
// The path as messages show it: its Unix form (gGetUnixFileName), UTF-8 without marker.
CStringA gPathForMessage(const CStringU& path);
// The same as a CStringU.
CStringU gGetUnixFileNameU(const CStringU& path);
// The folder part of a path (gGetFileDirectory); separators are kept as they stand.
CStringU gGetFileFolder(const CStringU& path);
