// The KRF file library on real files in a temporary folder: the worked example byte for
// byte, segment layouts, size patches across buffer borders, long texts, skipping unknown
// segments, cut-short and malformed files, the error reports, and saving: atomic
// replacement, the backup cases, failed writes, and segments of other applications kept
// from the previous version. The clock is fixed, so every written date is known.
#include "setup/KrfFile.h"

#include "context/RunState.h"
#include "support/RecordingOutput.h"
#include "support/RecordingUi.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The fixed clock returns this date, so each file saved by the tests carries it as its modified
// date, and a new record also as its created date.
const KrfDateRec kSaveDate{2019, 5, 14, 10, 30, 0};
// A stored date is six bytes in the order second, minute, hour, day, month, years since 1900. Here
// 1E is 30 minutes, 0A is 10 hours, 0E is day 14, 05 is May and 77 is 119, so 1900 + 119 = 2019.
const std::string kSaveDateBytes = gTestBytes({0x00, 0x1E, 0x0A, 0x0E, 0x05, 0x77});

// Bytes as blank-separated pairs of upper-case digits, so that a failed comparison shows which
// byte differs. Iterating as unsigned char matters: a plain char from 0x80 up may be negative, and
// the shift would then give an index below zero. With it, the byte B2 gives "B2".
std::string gHex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char byte : bytes)
    {
        if (!hex.empty())
            hex += ' ';
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

// A file that cannot be opened reads as an empty string, the same as an empty file. Tests that
// must tell the two apart also look at Listing().
std::string gReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void gWriteFile(const std::string& path, const std::string& bytes)
{
    // NOTE: a new file rather than a truncated one: some file systems flush a truncated
    // and rewritten file to disk when it is closed, which makes thousands of rewrites slow.
    std::filesystem::remove(path);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes it, so
    // the bytes are in the file before the caller opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The header and the root container as the library writes them with the fixed clock.
std::string gFileStart()
{
    // The start is 101 bytes: 78 of header text, the three bytes 00 01 00, and from offset 81 the
    // root container (03 00) with two date segments of six bytes each, created (id 1) and modified
    // (id 2). The 91 of the second is 11 with bit 7 added, which marks the last child of the root.
    // Tests that add children to the root have to clear that bit.
    return gKrfHeaderText() + gTestBytes({0x00, 0x01, 0x00, 0x03, 0x00, 0x11, 0x01, 0x06}) + kSaveDateBytes +
           gTestBytes({0x91, 0x02, 0x06}) + kSaveDateBytes;
}

// Reads every top-level segment of the open file, stepping over each.
void gSkipTopLevel()
{
    // Opening has already read the root, so gKrfLastChild tells at entry whether a segment follows
    // it. For a file of only the root the loop does nothing.
    while (!gKrfLastChild)
    {
        gKrfReadHeader();
        // After an error gKrfReadHeader gives kind X instead of a segment. Leaving here means the
        // loop does not rely on gKrfLastChild ever becoming true in a broken file.
        if (gKrfKind == 'X')
            break;
        gKrfSkipAndEnd();
    }
}

// Gives each test its own folder, a fixed clock and recorders for output and message boxes. The
// library works on global state (the current file, the failure flag, the run mode, the clock), so
// SetUp sets what the tests depend on and TearDown puts back what it replaced.
class KrfFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array and not a pointer to a literal, because mkdtemp overwrites the X
        // characters with the name it chose.
        char pattern[] = "/tmp/zmc-krf-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_previousClock = gKrfSetClock([] { return kSaveDate; });
        m_previousRunMode = gRunMode;
        // In interactive mode errors arrive as message boxes, which m_ui records and Messages()
        // returns. In queue and command-line mode they go to the run output, and the checks on
        // Messages() would find nothing.
        gRunMode = kRunModeInteractive;
        gKrfInit();
        // The flag is global and is set when an error is reported, so a failing case of an earlier
        // test would otherwise still show here.
        gVdbAborted = false;
    }

    void TearDown() override
    {
        // Some tests end with a file still open, on purpose or because an ASSERT left them early.
        // It is closed first, while the folder still exists and before the clock and the run mode
        // change back.
        gKrfCloseAndFree();
        gKrfSetClock(m_previousClock);
        gRunMode = m_previousRunMode;
        fs::remove_all(m_folder);
    }

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    // Closes the open file and frees its record; false when an error was reported.
    bool CloseAndFree()
    {
        // Closing does not free the record; other tests use that to save the same record again. It
        // is therefore held in a local here and freed in a step of its own after the close.
        KrfFileRec* record = gKrfCurrentFile;
        const bool ok = gKrfClose();
        gKrfFreeFileRec(record);
        return ok;
    }

    // The library's message boxes, in order.
    std::vector<std::string> Messages() const { return m_ui.messages; }
    // Loops over several cases call this before each case, since they compare the whole list of
    // messages and not just its end.
    void ClearMessages() { m_ui.messages.clear(); }

    // Saves a file whose top level after the root is written by body; returns whether the
    // save succeeded.
    bool Save(const std::string& name, const std::function<void()>& body)
    {
        // Creating the file writes the header and the root with its dates, so body starts at the
        // top level. An error inside body does not throw or stop it: it shows as the false that
        // gKrfClose returns.
        gKrfCreateFile(Path(name));
        body();
        KrfFileRec* record = gKrfCurrentFile;
        const bool ok = gKrfClose();
        gKrfFreeFileRec(record);
        return ok;
    }

    // The bytes of a saved file after its root container.
    std::string SavedSegments(const std::function<void()>& body)
    {
        EXPECT_TRUE(Save("segments.vdb", body));
        const std::string bytes = gReadFile(Path("segments.vdb"));
        // A failed save may leave fewer than the 101 bytes of the start, and substr throws for a
        // position past the end. The minimum turns that case into an empty string, which then
        // fails the caller's comparison readably.
        return bytes.substr(std::min(bytes.size(), gFileStart().size()));
    }

    // The names in the folder.
    std::set<std::string> Listing() const
    {
        // A set, because a directory is listed in no particular order. Subfolders appear by name
        // but are not entered. Comparing the whole set also reveals temporary files left behind by
        // a save.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    // The recorders are members, so they exist before SetUp runs and until after TearDown. An
    // error reported by the closing in TearDown still lands in them.
    TRecordingOutputScope m_output;
    TRecordingUiScope m_ui;
    std::string m_folder;
    KrfClock m_previousClock;
    int m_previousRunMode = kRunModeInteractive;
};

// ---- the worked example ----

TEST_F(KrfFileTest, WorkedExampleIsWrittenByteForByteAndReadsBack)
{
    ASSERT_TRUE(Save("example.vdb",
                     []
                     {
                         // An R value is eight bytes: an exponent of ten, then decimal digits two
                         // to a byte after a leading zero half-byte. 2019.2 is stored as 04 02 01
                         // 92 and four zero bytes, which reads 0.20192 times 10 to the 4th.
                         double version = 2019.2;
                         gKrfTransferR(10, 0, &version, 1);
                         gKrfTransferH(150);
                         std::int16_t word = 7;
                         gKrfTransferI(1, 0, word);
                         gKrfEndSegment();
                     }));
    const std::string bytes = gReadFile(Path("example.vdb"));
    const std::string expected = gFileStart() + gTestBytes({0x0A, 0x0A, 0x04, 0x02, 0x01, 0x92, 0x00, 0x00,
                                                            0x00, 0x00, 0xC3, 0x96, 0x00, 0x01});
    // 101 bytes of start, 10 of the R segment (two of header, eight of value) and 4 of the
    // container's header. C3 96 00 01 is H (3) with a sub-id (40) as the last child (80), id 150
    // and sub-id 1, which gKrfTransferH supplies by itself.
    ASSERT_EQ(expected.size(), 115u);
    EXPECT_EQ(gHex(bytes.substr(0, 115)), gHex(expected));
    EXPECT_EQ(gHex(bytes.substr(115)), gHex(gTestBytes({0x88, 0x01, 0x00, 0x07})));

    ASSERT_EQ(gKrfOpenRead(Path("example.vdb")), 0);
    EXPECT_EQ(gKrfCurrentFile->created, kSaveDate);
    EXPECT_EQ(gKrfCurrentFile->modified, kSaveDate);
    EXPECT_EQ(gKrfCurrentFile->keptRootChildren, nullptr);
    gKrfReadHeader();
    double version = 0;
    gKrfTransferR(10, 0, &version, 1);
    EXPECT_EQ(version, 2019.2);
    gKrfReadHeader();
    EXPECT_EQ(gKrfKind, 'H');
    gKrfTransferH(150);
    gKrfReadHeader();
    std::int16_t word = 0;
    gKrfTransferI(1, 0, word);
    EXPECT_EQ(word, 7);
    EXPECT_TRUE(gKrfLastChild);
    gKrfEndSegment();
    EXPECT_TRUE(gKrfLastChild);
    // Asking for a header after the last segment gives kind X and is no error: the close below
    // still succeeds and no message appears.
    gKrfReadHeader();
    EXPECT_EQ(gKrfKind, 'X');
    EXPECT_TRUE(CloseAndFree());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(KrfFileTest, FileOfOnlyTheRootMarksTheRootAsLast)
{
    ASSERT_TRUE(Save("root.vdb", [] {}));
    const std::string bytes = gReadFile(Path("root.vdb"));
    std::string expected = gFileStart();
    // Offset 81 is the first byte of the root's header, after 78 bytes of text and three more.
    // With nothing behind the root, its 03 gets bit 7 and becomes 83.
    expected[81] = static_cast<char>(0x83);
    EXPECT_EQ(gHex(bytes), gHex(expected));
    ASSERT_EQ(gKrfOpenRead(Path("root.vdb")), 0);
    EXPECT_TRUE(gKrfLastChild);
}

TEST_F(KrfFileTest, SavingKeepsACreatedDateAndSetsTheModifiedDate)
{
    KrfFileRec* record = gKrfNewFileRec(Path("dated.vdb"));
    // A created date set before gKrfCreate is written as it stands, while the modified date comes
    // from the clock at each save. This is what lets a file keep its created date over many saves.
    record->created = {2001, 2, 3, 4, 5, 6};
    gKrfCreate(record);
    EXPECT_TRUE(gKrfClose());
    EXPECT_EQ(record->modified, kSaveDate);
    // gKrfFreeFileRec also sets the caller's pointer to null, so a record cannot be used by
    // accident through that variable afterwards.
    gKrfFreeFileRec(record);
    EXPECT_EQ(record, nullptr);
    ASSERT_EQ(gKrfOpenRead(Path("dated.vdb")), 0);
    EXPECT_EQ(gKrfCurrentFile->created, (KrfDateRec{2001, 2, 3, 4, 5, 6}));
    EXPECT_EQ(gKrfCurrentFile->modified, kSaveDate);
}

// ---- segment layouts ----

TEST_F(KrfFileTest, SegmentHeadersAreLaidOutByKindSizeAndSubId)
{
    // The lengths lie on both sides of the limits of a size field. FF in a 1-byte field and FFFF
    // in a 2-byte field mean an unknown size, so 254 and 65534 are the largest sizes these can
    // state, and 255 and 65535 need the next wider field.
    const std::string text254(254, 't');
    const std::string text255(255, 'u');
    const std::string bytes300(300, 'b');
    const std::string bytes65535(65535, 'c');
    // The first byte holds the kind in its low half, the width of the size field in bits 4 and 5
    // (1, 2 or 3 for one, two or four bytes), bit 6 for a sub-id and bit 7 for the last child.
    // Then come the id, the sub-id and the size, high byte first. Example: 61 09 12 34 01 2C is B
    // (1) with a 2-byte size (20) and a sub-id (40), id 9, sub-id 1234 and size 012C, which is
    // 300.
    const struct
    {
        const char* name;
        std::function<void()> write;
        std::string bytes;
    } cases[] = {
        {"I holds one value in four bytes",
         []
         {
             std::int16_t value = -2;
             gKrfTransferI(5, 0, value);
         },
         gTestBytes({0x08, 0x05, 0xFF, 0xFE})},
        {"L with one value has no size field",
         []
         {
             std::int32_t value = 0x01020304;
             gKrfTransferL(6, 0, &value, 1);
         },
         gTestBytes({0x09, 0x06, 0x01, 0x02, 0x03, 0x04})},
        {"L with two values has a size field",
         []
         {
             // The size counts bytes and not values: two values of four bytes give 08. With a
             // single value the field is left out, since the kind alone then fixes the length.
             std::int32_t values[2] = {1, -1};
             gKrfTransferL(6, 0, values, 2);
         },
         gTestBytes({0x19, 0x06, 0x08, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"R with one value is ten bytes",
         []
         {
             double value = 1.5;
             gKrfTransferR(7, 0, &value, 1);
         },
         gTestBytes({0x0A, 0x07, 0x01, 0x01, 0x50, 0, 0, 0, 0, 0})},
        {"T of 254 bytes has a 1-byte size",
         [&]
         {
             CStringA t = text254;
             gKrfTransferT(8, 0, t);
         },
         gTestBytes({0x12, 0x08, 0xFE}) + text254},
        {"T of 255 bytes has a 2-byte size",
         [&]
         {
             CStringA t = text255;
             gKrfTransferT(8, 0, t);
         },
         gTestBytes({0x22, 0x08, 0x00, 0xFF}) + text255},
        {"a sub-id of 1 adds two bytes and bit 6",
         []
         {
             CStringA t = "abc";
             gKrfTransferT(8, 1, t);
         },
         gTestBytes({0x52, 0x08, 0x00, 0x01, 0x03}) + "abc"},
        {"B of 300 bytes with a sub-id",
         [&]
         {
             CStringA b = bytes300;
             gKrfTransferB(9, 0x1234, reinterpret_cast<std::uint8_t*>(b.data()), 300);
         },
         gTestBytes({0x61, 0x09, 0x12, 0x34, 0x01, 0x2C}) + bytes300},
        {"a container closed without children is empty",
         []
         {
             // A container of kind 3 ends at the child marked as last, so one without children
             // could not be ended that way. It is written with kind 4 instead, after which no
             // child is expected.
             gKrfBeginContainer(3, 0);
             gKrfEndSegment();
         },
         gTestBytes({0x04, 0x03})},
        {"only the last child of a container is marked",
         []
         {
             gKrfTransferH(4);
             std::int16_t a = 1, b = 2;
             gKrfTransferI(1, 0, a);
             gKrfTransferI(2, 0, b);
             gKrfEndSegment();
         },
         gTestBytes({0x43, 0x04, 0x00, 0x01, 0x08, 0x01, 0x00, 0x01, 0x88, 0x02, 0x00, 0x02})},
        {"N has no size",
         []
         {
             // The lower-case letter and the requested width of 4 leave no trace in the bytes: the
             // segment is the same 00 02 that an N without a size field gives.
             gKrfBeginSegment('n', 2, 0, 4);
             gKrfEndSegment();
         },
         gTestBytes({0x00, 0x02})},
        {"a date segment is an I of size 6",
         []
         {
             KrfDateRec date = kSaveDate;
             gKrfTransferDateSegment(11, 0, date);
         },
         gTestBytes({0x18, 0x0B, 0x06}) + kSaveDateBytes},
        {"a null heap text is an empty T",
         []
         {
             std::unique_ptr<char[]> text;
             gKrfTransferTAlloc(12, 0, text);
         },
         gTestBytes({0x12, 0x0C, 0x00})},
        {"B of 65535 bytes has a 4-byte size, as FFFF would mean unknown",
         [&]
         {
             CStringA b = bytes65535;
             gKrfTransferB(9, 0, reinterpret_cast<std::uint8_t*>(b.data()), 65535);
         },
         gTestBytes({0x31, 0x09, 0x00, 0x00, 0xFF, 0xFF}) + bytes65535},
        {"a container of known size checks its own size, not its last child's",
         []
         {
             // A size known beforehand is put into gKrfSize before the segment is begun. The 4 is
             // the whole content of the container, header of the child included: 88 01 00 07. The
             // child uses gKrfSize as well, so the container must be checked against a size kept
             // for its own level.
             gKrfSize = 4;
             gKrfBeginSegment('H', 3, 0, 1);
             std::int16_t value = 7;
             gKrfTransferI(1, 0, value);
             gKrfEndSegment();
         },
         gTestBytes({0x13, 0x03, 0x04, 0x88, 0x01, 0x00, 0x07})},
        {"a known size its field cannot hold is written as unknown",
         [&]
         {
             // 300 does not fit the one byte asked for, so FF is written for unknown. The text
             // then needs the 00 byte at its end, by which a reader finds where it stops.
             gKrfSize = 300;
             gKrfBeginSegment('T', 4, 0, 1);
             CStringA t = bytes300;
             gKrfTransferChars(t);
             gKrfEndSegment();
         },
         gTestBytes({0x12, 0x04, 0xFF}) + bytes300 + '\0'},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string segments = SavedSegments(
            [&]
            {
                c.write();
                // The closing N (80 63, id 99) takes the mark of the last child. Without it each
                // expected first byte above would carry bit 7 as well.
                gKrfBeginSegment('N', 99, 0, 0);
                gKrfEndSegment();
            });
        EXPECT_EQ(gHex(segments), gHex(c.bytes + gTestBytes({0x80, 0x63})));
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(KrfFileTest, TypedTransfersReadBackWhatTheyWrote)
{
    std::int16_t word = -300;
    std::int32_t longs[3] = {7, -8, 0x7FFFFFFF};
    double reals[2] = {0.001, -2.5};
    CStringA text = "setup \xCE\xB1";
    // The array holds its own terminating zero, as the heap form of a text is a plain C string
    // whose length is found from it.
    std::unique_ptr<char[]> heap(new char[4]{'x', 'y', 'z', 0});
    std::unique_ptr<char[]> empty;
    KrfDateRec date{2020, 1, 2, 3, 4, 5};
    std::uint8_t bytes[3] = {1, 2, 3};
    ASSERT_TRUE(Save("typed.vdb",
                     [&]
                     {
                         gKrfTransferI(1, 0, word);
                         gKrfTransferL(2, 3, longs, 3);
                         gKrfTransferR(3, 0, reals, 2);
                         gKrfTransferT(4, 0, text);
                         gKrfTransferTAlloc(5, 0, heap);
                         gKrfTransferTAlloc(6, 0, empty);
                         gKrfTransferDateSegment(7, 2, date);
                         gKrfTransferB(8, 0, bytes, 3);
                     }));

    word = 0;
    longs[0] = longs[1] = longs[2] = 0;
    reals[0] = reals[1] = 0;
    text.clear();
    heap.reset();
    // The pointer is given an old text before reading. Were it null already, the later check for
    // null could not tell a transfer that cleared it from one that left it alone.
    empty.reset(new char[4]{'o', 'l', 'd', 0});
    date = KrfDateRec{};
    bytes[0] = bytes[1] = bytes[2] = 0;
    ASSERT_EQ(gKrfOpenRead(Path("typed.vdb")), 0);
    // The same transfer functions write and read. When writing, a transfer produces the segment's
    // header itself; when reading, gKrfReadHeader must come first, and the transfer then checks
    // kind and id against it.
    gKrfReadHeader();
    gKrfTransferI(1, 0, word);
    gKrfReadHeader();
    gKrfTransferL(2, 3, longs, 3);
    gKrfReadHeader();
    gKrfTransferR(3, 0, reals, 2);
    gKrfReadHeader();
    gKrfTransferT(4, 0, text);
    gKrfReadHeader();
    gKrfTransferTAlloc(5, 0, heap);
    gKrfReadHeader();
    gKrfTransferTAlloc(6, 0, empty);
    gKrfReadHeader();
    gKrfTransferDateSegment(7, 2, date);
    gKrfReadHeader();
    gKrfTransferB(8, 0, bytes, 3);
    EXPECT_TRUE(gKrfLastChild);
    EXPECT_TRUE(CloseAndFree());

    EXPECT_EQ(word, -300);
    EXPECT_EQ(longs[1], -8);
    EXPECT_EQ(longs[2], 0x7FFFFFFF);
    EXPECT_EQ(reals[0], 0.001);
    EXPECT_EQ(reals[1], -2.5);
    EXPECT_EQ(text, "setup \xCE\xB1");
    ASSERT_NE(heap, nullptr);
    EXPECT_STREQ(heap.get(), "xyz");
    EXPECT_EQ(empty, nullptr);
    EXPECT_EQ(date, (KrfDateRec{2020, 1, 2, 3, 4, 5}));
    EXPECT_EQ(bytes[2], 3);
    EXPECT_TRUE(Messages().empty());
}

// The field of a size filled in when its segment ends lies across the border of the
// stream and the previous buffer, or of the previous and the current buffer.
TEST_F(KrfFileTest, SizePatchStraddlingABufferBorderLandsOnBothSides)
{
    const struct
    {
        int fieldOffset;
        int dataLength;
    } cases[] = {
        {4094, 6000}, // bytes 4094-4095 already in the stream, 4096-4097 in the previous buffer
        {8190, 1000}, // bytes 8190-8191 in the previous buffer, 8192-8193 in the current one
        {4095, 300},  // both halves still in memory: previous and current buffer
    };
    const std::size_t start = gFileStart().size();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fieldOffset);
        // A B of padding (4-byte header) puts the T's header (2 bytes) just before the field.
        const int padding = c.fieldOffset - 2 - 4 - static_cast<int>(start);
        std::string data;
        for (int i = 0; i < c.dataLength; ++i)
            data += static_cast<char>('a' + i % 26);
        ASSERT_TRUE(Save("patch.vdb",
                         [&]
                         {
                             // Traced for a field at 4094: the padding is 4094 - 2 - 4 - 101 =
                             // 3987 bytes. The B starts at 101 and ends before 4092, the T's two
                             // header bytes are 4092 and 4093, and its size field begins at 4094.
                             // The sum holds only while the padding needs a 2-byte size, from 255
                             // to 65534 bytes, which is so in all three cases.
                             std::string pad(padding, 'p');
                             gKrfTransferB(1, 0, reinterpret_cast<std::uint8_t*>(pad.data()),
                                           static_cast<std::uint16_t>(padding));
                             // With a size of -1 and a 4-byte field, the place of the size is
                             // written first and filled in by gKrfEndSegment, once the length is
                             // known. By then the data that followed may have pushed part of the
                             // field out of memory.
                             gKrfSize = -1;
                             gKrfBeginSegment('T', 2, 0, 4);
                             CStringA text = data;
                             gKrfTransferChars(text);
                             gKrfEndSegment();
                         }));
        const std::string bytes = gReadFile(Path("patch.vdb"));
        ASSERT_EQ(static_cast<unsigned char>(bytes[c.fieldOffset - 2]), 0xB2); // T, 4-byte size, last
        // The length is stored high byte first: 6000 gives 00 00 17 70. Two bytes are enough for
        // the lengths used here, so the upper half is expected as zero.
        EXPECT_EQ(gHex(bytes.substr(c.fieldOffset, 4)),
                  gHex(gTestBytes({0, 0, static_cast<unsigned char>(c.dataLength >> 8),
                                   static_cast<unsigned char>(c.dataLength & 0xFF)})));
        // The file ends right after the data. A size that was filled in makes the 00 end byte of a
        // text of unknown size unnecessary.
        EXPECT_EQ(bytes.size(), static_cast<std::size_t>(c.fieldOffset + 4 + c.dataLength));

        ASSERT_EQ(gKrfOpenRead(Path("patch.vdb")), 0);
        gKrfReadHeader();
        gKrfSkipAndEnd();
        gKrfReadHeader();
        CStringA text;
        gKrfTransferT(2, 0, text);
        EXPECT_EQ(text, data);
        EXPECT_TRUE(CloseAndFree());
    }
    EXPECT_TRUE(Messages().empty());
}

// ---- texts ----

TEST_F(KrfFileTest, TextLongerThan255BytesIsReadBack)
{
    const std::string long300(300, 'L');
    std::string alphas;
    for (int i = 0; i < 200; ++i)
        alphas += "\xCE\xB1"; // 200 two-byte characters
    const std::string bytes = SavedSegments(
        [&]
        {
            CStringA text = long300;
            gKrfTransferT(1, 0, text);
            // Begun with an unknown size and a 1-byte field, which cannot hold 300.
            gKrfSize = -1;
            gKrfBeginSegment('T', 2, 0, 1);
            gKrfTransferChars(text);
            gKrfEndSegment();
            CStringA greek = alphas;
            gKrfTransferT(3, 0, greek);
        });
    // The first T has a 4-byte header (22, id, and 01 2C for 300) and 300 bytes of text, so the
    // second begins at 304.
    const std::size_t second = 4 + 300;
    EXPECT_EQ(gHex(bytes.substr(second, 3)), gHex(gTestBytes({0x12, 0x02, 0xFF})));
    EXPECT_EQ(bytes[second + 3 + 300], '\0');

    ASSERT_EQ(gKrfOpenRead(Path("segments.vdb")), 0);
    CStringA first, unknownSize;
    gKrfReadHeader();
    gKrfTransferT(1, 0, first);
    gKrfReadHeader();
    // An unknown size stays -1 in gKrfSize, while gKrfSegmentSize looks ahead for the end byte and
    // gives the real 300. It leaves the reading position alone, so the transfer that follows still
    // gets the whole text.
    EXPECT_EQ(gKrfSize, -1);
    EXPECT_EQ(gKrfSegmentSize(), 300);
    gKrfTransferT(2, 0, unknownSize);
    // Into a fixed buffer a text is cut at a character boundary at or below its size.
    gKrfReadHeader();
    // The stored text has 400 bytes in characters of two. 255 bytes would cut the 128th character
    // in half, so 127 characters or 254 bytes are taken, and gKrfTextLength reports that number.
    char buffer[255];
    gKrfTransferTextBytes(buffer, sizeof buffer);
    // The 146 bytes that did not fit are stepped over here and raise no error, unlike a B segment
    // of which too little was read.
    gKrfEndSegment();
    EXPECT_TRUE(CloseAndFree());
    EXPECT_EQ(first, long300);
    EXPECT_EQ(unknownSize, long300);
    EXPECT_EQ(gKrfTextLength, 254);
    EXPECT_EQ(std::string(buffer, 254), alphas.substr(0, 254));
    EXPECT_TRUE(Messages().empty());
}

// ---- skipping ----

TEST_F(KrfFileTest, UnknownSegmentsOfEveryShapeAreSkipped)
{
    ASSERT_TRUE(Save("skip.vdb",
                     []
                     {
                         gKrfSize = -1;
                         gKrfBeginSegment('T', 1, 0, 0); // ends at its 00 byte
                         CStringA hello = "hello";
                         gKrfTransferChars(hello);
                         gKrfEndSegment();
                         gKrfBeginContainer(2, 7); // ends at its last child
                         // The inner container repeats the ids 1 and 2 of its surroundings and
                         // ends with an empty container as its last child. Skipping the outer one
                         // therefore has to follow the nesting and cannot stop at the first mark
                         // of a last child it meets.
                         gKrfBeginContainer(1, 0);
                         gKrfSize = -1;
                         gKrfBeginSegment('T', 1, 0, 0);
                         gKrfTransferChars(hello);
                         gKrfEndSegment();
                         gKrfBeginContainer(2, 0);
                         gKrfEndSegment();
                         gKrfEndSegment();
                         std::int32_t values[2] = {1, 2};
                         gKrfTransferL(3, 0, values, 2);
                         gKrfEndSegment();
                         double r = 1;
                         gKrfTransferR(3, 0, &r, 1);
                         std::int16_t wanted = 42;
                         gKrfTransferI(9, 0, wanted);
                     }));
    ASSERT_EQ(gKrfOpenRead(Path("skip.vdb")), 0);
    gKrfReadHeader();
    EXPECT_EQ(gKrfSegmentSize(), 5); // measured without moving
    CStringA text;
    gKrfTransferT(1, 0, text);
    EXPECT_EQ(text, "hello");
    std::int16_t wanted = 0;
    while (!gKrfLastChild)
    {
        gKrfReadHeader();
        if (gKrfId == 9)
            gKrfTransferI(9, 0, wanted);
        else
            gKrfSkipAndEnd();
    }
    EXPECT_EQ(wanted, 42);
    EXPECT_TRUE(CloseAndFree());
    EXPECT_TRUE(Messages().empty());
}

// ---- opening ----

TEST_F(KrfFileTest, OpeningReportsMissingUnreadableAndForeignFiles)
{
    gWriteFile(Path("text.txt"), "hello, world\n");
    gWriteFile(Path("short"), "KR");
    gWriteFile(Path("empty"), "");
    // The header is complete, but the first segment is an I (88) where the root container should
    // be.
    gWriteFile(Path("wrongroot"), gKrfHeaderText() + gTestBytes({0x00, 0x01, 0x00, 0x88, 0x01, 0x00, 0x01}));
    fs::create_directory(Path("folder.vdb"));
    // Result 1 means that the file could not be opened, 2 that it was opened but is not a KRF
    // file. Neither a missing file nor a foreign one brings up a message box, so the caller has to
    // act on the result; only the folder is reported by the library itself.
    const struct
    {
        const char* name;
        int result;
        std::size_t messages;
    } cases[] = {
        {"missing.vdb", 1, 0}, {"text.txt", 2, 0},  {"short", 2, 0},
        {"empty", 2, 0},       {"wrongroot", 2, 0}, {"folder.vdb", 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearMessages();
        EXPECT_EQ(gKrfOpenRead(Path(c.name)), c.result);
        EXPECT_TRUE(gKrfFailed);
        EXPECT_EQ(Messages().size(), c.messages);
        // Closing is needed after a failed opening too, because result 2 can leave a current file
        // behind that the next case would inherit.
        gKrfCloseAndFree();
    }
    // A wrong first segment leaves the file open with its record until it is closed.
    EXPECT_EQ(gKrfOpenRead(Path("wrongroot")), 2);
    EXPECT_NE(gKrfCurrentFile, nullptr);
}

TEST_F(KrfFileTest, HeaderTextOfAnyLengthIsScannedToItsEnd)
{
    const std::string generic = gFileStart();
    for (const char* application : {"Plexa", "Tulvane Waveform Editor"})
    {
        SCOPED_TRACE(application);
        // Only the text of the header is exchanged; the root and its dates follow unchanged. The
        // shorter and the longer name move everything after it, so a reader that assumed a fixed
        // offset for the root would fail here.
        gWriteFile(Path("other.vdb"), gKrfHeaderText(application) + generic.substr(kKrfGenericHeaderLength) +
                                          gTestBytes({0x88, 0x01, 0x00, 0x09}));
        ASSERT_EQ(gKrfOpenRead(Path("other.vdb")), 0);
        EXPECT_EQ(gKrfCurrentFile->modified, kSaveDate);
        gKrfReadHeader();
        std::int16_t word = 0;
        gKrfTransferI(1, 0, word);
        EXPECT_EQ(word, 9);
        EXPECT_TRUE(CloseAndFree());
    }
    EXPECT_TRUE(Messages().empty());
}

// A cut-short file is reported as such (not with the text of error number 0, which reads
// "Success"), whatever byte it was cut after, and nothing past its end is read.
TEST_F(KrfFileTest, TruncatedFileGivesAnEndOfFileErrorWhereverItIsCut)
{
    ASSERT_TRUE(Save("whole.vdb",
                     []
                     {
                         double version = 2019.2;
                         gKrfTransferR(10, 0, &version, 1);
                         gKrfTransferH(150);
                         CStringA text(4200, 'x'); // crosses a block border
                         gKrfTransferT(2, 0, text);
                         gKrfBeginContainer(3, 0);
                         gKrfSize = -1;
                         gKrfBeginSegment('T', 1, 0, 0);
                         CStringA word = "abc";
                         gKrfTransferChars(word);
                         gKrfEndSegment();
                         gKrfEndSegment();
                         gKrfEndSegment();
                     }));
    const std::string whole = gReadFile(Path("whole.vdb"));
    const std::string expected = std::string(kKrfErrorPrefix) + kKrfErrEndOfFile;
    // The loop starts at 4 because a file too short to be recognised at all is refused without a
    // message, as the two-byte file of the opening test shows. From there on each length up to one
    // byte less than the whole is tried.
    for (std::size_t length = 4; length < whole.size(); ++length)
    {
        gWriteFile(Path("cut.vdb"), whole.substr(0, length));
        ClearMessages();
        // A cut inside the header or the root shows while opening, a later one only while
        // skipping. Both have to end the same way: a failed close and exactly one message.
        const int result = gKrfOpenRead(Path("cut.vdb"));
        if (result == 0)
            gSkipTopLevel();
        EXPECT_FALSE(CloseAndFree());
        const std::vector<std::string> messages = Messages();
        ASSERT_EQ(messages.size(), 1u) << "cut after " << length << " bytes, result " << result;
        EXPECT_EQ(messages[0], expected) << "cut after " << length << " bytes";
    }
}

TEST_F(KrfFileTest, MalformedFilesAreReportedWithoutReadingAstray)
{
    // Each pair 03 01 begins a container inside the one before, and none is ever ended, so the
    // depth grows to 31 below the root.
    std::string deep;
    for (int i = 0; i < 31; ++i)
        deep += gTestBytes({0x03, 0x01});
    // What each case trips over: 85 has the kind code 5, which no segment uses. 01 is a B without
    // a size field, and nothing else tells where its data ends. 31 with 80 00 00 00 states a size
    // whose top bit is set, too large for a signed 32-bit number. 91 with 40 promises 64 bytes
    // where two follow.
    const struct
    {
        const char* name;
        std::string segments;
        const char* message;
    } cases[] = {
        {"invalid kind code", gTestBytes({0x85, 0x01, 0x00}), kKrfErrFormat},
        {"B without size", gTestBytes({0x01, 0x01, 0x41, 0x42}), kKrfErrCannotSkip},
        {"nested too deeply", deep, kKrfErrNestedTooDeeply},
        {"size beyond any file", gTestBytes({0x31, 0x01, 0x80, 0x00, 0x00, 0x00}), kKrfErrFormat},
        {"size beyond this file", gTestBytes({0x91, 0x01, 0x40, 0x41, 0x42}), kKrfErrEndOfFile},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gWriteFile(Path("bad.vdb"), gFileStart() + c.segments);
        ClearMessages();
        // Opening reads no further than the root, which is intact here, so it succeeds. The faulty
        // segment is met only by the skipping after it.
        ASSERT_EQ(gKrfOpenRead(Path("bad.vdb")), 0);
        gSkipTopLevel();
        EXPECT_FALSE(CloseAndFree());
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kKrfErrorPrefix) + c.message});
        EXPECT_TRUE(gVdbAborted);
    }
}

TEST_F(KrfFileTest, ReadingMoreOrLessThanASegmentFailsTheLoad)
{
    ASSERT_TRUE(Save("four.vdb",
                     []
                     {
                         std::uint8_t bytes[4] = {1, 2, 3, 4};
                         gKrfTransferB(1, 0, bytes, 4);
                         std::int16_t word = 5;
                         gKrfTransferI(2, 0, word);
                     }));
    const struct
    {
        std::int32_t read;
        const char* message;
    } cases[] = {{2, kKrfErrReadingUnderflow}, {6, kKrfErrReadingOverflow}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        ClearMessages();
        ASSERT_EQ(gKrfOpenRead(Path("four.vdb")), 0);
        gKrfReadHeader();
        std::uint8_t bytes[6];
        // The segment holds 4 bytes. Reading 2 leaves a rest, which counts as underflow when the
        // segment is ended; reading 6 goes past its size and counts as overflow.
        gKrfTransferBytes(bytes, c.read);
        gKrfEndSegment();
        EXPECT_TRUE(gKrfFailed);
        gKrfReadHeader();
        EXPECT_EQ(gKrfKind, 'X');
        EXPECT_FALSE(CloseAndFree());
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kKrfErrorPrefix) + c.message});
    }
    // A typed transfer that finds another segment than it expects.
    ClearMessages();
    ASSERT_EQ(gKrfOpenRead(Path("four.vdb")), 0);
    gKrfReadHeader();
    CStringA text;
    // The id 1 is right but the segment is a B and not a T, so a matching id alone is not enough.
    // The file stays open here and is closed by TearDown.
    gKrfTransferT(1, 0, text);
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kKrfErrorPrefix) + kKrfErrFormat});
}

