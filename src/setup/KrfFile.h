// The KRF file library: reads and writes KRF files (setup/KrfFormat.h) segment by segment.
//
// One file is open at a time, for reading or for writing, and one set of transfer calls
// serves both directions: while a file is read, a transfer fills the caller's variable;
// while a file is written, the same call writes it. A caller describes its data once, as a
// sequence of transfers, and runs that sequence to load and to save.
//
// Reading a container whose header has been read: while gKrfLastChild is clear, call
// gKrfReadHeader, look at gKrfKind, gKrfId and gKrfSubId, and either transfer the child (a
// typed transfer, or raw transfers followed by gKrfEndSegment) or step over it
// (gKrfSkipAndEnd); then gKrfEndSegment for the container. The top level is read the same
// way after gKrfOpenRead. Writing: begin a container (gKrfTransferH or gKrfBeginContainer),
// transfer its children, end it with gKrfEndSegment. A typed transfer checks, when reading,
// the header read before it, reports "Format error" when it differs, transfers anyway and
// ends the segment; when writing it begins, fills and ends its segment.
//
// Saving is atomic: gKrfCreate writes into a new temporary file in the target's folder;
// gKrfClose flushes and syncs it, then keeps the previous file under its backup name
// (extension "vdo") and renames the temporary file to the target. A save that fails at any
// point removes the temporary file and leaves the previous file and any backup as they were.
//
// Errors: the first error of a load or save sets gKrfFailed, shows "VDB Internal Error: "
// and its text (gShowMessage: a message box in an interactive run, a line of the run output
// in queue and command-line runs) and sets gVdbAborted; later errors are silent until the next open or
// create. While gKrfFailed is set nothing more is read from or written to the file, gKrfReadHeader gives kind
// 'X', and a file being written is discarded at gKrfClose.
//
// Files are read and written in 4096-byte blocks. Writing keeps one block in memory behind
// the current one, so that ending a segment can patch its size field and the last-child
// bits in memory; only patches further back seek in the file. Reading never goes past the
// end of the file: meeting the end inside a segment is reported as an I/O error.
//
// All state is process-wide and meant for the one thread that runs the setup database.
#pragma once

#include "setup/KrfFormat.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

struct KrfFileRec;

// One kept segment: a segment of another application found in the root container of a
// file that was read, carried over into the file written next from the same record.
struct KrfDirEntryRec
{
    char kind = ' ';                       // kind letter, as gKrfKind
    std::uint16_t id = 0;                  // segment id
    std::uint16_t subId = 0;               // sub-id, 0 when absent
    std::int32_t size = kKrfUnknownSize;   // size from the header, -1 when unknown
    KrfDirEntryRec* nextSibling = nullptr; // next kept child of the same container
    KrfFileRec* owner = nullptr;           // file the entry was read from (owns the entry)
    KrfDirEntryRec* nextEntry = nullptr;   // next entry of owner's entry list
    std::int64_t dataOffset = 0;           // file offset of the segment's first data byte
    std::int64_t dataLength = 0;           // bytes from the first data byte to the segment's end
};

// One KRF file: its name, the dates of its root container and its kept segments. Owns
// every entry of its entry list; freed by gKrfFreeFileRec.
struct KrfFileRec
{
    KrfFileRec() = default;
    KrfFileRec(const KrfFileRec&) = delete;
    KrfFileRec& operator=(const KrfFileRec&) = delete;
    ~KrfFileRec();

    CStringA name;                              // path as 8-bit text (UTF-8), never cut
    std::int64_t creationTime = 0;              // creation time (gKrfFileCreationTime) of the
                                                // file read, or of the file created when 0
    KrfDirEntryRec* entriesFirst = nullptr;     // every kept entry in reading order (nextEntry)
    KrfDirEntryRec* entriesLast = nullptr;      // last of that list
    KrfDirEntryRec* keptRootChildren = nullptr; // first kept child of the root (nextSibling)
    bool backupDone = false;                    // a save of this record has completed: later
                                                // saves replace the file without a new backup
    bool backupMade = false;                    // that save kept the previous file under
                                                // gKrfBackupName (kept segments come from there)
    KrfDateRec created;                         // created date of the root container
    KrfDateRec modified;                        // modified date of the root container
};

