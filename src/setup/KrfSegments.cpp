// The segment half of the KRF file library: segment headers with their back-patched sizes
// and last-child bits, ending and skipping segments, the typed and raw transfers that serve
// reading and writing alike, and the kept segments copied from a file's previous version.
// The buffered bytes underneath are KrfFile.cpp's (KrfFileState.h).
//
// Every operation costs its bytes: headers a few, skipping a segment of known size one
// seek, skipping one of unknown size a walk over its bytes or children.
#include "setup/KrfFileState.h"

#include "strings/AsciiChars.h"
#include "strings/Format.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace
{

// The data size of I, L and R segments that hold one value; 0 for other kinds.
std::int32_t gOneValueSize(std::uint8_t code)
{
    switch (code)
    {
    case kKrfKindShort:
        return 2;
    case kKrfKindLong:
        return 4;
    case kKrfKindReal:
        return 8;
    default:
        return 0;
    }
}

// The kind code of an upper-case letter; -1 for an unknown letter.
int gKindCode(char letter)
{
    switch (letter)
    {
    case 'N':
        return kKrfKindNone;
    case 'B':
        return kKrfKindBytes;
    case 'T':
        return kKrfKindText;
    case 'H':
        return kKrfKindContainer;
    case 'I':
        return kKrfKindShort;
    case 'L':
        return kKrfKindLong;
    case 'R':
        return kKrfKindReal;
    default:
        return -1;
    }
}

// A size of count items of itemBytes each, or -1 (reported as a size error) when it does
// not fit a segment.
std::int32_t gItemsSize(int count, int itemBytes)
{
    const std::int64_t size = static_cast<std::int64_t>(std::max(count, 0)) * itemBytes;
    if (size > std::numeric_limits<std::int32_t>::max())
    {
        gKrfError(CStringU(kKrfErrSizeError));
        return 0;
    }
    return static_cast<std::int32_t>(size);
}

// Reading: checks the header just read; any difference is a format error. A negative size
// is not checked.
void gCheckHeader(char kind, std::uint16_t id, std::uint16_t subId, std::int32_t size)
{
    if (gKrfKind != kind || gKrfId != id || gKrfSubId != subId || (size >= 0 && gKrfSize != size))
        gKrfFormatError();
}

// Reading: the rest of the current segment's text: up to the segment's end when its size is
// known, else up to and past its 00 byte.
CStringA gReadRemainingText()
{
    CStringA text;
    if (gKrfDepth <= 0)
        return text;
    const std::int64_t end = gKrfStack[gKrfDepth].offsetOrEnd;
    if (end >= 0)
    {
        // NOTE: grown block by block, so that a size field larger than the file costs no
        // more memory than the file holds.
        std::int64_t left = end - gKrfPosition();
        char block[kKrfBlock];
        while (left > 0 && !gKrfFailed)
        {
            const std::int64_t piece = std::min<std::int64_t>(left, kKrfBlock);
            gKrfGetBytes(block, piece);
            if (gKrfFailed)
                break;
            text.append(block, static_cast<std::size_t>(piece));
            left -= piece;
        }
        return text;
    }
    for (;;)
    {
        const std::uint8_t byte = gKrfReadByte();
        if (byte == 0 || gKrfFailed)
            break;
        text += static_cast<char>(byte);
    }
    return text;
}

// Writing: true when a reader will find the current segment's end by its size field, so
// its text may hold 00 bytes.
bool gCurrentSizeInField()
{
    return gKrfDepth > 0 && (gKrfStack[gKrfDepth].sizeWidth & kKrfSizeInField) != 0;
}

// Writing: the text's bytes, up to its first 00 byte when the segment ends at one.
void gWriteText(const char* bytes, std::size_t length)
{
    if (!gCurrentSizeInField())
        length = ::strnlen(bytes, length);
    gKrfPutBytes(bytes, static_cast<std::int64_t>(length));
    gKrfTextLength =
        static_cast<std::int32_t>(std::min<std::size_t>(length, std::numeric_limits<std::int32_t>::max()));
}

// The size a kept entry is written with: its header's size, or, when that was unknown, the
// bytes it took in the file it was read from (without the 00 byte of a text).
std::int32_t gEntryCopySize(const KrfDirEntryRec& entry)
{
    if (entry.size >= 0)
        return entry.size;
    std::int64_t length = entry.dataLength;
    if (entry.kind == 'T' && length > 0)
        --length;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(length, 0, std::numeric_limits<std::int32_t>::max()));
}