// ---- writing errors ----

// Every error fails the save: only the first is shown, the target keeps its previous
// bytes, no backup is made and no temporary file is left behind.
TEST_F(KrfFileTest, WritingErrorsFailTheSaveAndChangeNoFile)
{
    const struct
    {
        const char* name;
        std::function<void()> write;
        std::string message;
    } cases[] = {
        {"B of unknown size without size field",
         []
         {
             // Only a text can end at a 00 byte. The data of a B may contain any byte, so with
             // neither a known size nor a field to fill in later, a reader could not find its end.
             gKrfSize = -1;
             gKrfBeginSegment('B', 1, 0, 0);
             gKrfTransferByte(1);
             gKrfEndSegment();
         },
         kKrfErrSizeError},
        {"more data than its size",
         []
         {
             gKrfSize = 4;
             gKrfBeginSegment('B', 1, 0, 1);
             std::uint8_t bytes[5] = {};
             gKrfTransferBytes(bytes, 5);
             gKrfEndSegment();
         },
         kKrfErrWritingOverflow},
        {"less data than its size",
         []
         {
             gKrfSize = 4;
             gKrfBeginSegment('B', 1, 0, 1);
             gKrfTransferByte(1);
             gKrfEndSegment();
         },
         kKrfErrWritingUnderflow},
        {"unknown kind letter", [] { gKrfBeginSegmentSized('Q', 1, 0, 0); },
         "Segment kind unrecognized: \"Q\""},
        {"size width 3",
         []
         {
             gKrfSize = 1;
             gKrfBeginSegment('B', 1, 0, 3);
         },
         "Segment size byte count wrong: 3"},
        {"ending more segments than were begun", [] { gKrfEndSegment(); }, kKrfErrTooManyEnds},
        {"nesting 31 containers",
         []
         {
             for (int i = 0; i < 31; ++i)
                 gKrfBeginContainer(1, 0);
         },
         kKrfErrNestedTooDeeply},
        {"R values in a field too small for them",
         []
         {
             // 40 values of eight bytes are 320 bytes, more than a 1-byte field can state. A text
             // would fall back to an unknown size with an end byte, but the bytes of numbers can
             // be 00 themselves, so the save fails.
             double reals[40] = {};
             gKrfSize = -1;
             gKrfBeginSegment('R', 1, 0, 1);
             gKrfTransferReals(reals, 40);
             gKrfEndSegment();
         },
         kKrfErrSizeError},
    };
    gWriteFile(Path("keep.vdb"), "KRF previous");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearMessages();
        // Cleared for each case, so that the check below shows that this very error set the flag.
        gVdbAborted = false;
        EXPECT_FALSE(Save("keep.vdb",
                          [&]
                          {
                              c.write();
                              gKrfEndSegment(); // a second error, not shown
                          }));
        EXPECT_EQ(Messages(), std::vector<std::string>{kKrfErrorPrefix + c.message});
        EXPECT_TRUE(gVdbAborted);
        EXPECT_EQ(gReadFile(Path("keep.vdb")), "KRF previous");
        EXPECT_EQ(Listing(), std::set<std::string>{"keep.vdb"});
    }
}