// One open segment.
struct KrfStackEntryRec
{
    std::int64_t offsetOrEnd = -1;       // writing: file offset of the kind byte (-1 while no
                                         // segment has ended at this depth inside the open
                                         // container); reading: offset after the data, -1 unknown
    std::uint8_t kindByte = 0;           // the kind byte as written or read
    std::uint8_t headerLength = 0;       // writing: 2, or 4 with a sub-id
    std::uint8_t sizeWidth = 0;          // writing: 0, 1, 2 or 4, plus the flags below
    std::int32_t size = kKrfUnknownSize; // writing: gKrfSize at begin
};

// Flags of KrfStackEntryRec::sizeWidth: the size was known at begin (the data written is
// checked against it), and the size field holds it (a reader can find the segment's end).
inline constexpr std::uint8_t kKrfSizeKnownAtBegin = 0x80;
inline constexpr std::uint8_t kKrfSizeInField = 0x40;
inline constexpr std::uint8_t kKrfSizeWidthBytesMask = 0x07;

// ---- module state ----
extern KrfFileRec* gKrfCurrentFile; // record of the open file; null when none
extern bool gKrfReading;            // the open file is read (false while writing)
extern bool gKrfFailed;             // an error has been reported since the last open or create
extern bool gKrfLastChild;          // the segment just ended was a last child, or the
                                    // container just read has no children
extern char gKrfKind;               // kind letter of the header just read; 'X' none; ' ' after init
extern std::uint16_t gKrfId;        // id of the header just read; 0xFFFF with 'X'
extern std::uint16_t gKrfSubId;     // sub-id of the header just read (0 when absent)
extern std::int32_t gKrfSize;       // data size of the current segment, -1 unknown; a writer
                                    // sets it before gKrfBeginSegment
extern std::int32_t gKrfTextLength; // bytes stored by the last text transfer
extern std::int16_t gKrfDepth;      // open segments, 0 to kKrfMaxDepth
extern std::array<KrfStackEntryRec, kKrfMaxDepth + 1> gKrfStack; // entries 1 to kKrfMaxDepth
extern CStringA gKrfOldFileName; // where the previous version of the file being written
                                 // can be read during this save; empty when nowhere

// The setup database's abort flag: its segment operations do nothing while it is set. The
// library sets it after showing an error; the setup database clears it when a transfer
// opens its file. Defined here so that the library stands without the database.
extern bool gVdbAborted;

// ---- files ----

// The first call resets the library (no file, no error, no current record, kind ' ') and
// returns 0; every later call only returns the number of calls so far.
int gKrfInit();
// Closes any open file and opens the path for reading: reads the header and the root
// container into a new current KrfFileRec (dates, kept segments). Returns 0 when opened, 1
// when the file cannot be opened or read (no message when it cannot be opened), 2 when it
// is not a KRF file (no message; gKrfFailed set). A first segment other than the root
// container also gives 2; the record is then current and the file open until gKrfClose.
int gKrfOpenRead(const CStringA& path);
// A new record for the path: no creation time, no kept segments, no backup yet, no dates.
KrfFileRec* gKrfNewFileRec(const CStringA& path);
// Closes any open file and starts saving the record: makes it current, creates the
// temporary file, writes the header and the root container (created and modified dates,
// kept segments of the record). The modified date is now (gKrfCurrentDate); a created date
// of year 0 becomes the modified date. A failure is reported and leaves gKrfFailed set; the
// record is current either way.
void gKrfCreate(KrfFileRec* record);
// gKrfNewFileRec, then gKrfCreate; the new record is current (gKrfCurrentFile).
void gKrfCreateFile(const CStringA& path);
// Finishes and closes the open file; the record stays (gKrfFreeFileRec frees it). A file
// being written is completed (the last top-level segment marked as the last child, the
// buffers written, flushed and synced) and then put in place, the previous file becoming
// its backup when this record's backup has not been made yet; every failure is reported
// and discards the new file. Returns false when an error has been reported for this file
// (the save failed, or the load did); true otherwise, and when no file was open.
bool gKrfClose();
// gKrfClose, then gKrfFreeFileRec of the record that was current.
void gKrfCloseAndFree();
// Frees the record with every entry of its entry list and clears the pointer; a current
// record is closed first.
void gKrfFreeFileRec(KrfFileRec*& record);
// The backup name of the current file: the system path of the file its name leads to
// (through symbolic links) up to and including its last '.' (when no '/' follows it) and
// "vdo", or that path, '.' and "vdo" without an extension; empty when the extension is "vdo"
// already (any letter case) or no file is current.
CStringA gKrfBackupName();
// Copies a file in 4096-byte blocks; 1 copied, 0 failed (a partial target is removed).
int gKrfCopyFile(const CStringA& source, const CStringA& target);
// The creation time of an open file (its birth time where the file system keeps one, else
// its last change of contents), in nanoseconds since 1970; 0 when it cannot be read.
void gKrfFileCreationTime(std::FILE* stream, std::int64_t& time);
// The local date and time now (or the registered clock's date).
void gKrfCurrentDate(KrfDateRec* date);