// Writing: copies size bytes of an entry's data from the previous version of the file.
void gCopyEntryData(const KrfDirEntryRec& entry, std::int32_t size)
{
    if (gKrfIo.copyFailed)
        return;
    KrfFileRec* record = gKrfCurrentFile;
    if (!gKrfIo.oldFile && record && entry.owner == record && !gKrfOldFileName.empty())
    {
        const CStringA oldPath = gKrfSystemPath(gKrfOldFileName);
        gKrfIo.oldFile = std::fopen(oldPath.c_str(), "rb");
        std::int64_t time = 0;
        if (!gKrfIo.oldFile)
        {
            gKrfSaveErrno();
            gKrfIoError();
        }
        else
        {
            gKrfFileCreationTime(gKrfIo.oldFile, time);
        }
        if (!gKrfIo.oldFile || time != record->creationTime)
        {
            // Not the file the entries were read from.
            if (gKrfIo.oldFile)
                std::fclose(gKrfIo.oldFile);
            gKrfIo.oldFile = nullptr;
            record->backupMade = false;
        }
    }
    if (!gKrfIo.oldFile)
    {
        const CStringA owner = entry.owner ? entry.owner->name : CStringA();
        gKrfError(gFormat(CStringU(kKrfErrCannotCopy), owner));
        gKrfIo.copyFailed = true;
        return;
    }
    if (std::fseek(gKrfIo.oldFile, static_cast<long>(entry.dataOffset), SEEK_SET) != 0)
    {
        gKrfSaveErrno();
        gKrfIoError();
        return;
    }
    char block[kKrfBlock];
    for (std::int64_t left = size; left > 0 && !gKrfFailed;)
    {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::int64_t>(left, kKrfBlock));
        if (std::fread(block, 1, piece, gKrfIo.oldFile) != piece)
        {
            if (std::ferror(gKrfIo.oldFile))
                gKrfSaveErrno();
            else
                gKrfIo.savedError = kKrfEndOfFileError;
            gKrfIoError();
            return;
        }
        gKrfTransferBytes(block, static_cast<std::int32_t>(piece));
        left -= static_cast<std::int64_t>(piece);
    }
}

// Reading: the end of the current segment's data by a walk when its size is unknown.
void gWalkUnknownSegment(const KrfStackEntryRec& entry)
{
    const std::uint8_t code = entry.kindByte & kKrfKindCodeMask;
    if (code == kKrfKindText)
    {
        while (gKrfReadByte() != 0 && !gKrfFailed)
        {
        }
    }
    else if (code == kKrfKindContainer)
    {
        while (!gKrfLastChild)
        {
            gKrfReadHeader();
            if (gKrfKind == 'X')
                break;
            gKrfSkipSegment();
            gKrfEndSegment();
        }
    }
    else if (code != kKrfKindEmptyContainer)
    {
        gKrfError(CStringU(kKrfErrCannotSkip));
    }
}

// Writing, end of a segment: stores its data length in the size field, or, when the field
// cannot hold it, makes the segment's end findable otherwise (a text's 00 byte, a
// container's last child) or reports that it cannot be.
void gStoreLength(KrfStackEntryRec& entry, std::int64_t length)
{
    const int width = entry.sizeWidth & kKrfSizeWidthBytesMask;
    const std::uint8_t code = entry.kindByte & kKrfKindCodeMask;
    const std::int64_t field = entry.offsetOrEnd + entry.headerLength;
    const bool inField = (entry.sizeWidth & kKrfSizeInField) != 0;
    if (width > 0 && gKrfSizeFits(length, width))
    {
        if (!inField || length != entry.size)
            gKrfPatchSize(field, static_cast<std::uint32_t>(length), width);
        return;
    }
    if (width > 0 && inField)
        gKrfPatchSize(field, gKrfAllOnes(width), width);
    switch (code)
    {
    case kKrfKindText:
        gKrfPutByte(0);
        break;
    case kKrfKindContainer:
    case kKrfKindEmptyContainer:
        break; // its last child ends it
    case kKrfKindNone:
    case kKrfKindShort:
    case kKrfKindLong:
    case kKrfKindReal:
        // Without a size field these hold their one value; with one, a length the field
        // cannot hold would be read back as one value.
        if (width > 0)
            gKrfError(CStringU(kKrfErrSizeError));
        break;
    default:
        gKrfError(CStringU(kKrfErrSizeError));
        break;
    }
}