TEST_F(KrfFileTest, ErrorsOfQueueAndCommandLineRunsGoToTheRunOutputWithoutABox)
{
    for (const int mode : {kRunModeQueue, kRunModeCommandLine})
    {
        SCOPED_TRACE(mode);
        gRunMode = mode;
        // The recorder keeps what both modes deliver. Without clearing it, the second pass would
        // find two texts.
        m_output.deliveries.clear();
        EXPECT_FALSE(Save("a.vdb", [] { gKrfEndSegment(); }));
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(m_output.Texts(TDelivery::kOutput),
                  std::vector<std::string>{std::string(kKrfErrorPrefix) + kKrfErrTooManyEnds});
    }
}

// Writing stops at a file-size limit, in the middle of the data or only when the last
// buffers are flushed at close.
TEST_F(KrfFileTest, FailedWriteOrFlushFailsTheSaveAndKeepsPreviousFileAndBackup)
{
    // In the second case the file would have 101 + 4 + 6000 = 6105 bytes. The first 4096 fit below
    // the limit of 5000 and are written without trouble; the remaining 2009 cross it, and they
    // leave memory only at close.
    const struct
    {
        rlim_t limit;
        int dataLength;
    } cases[] = {{20000, 100000}, {5000, 6000}};
    gWriteFile(Path("a.vdb"), "KRF previous");
    gWriteFile(Path("a.vdo"), "KRF older");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.limit);
        ClearMessages();
        rlimit previous;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit limited = previous;
        // Only the soft limit is lowered. A process may raise that again up to its hard limit, so
        // the old value can be restored without special rights.
        limited.rlim_cur = c.limit;
        // By default SIGXFSZ ends the process that writes past the limit. Ignored, it lets the
        // write fail with an error instead, whose text is the "File too large" expected below.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        // The result is kept in a variable and checked only after the limit and the signal handler
        // are restored, so that the test's own output is not subject to the limit.
        const bool saved = Save("a.vdb",
                                [&]
                                {
                                    CStringA text(c.dataLength, 'd');
                                    gKrfTransferT(1, 0, text);
                                });
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(saved);
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kKrfErrorPrefix) + "File too large"});
        EXPECT_EQ(gReadFile(Path("a.vdb")), "KRF previous");
        EXPECT_EQ(gReadFile(Path("a.vdo")), "KRF older");
        EXPECT_EQ(Listing(), (std::set<std::string>{"a.vdb", "a.vdo"}));
    }
}