// The clock gKrfCurrentDate reads. Registering a clock (null: the local time) returns the
// one registered before, null for the local time; tests fix the dates of the files they write.
using KrfClock = std::function<KrfDateRec()>;
KrfClock gKrfSetClock(KrfClock clock);

// ---- segments ----

// Reading: reads the next header into gKrfKind, gKrfId, gKrfSubId, gKrfSize and opens its
// segment. Gives 'X' and 0xFFFF without reading when gKrfFailed or gKrfLastChild is set.
// A container without children sets gKrfLastChild at once.
void gKrfReadHeader();
// Writing: writes a header with gKrfSize (-1 unknown) and a size field of 0, 1, 2 or 4
// bytes, and opens the segment. N has no size field; I, L and R have none when gKrfSize is
// their one-value size; an H of size 0 is written as an empty container. A size that does
// not fit its field is written as unknown.
void gKrfBeginSegment(char kind, std::uint16_t id, std::uint16_t subId, int sizeWidth);
// gKrfBeginSegment with gKrfSize set to the size and the width gKrfWidthForSize chooses.
void gKrfBeginSegmentSized(char kind, std::uint16_t id, std::uint16_t subId, std::int32_t size);
// Begins an H of unknown size without a size field.
void gKrfBeginContainer(std::uint16_t id, std::uint16_t subId);
// Closes the innermost open segment. Writing: checks the data written against the size
// given at begin, fills in a size that was unknown (an unknown-size T gets its 00 byte), and
// for a container marks its last child or turns it into an empty container. Reading: sets
// gKrfLastChild from the segment's kind byte and reports reading past or short of its end,
// moving to the end.
void gKrfEndSegment();
// Reading: moves to the end of the current segment's data. A segment of unknown size is
// walked: a T to its 00 byte, a container child by child; an unknown-size B cannot be.
void gKrfSkipSegment();
// gKrfSkipSegment, then gKrfEndSegment.
void gKrfSkipAndEnd();
// Reading: the data size of the current segment; when unknown it is measured by a trial
// skip (for a T without its 00 byte) and the position is restored.
std::int32_t gKrfSegmentSize();
// Reading: positions the file at the offset; clears gKrfLastChild.
void gKrfSeek(std::int64_t offset);
// Reading: moves forward by one byte, or by count bytes.
void gKrfSkipByte();
void gKrfSkipBytes(std::int32_t count);

// ---- typed segment transfers ----

// Writing: begins an H with sub-id 1, unknown size and no size field (end it with
// gKrfEndSegment). Reading: checks for an H with the id and sub-id 1; ends nothing.
void gKrfTransferH(std::uint16_t id);
// A B segment of length bytes (size field of 1 byte below 255, 2 below 65535, else 4).
void gKrfTransferB(std::uint16_t id, std::uint16_t subId, std::uint8_t* bytes, std::uint16_t length);
// An I segment with one 16-bit value and sub-id 0 (four bytes).
void gKrfTransferI(std::uint16_t id, std::uint16_t unused, std::int16_t& value);
// An L segment of count 32-bit values.
void gKrfTransferL(std::uint16_t id, std::uint16_t subId, std::int32_t* values, int count);
// An R segment of count reals, sub-id 0.
void gKrfTransferR(std::uint16_t id, std::uint16_t unused, double* values, int count);
// A T segment of the text's length. Reading takes the whole text, of any length, with or
// without a size.
void gKrfTransferT(std::uint16_t id, std::uint16_t subId, CStringA& text);
// As gKrfTransferT for a heap text: writing a null text writes an empty one; reading an
// empty text leaves null, any other replaces the text by a zero-terminated heap copy.
void gKrfTransferTAlloc(std::uint16_t id, std::uint16_t subId, std::unique_ptr<char[]>& text);
// A date in a segment of kind I, size 6, with a 1-byte size field.
void gKrfTransferDateSegment(std::uint16_t id, std::uint16_t subId, KrfDateRec& date);