void gEndWrittenSegment()
{
    KrfStackEntryRec& entry = gKrfStack[gKrfDepth];
    const int width = entry.sizeWidth & kKrfSizeWidthBytesMask;
    const std::int64_t length = gKrfPosition() - entry.offsetOrEnd - entry.headerLength - width;

    if ((entry.kindByte & kKrfKindCodeMask) == kKrfKindContainer)
    {
        if (length == 0)
        {
            entry.kindByte =
                static_cast<std::uint8_t>((entry.kindByte & ~kKrfKindCodeMask) | kKrfKindEmptyContainer);
            gKrfWriteAt(entry.offsetOrEnd, &entry.kindByte, 1);
        }
        else if (gKrfDepth < kKrfMaxDepth)
        {
            // NOTE: only a child ended inside this container is marked; a container whose
            // data was copied as bytes carries its own last-child bit.
            KrfStackEntryRec& child = gKrfStack[gKrfDepth + 1];
            if (child.offsetOrEnd >= 0 && (child.kindByte & kKrfLastChildBit) == 0)
            {
                child.kindByte |= kKrfLastChildBit;
                gKrfWriteAt(child.offsetOrEnd, &child.kindByte, 1);
            }
        }
    }
    if ((entry.sizeWidth & kKrfSizeKnownAtBegin) && length != entry.size)
        gKrfError(CStringU(length > entry.size ? kKrfErrWritingOverflow : kKrfErrWritingUnderflow));
    gStoreLength(entry, length);
    --gKrfDepth;
}

void gEndReadSegment()
{
    const KrfStackEntryRec& entry = gKrfStack[gKrfDepth];
    if (entry.offsetOrEnd >= 0 && gKrfPosition() != entry.offsetOrEnd)
    {
        gKrfError(
            CStringU(gKrfPosition() > entry.offsetOrEnd ? kKrfErrReadingOverflow : kKrfErrReadingUnderflow));
        gKrfSeek(entry.offsetOrEnd);
    }
    gKrfLastChild = (entry.kindByte & kKrfLastChildBit) != 0;
    --gKrfDepth;
}

void gSetNoHeader()
{
    gKrfKind = 'X';
    gKrfId = 0xFFFF;
}

} // namespace

// ---- headers and segments ----