// ---- saving and backups ----

TEST_F(KrfFileTest, SavingKeepsThePreviousFileUntouchedUntilCloseThenAsBackup)
{
    gWriteFile(Path("a.vdb"), "KRF previous");
    gWriteFile(Path("a.vdo"), "KRF older");
    gKrfCreateFile(Path("a.vdb"));
    EXPECT_EQ(gKrfBackupName(), Path("a.vdo"));
    std::int16_t word = 1;
    gKrfTransferI(1, 0, word);
    // Between creating and closing, the new content is not visible under the target's name, and
    // the old backup is still in place. A program that stops at this point loses neither file.
    EXPECT_EQ(gReadFile(Path("a.vdb")), "KRF previous");
    EXPECT_EQ(gReadFile(Path("a.vdo")), "KRF older");
    EXPECT_TRUE(CloseAndFree());
    // The close moves each file on by one step: what was the target becomes the backup, and the
    // older backup is gone.
    EXPECT_EQ(gReadFile(Path("a.vdo")), "KRF previous");
    EXPECT_EQ(gReadFile(Path("a.vdb")), gFileStart() + gTestBytes({0x88, 0x01, 0x00, 0x01}));
    EXPECT_EQ(Listing(), (std::set<std::string>{"a.vdb", "a.vdo"}));
}