// ---- raw transfers inside an open segment (big-endian, no header) ----

// count bytes.
void gKrfTransferBytes(void* buffer, std::int32_t count);
void gKrfTransferShort(std::int16_t& value);
void gKrfTransferLong(std::int32_t& value);
void gKrfTransferLongs(std::int32_t* values, int count);
void gKrfTransferReal(double& value);
void gKrfTransferReals(double* values, int count);
// Reading: stores the segment's remaining text, at most maximum bytes cut at a character
// boundary (gKrfTextCutLength), and moves past the text (past its 00 byte when the size is
// unknown); no terminator is stored. Writing: the buffer's bytes, gKrfSize of them when the
// size is known, else those before its first 00 byte, never more than maximum. The number
// of bytes moved is gKrfTextLength.
void gKrfTransferTextBytes(char* buffer, std::int32_t maximum);
// The whole remaining text of the segment (reading), or the text's bytes (writing).
void gKrfTransferChars(CStringA& text);
void gKrfTransferDate(KrfDateRec& date);
// Writing: appends the value's low byte; reading: skips one byte.
void gKrfTransferByte(std::uint8_t value);
// Reading: the next byte (0 once gKrfFailed is set).
std::uint8_t gKrfReadByte();

// ---- kept segments ----

// Reading: records the segment whose header was just read as a new entry of the current
// file's entry list and skips it (the caller ends it).
KrfDirEntryRec* gKrfNewDirEntry();
// gKrfNewDirEntry, and appends the entry to the end of the sibling list that starts at first.
KrfDirEntryRec* gKrfAppendDirEntry(KrfDirEntryRec*& first);
// Writing: the header and the data of the entry, copied from the previous version of the file.
void gKrfWriteDirEntry(const KrfDirEntryRec* entry);
// Writing: the entry's data only, copied from the previous version of the file.
void gKrfCopyDirEntries(const KrfDirEntryRec* entry);
// Writing: gKrfWriteDirEntry for each entry of the sibling list, in order.
void gKrfCopySegmentTree(const KrfDirEntryRec* first);
// Removes the entry from its owner's lists, frees it and clears the pointer.
void gKrfFreeDirList(KrfDirEntryRec*& entry);

// ---- errors ----

// Texts after "VDB Internal Error: ".
inline constexpr const char* kKrfErrorPrefix = "VDB Internal Error: ";
inline constexpr const char* kKrfErrNestedTooDeeply = "Segments nested too deeply";
inline constexpr const char* kKrfErrKindUnrecognized = "Segment kind unrecognized: \"%c\"";
inline constexpr const char* kKrfErrSizeByteCount = "Segment size byte count wrong: %hd";
inline constexpr const char* kKrfErrFormat = "Format error";
inline constexpr const char* kKrfErrReadingOverflow = "Segment reading overflow";
inline constexpr const char* kKrfErrReadingUnderflow = "Segment reading underflow";
inline constexpr const char* kKrfErrWritingOverflow = "Segment writing overflow";
inline constexpr const char* kKrfErrWritingUnderflow = "Segment writing underflow";
inline constexpr const char* kKrfErrTooManyEnds = "Too many endSegments";
inline constexpr const char* kKrfErrSizeError = "Segment size error";
inline constexpr const char* kKrfErrCannotSkip = "Can't skip segment in file";
inline constexpr const char* kKrfErrCannotCopy = "Can't copy from old file %s";
// The I/O error text for the end of the file met while reading.
inline constexpr const char* kKrfErrEndOfFile = "Unexpected end of file";

// Reports an error: the first since the last open or create sets gKrfFailed, shows
// kKrfErrorPrefix and the text, and sets gVdbAborted; any later one does nothing.
void gKrfError(const CStringU& text);
// gKrfError with the system's text for the last I/O failure (kKrfErrEndOfFile for the end
// of the file).
void gKrfIoError();
// gKrfError(kKrfErrFormat).
void gKrfFormatError();