void gKrfReadHeader()
{
    if (gKrfFailed)
    {
        gKrfLastChild = true;
        gSetNoHeader();
        return;
    }
    if (gKrfLastChild)
    {
        gSetNoHeader();
        return;
    }
    if (gKrfDepth >= kKrfMaxDepth)
    {
        gKrfError(CStringU(kKrfErrNestedTooDeeply));
        gKrfLastChild = true;
        gSetNoHeader();
        return;
    }

    std::uint8_t head[2];
    gKrfGetBytes(head, 2);
    const std::uint8_t kindByte = head[0];
    std::uint16_t subId = 0;
    if (kindByte & kKrfSubIdBit)
    {
        std::uint8_t field[2];
        gKrfGetBytes(field, 2);
        subId = static_cast<std::uint16_t>(gKrfGetBigEndian(field, 2));
    }
    const int width = gKrfSizeFieldBytes(kindByte);
    std::int32_t size = kKrfUnknownSize;
    if (width > 0)
    {
        std::uint8_t field[4];
        gKrfGetBytes(field, width);
        const std::uint32_t value = gKrfGetBigEndian(field, width);
        if (value == gKrfAllOnes(width))
            size = kKrfUnknownSize;
        else if (value > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
            gKrfFormatError(); // no file of this format is that large
        else
            size = static_cast<std::int32_t>(value);
    }
    if (gKrfFailed)
    {
        // The header was cut short.
        gKrfLastChild = true;
        gSetNoHeader();
        return;
    }

    ++gKrfDepth;
    KrfStackEntryRec& entry = gKrfStack[gKrfDepth];
    entry = KrfStackEntryRec{};
    entry.kindByte = kindByte;

    const std::uint8_t code = kindByte & kKrfKindCodeMask;
    char kind = gKrfKindLetter(code);
    switch (code)
    {
    case kKrfKindNone:
        if (size < 0)
            size = 0;
        break;
    case kKrfKindContainer:
        if (size == 0)
            gKrfLastChild = true;
        break;
    case kKrfKindEmptyContainer:
        gKrfLastChild = true;
        break;
    case kKrfKindShort:
    case kKrfKindLong:
    case kKrfKindReal:
        if (size < 0)
            size = gOneValueSize(code);
        break;
    case kKrfKindBytes:
    case kKrfKindText:
        break;
    default:
        gKrfFormatError();
        kind = 'B';
        break;
    }
    gKrfKind = kind;
    gKrfId = head[1];
    gKrfSubId = subId;
    gKrfSize = size;
    entry.offsetOrEnd = size >= 0 ? gKrfPosition() + size : -1;
}

void gKrfBeginSegment(char kind, std::uint16_t id, std::uint16_t subId, int sizeWidth)
{
    if (gKrfDepth >= kKrfMaxDepth)
    {
        gKrfError(CStringU(kKrfErrNestedTooDeeply));
        return;
    }
    ++gKrfDepth;
    KrfStackEntryRec& entry = gKrfStack[gKrfDepth];
    entry = KrfStackEntryRec{};
    entry.offsetOrEnd = gKrfPosition();
    if (gKrfDepth < kKrfMaxDepth)
        gKrfStack[gKrfDepth + 1].offsetOrEnd = -1; // no child has ended inside it yet

    const char letter = gAsciiToUpper(kind);
    int code = gKindCode(letter);
    if (code < 0)
    {
        gKrfError(gFormat(CStringU(kKrfErrKindUnrecognized), letter));
        code = kKrfKindBytes;
    }
    if (code == kKrfKindNone)
    {
        gKrfSize = 0;
        sizeWidth = 0;
    }
    else if (code == kKrfKindContainer && gKrfSize == 0)
    {
        code = kKrfKindEmptyContainer;
    }
    else if (const std::int32_t one = gOneValueSize(static_cast<std::uint8_t>(code)); one > 0)
    {
        if (sizeWidth == 0)
            gKrfSize = one;
        else if (gKrfSize == one)
            sizeWidth = 0;
    }
    int widthCode = gKrfSizeWidthCode(sizeWidth);
    if (widthCode < 0)
    {
        gKrfError(gFormat(CStringU(kKrfErrSizeByteCount), static_cast<short>(sizeWidth)));
        sizeWidth = 0;
        widthCode = 0;
    }

    std::uint8_t header[4];
    int headerLength = 0;
    const std::uint8_t kindByte =
        static_cast<std::uint8_t>(code | widthCode | (subId != 0 ? kKrfSubIdBit : 0));
    header[headerLength++] = kindByte;
    header[headerLength++] = static_cast<std::uint8_t>(id);
    if (subId != 0)
    {
        gKrfPutBigEndian(subId, 2, header + headerLength);
        headerLength += 2;
    }
    gKrfPutBytes(header, headerLength);

    // NOTE: a known size that its field cannot hold is written as unknown, so that a reader
    // never takes a cut size for the segment's length.
    const bool inField = gKrfSizeFits(gKrfSize, sizeWidth);
    if (sizeWidth > 0)
    {
        std::uint8_t field[4];
        gKrfPutBigEndian(inField ? static_cast<std::uint32_t>(gKrfSize) : gKrfAllOnes(sizeWidth), sizeWidth,
                         field);
        gKrfPutBytes(field, sizeWidth);
    }

    entry.kindByte = kindByte;
    entry.headerLength = static_cast<std::uint8_t>(headerLength);
    entry.size = gKrfSize;
    entry.sizeWidth = static_cast<std::uint8_t>(sizeWidth | (gKrfSize >= 0 ? kKrfSizeKnownAtBegin : 0) |
                                                (inField ? kKrfSizeInField : 0));
    gKrfLastChild = false;
}

void gKrfBeginSegmentSized(char kind, std::uint16_t id, std::uint16_t subId, std::int32_t size)
{
    gKrfSize = size;
    gKrfBeginSegment(kind, id, subId, gKrfWidthForSize(size));
}

void gKrfBeginContainer(std::uint16_t id, std::uint16_t subId)
{
    gKrfSize = kKrfUnknownSize;
    gKrfBeginSegment('H', id, subId, 0);
}

void gKrfEndSegment()
{
    if (gKrfDepth <= 0)
    {
        gKrfError(CStringU(kKrfErrTooManyEnds));
        return;
    }
    if (gKrfReading)
        gEndReadSegment();
    else
        gEndWrittenSegment();
}

void gKrfSkipSegment()
{
    if (!gKrfReading || gKrfDepth <= 0)
        return;
    const KrfStackEntryRec entry = gKrfStack[gKrfDepth];
    if (entry.offsetOrEnd >= 0)
        gKrfSeek(entry.offsetOrEnd);
    else
        gWalkUnknownSegment(entry);
}

void gKrfSkipAndEnd()
{
    gKrfSkipSegment();
    gKrfEndSegment();
}

std::int32_t gKrfSegmentSize()
{
    if (gKrfSize >= 0 || !gKrfReading || gKrfDepth <= 0)
        return gKrfSize;
    const char kind = gKrfKind;
    const std::uint16_t id = gKrfId;
    const std::uint16_t subId = gKrfSubId;
    const bool lastChild = gKrfLastChild;
    const std::int16_t depth = gKrfDepth;
    const std::int64_t start = gKrfPosition();

    gKrfSkipSegment();
    std::int64_t distance = gKrfPosition() - start;
    if (kind == 'T' && distance > 0)
        --distance; // its 00 byte

    gKrfKind = kind;
    gKrfId = id;
    gKrfSubId = subId;
    gKrfSize = kKrfUnknownSize;
    gKrfDepth = depth;
    gKrfSeek(start);
    gKrfLastChild = lastChild;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(distance, std::numeric_limits<std::int32_t>::max()));
}