TEST_F(KrfFileTest, SavingANewFileKeepsAnUnrelatedBackupFile)
{
    gWriteFile(Path("a.vdo"), "KRF unrelated");
    // There was no a.vdb before this save, hence nothing to back up, and a file that merely has
    // the name of the backup must not be replaced or removed.
    ASSERT_TRUE(Save("a.vdb", [] {}));
    EXPECT_EQ(gReadFile(Path("a.vdo")), "KRF unrelated");
    EXPECT_EQ(Listing(), (std::set<std::string>{"a.vdb", "a.vdo"}));
}

TEST_F(KrfFileTest, BackupNameFollowsTheExtension)
{
    fs::create_directory(Path("dir.d"));
    // A name that already ends in the backup's extension, in either case of letters, would be its
    // own backup and gets none. A name without an extension has one appended, and the dot in the
    // folder "dir.d" does not count as one. Of several extensions only the last is exchanged.
    const struct
    {
        const char* name;
        const char* backup; // empty: no backup
    } cases[] = {
        {"b.VDO", ""},
        {"c", "c.vdo"},
        {"dir.d/e", "dir.d/e.vdo"},
        {"f.setup.vdb", "f.setup.vdo"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        gWriteFile(Path(c.name), "KRF previous");
        gKrfCreateFile(Path(c.name));
        // The name is asked for between creating and closing, since the function takes no argument
        // and speaks of the current file.
        EXPECT_EQ(gKrfBackupName(), *c.backup ? Path(c.backup) : std::string());
        KrfFileRec* record = gKrfCurrentFile;
        EXPECT_TRUE(gKrfClose());
        gKrfFreeFileRec(record);
        // The first eight bytes tell the new header, "KRF File", from the old content, "KRF prev",
        // so this shows that the target was really replaced.
        EXPECT_EQ(gReadFile(Path(c.name)).substr(0, 8), "KRF File");
        if (*c.backup)
        {
            EXPECT_EQ(gReadFile(Path(c.backup)), "KRF previous");
        }
    }
    EXPECT_EQ(Listing(),
              (std::set<std::string>{"b.VDO", "c", "c.vdo", "dir.d", "f.setup.vdb", "f.setup.vdo"}));
}

TEST_F(KrfFileTest, RecordSavedTwiceKeepsTheBackupOfTheFirstSave)
{
    gWriteFile(Path("a.vdb"), "KRF first");
    KrfFileRec* record = gKrfNewFileRec(Path("a.vdb"));
    gKrfCreate(record);
    EXPECT_TRUE(gKrfClose());
    EXPECT_TRUE(record->backupDone);
    EXPECT_TRUE(record->backupMade);
    // A second save of the same record finds backupDone set and makes no new backup. Otherwise the
    // output of the first save would overwrite "KRF first", the state from before the record was
    // saved at all.
    gKrfCreate(record);
    std::int16_t word = 2;
    gKrfTransferI(1, 0, word);
    EXPECT_TRUE(gKrfClose());
    EXPECT_EQ(gReadFile(Path("a.vdo")), "KRF first");
    EXPECT_EQ(gReadFile(Path("a.vdb")), gFileStart() + gTestBytes({0x88, 0x01, 0x00, 0x02}));
    gKrfFreeFileRec(record);
}

TEST_F(KrfFileTest, SavingThroughALinkReplacesTheLinkedFileAndKeepsTheLink)
{
    fs::create_directory(Path("kept"));
    gWriteFile(Path("kept/a.vdb"), "KRF first");
    // The link's target is relative and is resolved from the folder the link lies in, not from the
    // working folder. The save has to work in "kept", where the real file is: putting a new file
    // in place of a.vdb itself would destroy the link.
    fs::create_symlink("kept/a.vdb", Path("a.vdb"));
    KrfFileRec* record = gKrfNewFileRec(Path("a.vdb"));
    // The second pass shows that the link is followed again when the record is used again, and
    // that the backup of the first pass survives.
    for (const unsigned char word : {1, 2})
    {
        SCOPED_TRACE(static_cast<int>(word));
        gKrfCreate(record);
        EXPECT_EQ(gKrfBackupName(), Path("kept/a.vdo"));
        std::int16_t value = word;
        gKrfTransferI(1, 0, value);
        EXPECT_TRUE(gKrfClose());
        EXPECT_TRUE(fs::is_symlink(Path("a.vdb")));
        EXPECT_EQ(gReadFile(Path("kept/a.vdb")), gFileStart() + gTestBytes({0x88, 0x01, 0x00, word}));
    }
    gKrfFreeFileRec(record);
    EXPECT_EQ(gReadFile(Path("kept/a.vdo")), "KRF first");
    EXPECT_EQ(Listing(), (std::set<std::string>{"a.vdb", "kept"}));
}

TEST_F(KrfFileTest, PathLongerThan255BytesIsNotCut)
{
    std::string relative;
    for (int i = 0; i < 4; ++i)
    {
        // Four folders of 90 characters with their slashes and the 9 of the file name make 373,
        // while each single name stays well below the 255 bytes that file systems commonly allow.
        relative += std::string(90, static_cast<char>('a' + i));
        fs::create_directory(Path(relative));
        relative += "/";
    }
    relative += "setup.vdb";
    ASSERT_GT(Path(relative).size(), 255u);
    ASSERT_TRUE(Save(relative, [] {}));
    ASSERT_EQ(gKrfOpenRead(Path(relative)), 0);
    EXPECT_EQ(gKrfCurrentFile->name, Path(relative));
    EXPECT_TRUE(CloseAndFree());
}

// ---- kept segments ----

// Segments of another application in the root container are carried into the next save
// of the record, containers and texts of unknown size included; the original goes to the
// backup.
TEST_F(KrfFileTest, KeptSegmentsAreCopiedFromThePreviousFile)
{
    const std::string keptH = gTestBytes({0x08, 0x01, 0x00, 0x05, 0x82, 0x02}) + "x" + '\0';
    const std::string original =
        gKrfHeaderText() + gTestBytes({0x00, 0x01, 0x00, 0x03, 0x00, 0x11, 0x01, 0x06}) +
        gTestBytes({1, 2, 3, 4, 5, 100}) + gTestBytes({0x12, 0x05, 0x04}) + "keep" +
        gTestBytes({0x03, 0x06}) + keptH + gTestBytes({0x82, 0x07}) + "zz" + '\0' + gTestBytes({0x80, 0x01});
    gWriteFile(Path("kept.vdb"), original);
    ASSERT_EQ(gKrfOpenRead(Path("kept.vdb")), 0);
    KrfFileRec* record = gKrfCurrentFile;
    EXPECT_EQ(record->created, (KrfDateRec{2000, 5, 4, 3, 2, 1}));
    // The original has no modified date among the children of its root, and the record then shows
    // the year 0.
    EXPECT_EQ(record->modified.year, 0);
    gSkipTopLevel();
    // Closed but not freed: the record holds the list of kept segments, and the save below needs
    // it.
    EXPECT_TRUE(gKrfClose());

    gKrfCreate(record);
    std::int16_t word = 3;
    gKrfTransferI(9, 0, word);
    EXPECT_TRUE(gKrfClose());
    gKrfFreeFileRec(record);
    EXPECT_EQ(gReadFile(Path("kept.vdo")), original);

    ASSERT_EQ(gKrfOpenRead(Path("kept.vdb")), 0);
    record = gKrfCurrentFile;
    const std::string saved = gReadFile(Path("kept.vdb"));
    std::vector<std::string> kept;
    // The list is linked through nextSibling in file order. The data of T7 is just "zz", without
    // its end byte, while the data of H6 takes in its children whole, headers and end bytes
    // included.
    for (const KrfDirEntryRec* entry = record->keptRootChildren; entry; entry = entry->nextSibling)
        kept.push_back(std::string(1, entry->kind) + std::to_string(entry->id) + ":" +
                       gHex(saved.substr(entry->dataOffset, entry->dataLength)));
    EXPECT_EQ(kept,
              (std::vector<std::string>{"T5:" + gHex("keep"), "H6:" + gHex(keptH), "T7:" + gHex("zz")}));
    EXPECT_EQ(record->created, (KrfDateRec{2000, 5, 4, 3, 2, 1}));
    EXPECT_EQ(record->modified, kSaveDate);
    gKrfReadHeader();
    gKrfTransferI(9, 0, word);
    EXPECT_TRUE(gKrfLastChild);
    EXPECT_TRUE(CloseAndFree());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(KrfFileTest, KeptSegmentsWithoutBackupCannotBeCopied)
{
    // The last 9 bytes of the start are the modified date with its header. They are added again
    // with 11 in place of 91, because the date is no longer the last child: the T that follows
    // carries the mark instead (92).
    const std::string original = gFileStart().substr(0, gFileStart().size() - 9) +
                                 gTestBytes({0x11, 0x02, 0x06}) + kSaveDateBytes +
                                 gTestBytes({0x92, 0x05, 0x01}) + "k";
    gWriteFile(Path("x.vdo"), original);
    ASSERT_EQ(gKrfOpenRead(Path("x.vdo")), 0);
    KrfFileRec* record = gKrfCurrentFile;
    ASSERT_NE(record->keptRootChildren, nullptr);
    EXPECT_TRUE(gKrfClose());
    gKrfCreate(record);
    // A file named .vdo has no backup, so the save has no old file left from which to take the
    // kept segment. It fails rather than write a file without that segment, and the original stays
    // in place.
    EXPECT_FALSE(gKrfClose());
    gKrfFreeFileRec(record);
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kKrfErrorPrefix) +
                                                   "Can't copy from old file " + Path("x.vdo")});
    EXPECT_EQ(gReadFile(Path("x.vdo")), original);
}