void gKrfSkipByte()
{
    gKrfReadByte();
}

void gKrfSkipBytes(std::int32_t count)
{
    if (count > 0)
        gKrfSeek(gKrfPosition() + count);
}

// ---- raw transfers ----

void gKrfTransferBytes(void* buffer, std::int32_t count)
{
    if (count <= 0)
        return;
    if (gKrfReading)
        gKrfGetBytes(buffer, count);
    else
        gKrfPutBytes(buffer, count);
}

void gKrfTransferShort(std::int16_t& value)
{
    std::uint8_t bytes[2];
    if (gKrfReading)
    {
        gKrfGetBytes(bytes, 2);
        value = static_cast<std::int16_t>(gKrfGetBigEndian(bytes, 2));
        return;
    }
    gKrfPutBigEndian(static_cast<std::uint16_t>(value), 2, bytes);
    gKrfPutBytes(bytes, 2);
}

void gKrfTransferLong(std::int32_t& value)
{
    std::uint8_t bytes[4];
    if (gKrfReading)
    {
        gKrfGetBytes(bytes, 4);
        value = static_cast<std::int32_t>(gKrfGetBigEndian(bytes, 4));
        return;
    }
    gKrfPutBigEndian(static_cast<std::uint32_t>(value), 4, bytes);
    gKrfPutBytes(bytes, 4);
}

void gKrfTransferLongs(std::int32_t* values, int count)
{
    for (int i = 0; i < count; ++i)
        gKrfTransferLong(values[i]);
}

void gKrfTransferReal(double& value)
{
    KrfRealBytes bytes;
    if (gKrfReading)
    {
        gKrfGetBytes(bytes.data(), kKrfRealBytes);
        value = gKrfDecodeReal(bytes);
        return;
    }
    bytes = gKrfEncodeReal(value);
    gKrfPutBytes(bytes.data(), kKrfRealBytes);
}

void gKrfTransferReals(double* values, int count)
{
    for (int i = 0; i < count; ++i)
        gKrfTransferReal(values[i]);
}

void gKrfTransferTextBytes(char* buffer, std::int32_t maximum)
{
    maximum = std::max<std::int32_t>(maximum, 0);
    if (gKrfReading)
    {
        const CStringA text = gReadRemainingText();
        const std::size_t stored = gKrfTextCutLength(text, static_cast<std::size_t>(maximum));
        if (stored > 0)
            std::memcpy(buffer, text.data(), stored);
        gKrfTextLength = static_cast<std::int32_t>(stored);
        return;
    }
    std::size_t length = static_cast<std::size_t>(maximum);
    if (gKrfSize >= 0)
        length = std::min<std::size_t>(length, static_cast<std::size_t>(gKrfSize));
    gWriteText(buffer, length);
}

void gKrfTransferChars(CStringA& text)
{
    if (gKrfReading)
    {
        text = gReadRemainingText();
        gKrfTextLength = static_cast<std::int32_t>(text.size());
        return;
    }
    gWriteText(text.data(), text.size());
}

void gKrfTransferDate(KrfDateRec& date)
{
    KrfDateBytes bytes;
    if (gKrfReading)
    {
        gKrfGetBytes(bytes.data(), kKrfDateBytes);
        date = gKrfDecodeDate(bytes);
        return;
    }
    bytes = gKrfEncodeDate(date);
    gKrfPutBytes(bytes.data(), kKrfDateBytes);
}

void gKrfTransferByte(std::uint8_t value)
{
    if (gKrfReading)
        gKrfReadByte();
    else
        gKrfPutByte(value);
}

std::uint8_t gKrfReadByte()
{
    if (!gKrfReading)
        return 0;
    std::uint8_t byte = 0;
    gKrfGetBytes(&byte, 1);
    return byte;
}

// ---- typed transfers ----

void gKrfTransferH(std::uint16_t id)
{
    if (gKrfReading)
    {
        gCheckHeader('H', id, 1, -1);
        return;
    }
    gKrfSize = kKrfUnknownSize;
    gKrfBeginSegment('H', id, 1, 0);
}

void gKrfTransferB(std::uint16_t id, std::uint16_t subId, std::uint8_t* bytes, std::uint16_t length)
{
    if (gKrfReading)
        gCheckHeader('B', id, subId, length);
    else
        gKrfBeginSegmentSized('B', id, subId, length);
    gKrfTransferBytes(bytes, length);
    gKrfEndSegment();
}

void gKrfTransferI(std::uint16_t id, std::uint16_t /*unused*/, std::int16_t& value)
{
    if (gKrfReading)
        gCheckHeader('I', id, 0, 2);
    else
        gKrfBeginSegmentSized('I', id, 0, 2);
    gKrfTransferShort(value);
    gKrfEndSegment();
}

void gKrfTransferL(std::uint16_t id, std::uint16_t subId, std::int32_t* values, int count)
{
    const std::int32_t size = gItemsSize(count, 4);
    if (gKrfReading)
        gCheckHeader('L', id, subId, size);
    else
        gKrfBeginSegmentSized('L', id, subId, size);
    gKrfTransferLongs(values, count);
    gKrfEndSegment();
}

void gKrfTransferR(std::uint16_t id, std::uint16_t /*unused*/, double* values, int count)
{
    const std::int32_t size = gItemsSize(count, static_cast<int>(kKrfRealBytes));
    if (gKrfReading)
        gCheckHeader('R', id, 0, size);
    else
        gKrfBeginSegmentSized('R', id, 0, size);
    gKrfTransferReals(values, count);
    gKrfEndSegment();
}