TEST_F(KrfFileTest, FreedKeptEntryLeavesBothLists)
{
    const std::string original = gFileStart().substr(0, gFileStart().size() - 9) +
                                 gTestBytes({0x11, 0x02, 0x06}) + kSaveDateBytes +
                                 gTestBytes({0x12, 0x05, 0x01}) + "k" + gTestBytes({0x92, 0x06, 0x01}) + "m";
    gWriteFile(Path("two.vdb"), original);
    ASSERT_EQ(gKrfOpenRead(Path("two.vdb")), 0);
    KrfFileRec* record = gKrfCurrentFile;
    KrfDirEntryRec* first = record->keptRootChildren;
    ASSERT_NE(first, nullptr);
    // Although the name speaks of a list, the sibling of the freed entry stays alive. Each entry
    // is also in a list of the whole record, and both ends of that list must move on to the entry
    // with id 6, or the record would point at freed memory.
    gKrfFreeDirList(first);
    EXPECT_EQ(first, nullptr);
    ASSERT_NE(record->keptRootChildren, nullptr);
    EXPECT_EQ(record->keptRootChildren->id, 6);
    EXPECT_EQ(record->entriesFirst, record->keptRootChildren);
    EXPECT_EQ(record->entriesLast, record->keptRootChildren);
}

TEST_F(KrfFileTest, CopyFileCopiesEveryByte)
{
    std::string bytes;
    // As 7 is odd, i * 7 runs through all 256 byte values, among them 00 and FF, and repeats after
    // 256 steps. The 10000 bytes also span more than one block of 4096.
    for (int i = 0; i < 10000; ++i)
        bytes += static_cast<char>(i * 7);
    gWriteFile(Path("from"), bytes);
    EXPECT_EQ(gKrfCopyFile(Path("from"), Path("to")), 1);
    EXPECT_EQ(gReadFile(Path("to")), bytes);
    // The copy returns 1 for success and 0 when the source cannot be read, so here 0 is the
    // failure.
    EXPECT_EQ(gKrfCopyFile(Path("missing"), Path("to2")), 0);
}

} // namespace