void gKrfTransferT(std::uint16_t id, std::uint16_t subId, CStringA& text)
{
    if (gKrfReading)
    {
        gCheckHeader('T', id, subId, -1);
    }
    else
    {
        if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 1))
        {
            gKrfError(CStringU(kKrfErrSizeError));
            return;
        }
        gKrfBeginSegmentSized('T', id, subId, static_cast<std::int32_t>(text.size()));
    }
    gKrfTransferChars(text);
    gKrfEndSegment();
}

void gKrfTransferTAlloc(std::uint16_t id, std::uint16_t subId, std::unique_ptr<char[]>& text)
{
    CStringA bytes;
    if (!gKrfReading && text)
        bytes = text.get();
    gKrfTransferT(id, subId, bytes);
    if (!gKrfReading)
        return;
    if (bytes.empty())
    {
        text.reset();
        return;
    }
    auto copy = std::make_unique<char[]>(std::max<std::size_t>(bytes.size() + 1, 4));
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    text = std::move(copy);
}

void gKrfTransferDateSegment(std::uint16_t id, std::uint16_t subId, KrfDateRec& date)
{
    if (gKrfReading)
        gCheckHeader('I', id, subId, static_cast<std::int32_t>(kKrfDateBytes));
    else
        gKrfBeginSegmentSized('I', id, subId, static_cast<std::int32_t>(kKrfDateBytes));
    gKrfTransferDate(date);
    gKrfEndSegment();
}

// ---- kept segments ----

KrfDirEntryRec* gKrfNewDirEntry()
{
    KrfFileRec* record = gKrfCurrentFile;
    if (!record || !gKrfReading)
        return nullptr;
    auto* entry = new KrfDirEntryRec;
    entry->kind = gKrfKind;
    entry->id = gKrfId;
    entry->subId = gKrfSubId;
    entry->size = gKrfSize;
    entry->owner = record;
    entry->dataOffset = gKrfPosition();
    gKrfSkipSegment();
    entry->dataLength = gKrfPosition() - entry->dataOffset;
    if (record->entriesLast)
        record->entriesLast->nextEntry = entry;
    else
        record->entriesFirst = entry;
    record->entriesLast = entry;
    return entry;
}

KrfDirEntryRec* gKrfAppendDirEntry(KrfDirEntryRec*& first)
{
    KrfDirEntryRec* entry = gKrfNewDirEntry();
    if (!entry)
        return nullptr;
    KrfDirEntryRec** link = &first;
    while (*link)
        link = &(*link)->nextSibling;
    *link = entry;
    return entry;
}

void gKrfCopyDirEntries(const KrfDirEntryRec* entry)
{
    if (entry && !gKrfReading)
        gCopyEntryData(*entry, gEntryCopySize(*entry));
}

void gKrfWriteDirEntry(const KrfDirEntryRec* entry)
{
    if (!entry || gKrfReading)
        return;
    const std::int32_t size = gEntryCopySize(*entry);
    gKrfBeginSegmentSized(entry->kind, entry->id, entry->subId, size);
    gCopyEntryData(*entry, size);
    gKrfEndSegment();
}

void gKrfCopySegmentTree(const KrfDirEntryRec* first)
{
    for (const KrfDirEntryRec* entry = first; entry; entry = entry->nextSibling)
        gKrfWriteDirEntry(entry);
}

void gKrfFreeDirList(KrfDirEntryRec*& entry)
{
    if (!entry)
        return;
    if (KrfFileRec* owner = entry->owner)
    {
        KrfDirEntryRec* previous = nullptr;
        for (KrfDirEntryRec** link = &owner->entriesFirst; *link; link = &(*link)->nextEntry)
        {
            if (*link == entry)
            {
                *link = entry->nextEntry;
                if (owner->entriesLast == entry)
                    owner->entriesLast = previous;
                break;
            }
            previous = *link;
        }
        // NOTE: the entry may also be a kept child of the root; a freed entry must not stay
        // reachable from there.
        for (KrfDirEntryRec** link = &owner->keptRootChildren; *link; link = &(*link)->nextSibling)
        {
            if (*link == entry)
            {
                *link = entry->nextSibling;
                break;
            }
        }
    }
    delete entry;
    entry = nullptr;
}
