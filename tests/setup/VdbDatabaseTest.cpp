// The setup database: a default setup's exact bytes, a fully non-default record round
// tripping, paths re-based on Save As, older layouts, version checks and other tools'
// files with the prompt answers and run modes, texts longer than 255 bytes and ANSI texts
// of old files, and the messages of failed loads.
#include "setup/VdbDatabase.h"

#include "setup/KrfFile.h"
#include "setup/SetupBuilders.h"
#include "setup/VdbMapping.h"
#include "support/RecordingOutput.h"
#include "support/RecordingUi.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <sys/resource.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

using TBytes = std::vector<unsigned char>;

class VdbDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int counter = 0;
        m_dir = fs::temp_directory_path() /
                ("zmc_vdb_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        fs::create_directories(m_dir);
        m_previousClock = gKrfSetClock([] { return KrfDateRec{2019, 5, 14, 10, 30, 0}; });
    }
    void TearDown() override
    {
        gKrfSetClock(m_previousClock);
        fs::remove_all(m_dir);
    }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }
    CStringU Path(const std::string& name) const { return CStringU(PathOf(name).c_str()); }

    TBytes ReadBytes(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Writes a KRF file through the library: the version segment, then what body writes.
    void WriteFile(const std::string& name, double version, const std::function<void()>& body) const
    {
        gKrfInit();
        gKrfCreateFile(PathOf(name));
        gKrfTransferR(10, 0, &version, 1);
        body();
        KrfFileRec* record = gKrfCurrentFile;
        ASSERT_TRUE(gKrfClose());
        gKrfFreeFileRec(record);
    }

    fs::path m_dir;
    KrfClock m_previousClock;
};

// Writes one I segment.
void gWord(std::uint16_t id, std::int16_t value)
{
    gKrfTransferI(id, 0, value);
}

// Writes one T segment of the bytes.
void gTextSegment(std::uint16_t id, std::string bytes)
{
    gKrfTransferT(id, 0, bytes);
}

// Writes the setup container with what body writes inside it.
void gSetupContainer(const std::function<void()>& body)
{
    gKrfTransferH(150);
    body();
    gKrfEndSegment();
}

TBytes gHeaderBytes()
{
    const std::string text = "KRF File: Generic\r\nThis is a binary Quenby Database file.\tDO NOT EDIT!!!\r\n"
                             "\x07\x07\x07\x1a";
    TBytes bytes(text.begin(), text.end());
    bytes.insert(bytes.end(), {0x00, 0x01, 0x00});
    return bytes;
}

} // namespace

TEST_F(VdbDatabaseTest, DefaultSetupIsSavedToItsExactBytes)
{
    TSetup setup;
    ASSERT_TRUE(gVdbTransfer(Path("default.vdb"), &setup, true, kVdbProgramVersion));
    TBytes expected = gHeaderBytes();
    const TBytes
        rest =
            {
                0x03, 0x00,                                           // root container
                0x11, 0x01, 0x06, 0x00, 0x1E, 0x0A, 0x0E, 0x05, 0x77, // created 2019-05-14 10:30:00
                0x91, 0x02, 0x06, 0x00, 0x1E, 0x0A, 0x0E, 0x05, 0x77, // modified, last child of the root
                0x0A, 0x0A, 0x04, 0x02, 0x01, 0x92, 0x00, 0x00, 0x00, 0x00, // version 2019.2
                0xC3, 0x96, 0x00, 0x01,                                     // setup container, last top-level
                0x43, 0x01, 0x00, 0x01,                                     // files container
                0x08, 0x01, 0x00, 0x00,                                     // advanced parameters
                0x12, 0x02, 0x00, 0x12, 0x03, 0x00, 0x12, 0x04, 0x00, 0x12, 0x05, 0x00, 0x12,
                0x06, 0x00, // empty paths
                0x12, 0x07, 0x00, 0x12, 0x08, 0x00, 0x12, 0x09, 0x00, 0x12, 0x0A, 0x00, 0x92,
                0x0B, 0x00,             // and cells
                0x08, 0x02, 0x08, 0x1E, // options: bulk, polarized, BJT swappable
                0x12, 0x19, 0x00,       // soft-connection models
                0x12, 0x1B, 0x00, 0x12, 0x1C, 0x00, 0x12, 0x1D, 0x00, 0x12, 0x1E, 0x00, 0x12,
                0x1F, 0x00,                                     // exceptions
                0x1A, 0x03, 0x18,                               // parameters: three reals
                0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //   no parameter flags
                0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //   5.0
                0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //   5.0
                0x08, 0x06, 0x00, 0x00, 0x08, 0x07, 0x00, 0x00, 0x08, 0x08, 0x00, 0x00, // merge modes
                0x12, 0x0A, 0x00, 0x12, 0x0B, 0x00, 0x12, 0x0D, 0x00, 0x12, 0x0C, 0x00, 0x12,
                0x0E, 0x00, // model lists
                0x12, 0x0F, 0x00, 0x12, 0x10, 0x00, 0x12, 0x1A, 0x00, 0x12, 0x11, 0x00, 0x12,
                0x12, 0x00, 0x12, 0x13, 0x00,                   // series-permutable models
                0x08, 0x14, 0x00, 0x00, 0x08, 0x15, 0x00, 0x00, // merge flags, parasitic enables
                0x1A, 0x16, 0x20,                               // parasitic values: four reals of 0
                0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
                0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x17, 0x00, 0x12, 0x18, 0x00, // parasitic lists
                0x08, 0x04, 0x00, 0x01, // performance: fast iteration
                0x88, 0x05, 0x00, 0x00, // verbose, last child
            };
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(ReadBytes("default.vdb"), expected);
}

TEST_F(VdbDatabaseTest, FullyNonDefaultRecordRoundTrips)
{
    auto saved = gMakeFullSetup();
    saved->files->setupFolder = CStringU(m_dir.string()).ToWide();
    ASSERT_TRUE(gVdbTransfer(Path("full.vdb"), saved.get(), true, kVdbProgramVersion));
    TSetup loaded;
    ASSERT_TRUE(gVdbTransfer(Path("full.vdb"), &loaded, false, kVdbProgramVersion));
    // The model lists of classes merged in mode 1 are written but not read back.
    for (int c = 0; c < kMergeClassCount; ++c)
    {
        if (saved->mergeDevices->mergeMode[c] != kMergeListed)
            saved->mergeDevices->modelList[c].Empty();
    }
    EXPECT_EQ(gDescribeSetup(loaded), gDescribeSetup(*saved));
}

TEST_F(VdbDatabaseTest, ModelListOfModeOneIsNotReadBack)
{
    TSetup saved;
    saved.mergeDevices->mergeMode[kMergeClassR] = kMergeListed;
    saved.mergeDevices->modelList[kMergeClassR] = CStringU("x");
    saved.mergeDevices->mergeMode[kMergeClassL] = kMergeAll;
    saved.mergeDevices->modelList[kMergeClassL] = CStringU("y");
    ASSERT_TRUE(gVdbTransfer(Path("lists.vdb"), &saved, true, kVdbProgramVersion));
    TSetup loaded;
    ASSERT_TRUE(gVdbTransfer(Path("lists.vdb"), &loaded, false, kVdbProgramVersion));
    EXPECT_EQ(loaded.mergeDevices->mergeMode[kMergeClassR], kMergeListed);
    EXPECT_EQ(loaded.mergeDevices->modelList[kMergeClassR].GetRaw(), "x");
    EXPECT_EQ(loaded.mergeDevices->mergeMode[kMergeClassL], kMergeAll);
    EXPECT_TRUE(loaded.mergeDevices->modelList[kMergeClassL].IsEmpty());
}

TEST_F(VdbDatabaseTest, SaveAsRebasesEveryStoredPath)
{
    fs::create_directories(m_dir / "old");
    fs::create_directories(m_dir / "new" / "sub");
    TSetup setup;
    setup.files->setupFolder = CStringU((m_dir / "old").string()).ToWide();
    setup.files->layoutNetlist = CStringU("../nets/lay.sp");
    setup.files->schematicNetlist = CStringU("sch.sp");
    setup.files->outputFile = CStringU((m_dir / "out" / "run.out").string().c_str());
    setup.files->prematchFile = CStringU("C:\\elsewhere\\pre.txt"); // an old setup's drive path
    setup.files->layoutCell = CStringU("../cell");                  // cells are no paths
    ASSERT_TRUE(gVdbTransfer(Path("new/sub/s.vdb"), &setup, true, kVdbProgramVersion));

    const TSetupFiles& f = *setup.files;
    EXPECT_EQ(gToUtf8(f.setupFolder), PathOf("new/sub"));
    EXPECT_EQ(f.layoutNetlist.GetRaw(), "../../nets/lay.sp");
    EXPECT_EQ(f.schematicNetlist.GetRaw(), "../../old/sch.sp");
    EXPECT_EQ(f.outputFile.GetRaw(), "../../out/run.out");
    EXPECT_EQ(f.prematchFile.GetRaw(), "C:/elsewhere/pre.txt");
    EXPECT_EQ(f.layoutCell.GetRaw(), "../cell");
    EXPECT_TRUE(f.elementDescFile.IsEmpty());

    TSetup loaded;
    ASSERT_TRUE(gVdbTransfer(Path("new/sub/s.vdb"), &loaded, false, kVdbProgramVersion));
    EXPECT_EQ(loaded.files->layoutNetlist.GetRaw(), "../../nets/lay.sp");
    EXPECT_EQ(loaded.files->schematicNetlist.GetRaw(), "../../old/sch.sp");
}

// A save that cannot create its file, and one whose bytes cannot be flushed when the file
// is closed (a file-size limit), both report failure: the record keeps its paths and
// folder, and the previous file and its backup keep their bytes.
TEST_F(VdbDatabaseTest, FailedSaveChangesNothing)
{
    fs::create_directories(m_dir / "old");
    fs::create_directories(m_dir / "full");
    std::ofstream(PathOf("plain")) << "a file where the folder should be\n";
    std::ofstream(PathOf("full/s.vdb")) << "KRF previous";
    std::ofstream(PathOf("full/s.vdo")) << "KRF older";
    const struct
    {
        const char* name;
        rlim_t fileSizeLimit; // 0: none
        const char* libraryMessage;
    } cases[] = {
        {"plain/s.vdb", 0, nullptr},
        {"full/s.vdb", 200, "VDB Internal Error: File too large"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TSetup setup;
        setup.files->setupFolder = CStringU((m_dir / "old").string()).ToWide();
        setup.files->layoutNetlist = CStringU("lay.sp");
        setup.files->outputFile = CStringU((m_dir / "out.log").string().c_str());
        const std::string before = gDescribeSetup(setup);
        TRecordingUiScope ui;
        rlimit previous{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.fileSizeLimit)
        {
            rlimit limited = previous;
            limited.rlim_cur = c.fileSizeLimit;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        }
        const bool saved = gVdbTransfer(Path(c.name), &setup, true, kVdbProgramVersion);
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(saved);
        EXPECT_EQ(gDescribeSetup(setup), before);
        EXPECT_EQ(gToUtf8(setup.files->setupFolder), PathOf("old"));
        ASSERT_FALSE(ui.messages.empty());
        if (c.libraryMessage)
        {
            EXPECT_EQ(ui.messages.front(), c.libraryMessage);
        }
        EXPECT_EQ(ui.messages.back(), "Can not open file " + PathOf(c.name));
    }
    const TBytes previousBytes = ReadBytes("full/s.vdb");
    EXPECT_EQ(std::string(previousBytes.begin(), previousBytes.end()), "KRF previous");
    const TBytes backupBytes = ReadBytes("full/s.vdo");
    EXPECT_EQ(std::string(backupBytes.begin(), backupBytes.end()), "KRF older");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir / "full"), fs::directory_iterator()), 2);
}

TEST_F(VdbDatabaseTest, PathLongerThan2048BytesIsNotCut)
{
    fs::path dir = m_dir;
    for (int i = 0; i < 11; ++i)
        dir /= std::string(200, static_cast<char>('a' + i));
    fs::create_directories(dir);
    const std::string path = (dir / "long.vdb").string();
    ASSERT_GT(path.size(), 2200u);
    TSetup saved;
    saved.files->layoutCell = CStringU("TOP");
    ASSERT_TRUE(gVdbTransfer(CStringU(path.c_str()), &saved, true, kVdbProgramVersion));
    EXPECT_EQ(gVdbFileName.GetRaw(), path);
    TSetup loaded;
    ASSERT_TRUE(gVdbTransfer(CStringU(path.c_str()), &loaded, false, kVdbProgramVersion));
    EXPECT_EQ(loaded.files->layoutCell.GetRaw(), "TOP");
}

TEST_F(VdbDatabaseTest, TextLongerThan255BytesIsReadBack)
{
    TSetup saved;
    const std::string list = std::string(300, 'm') + " \xce\xb1";
    saved.options->fetExceptions = CStringU(list.c_str()).ToWide();
    saved.files->layoutNetlist = CStringU(("/" + std::string(1000, 'p')).c_str());
    ASSERT_TRUE(gVdbTransfer(Path("long.vdb"), &saved, true, kVdbProgramVersion));
    TSetup loaded;
    ASSERT_TRUE(gVdbTransfer(Path("long.vdb"), &loaded, false, kVdbProgramVersion));
    EXPECT_EQ(gToUtf8(loaded.options->fetExceptions), list);
    EXPECT_EQ(loaded.files->layoutNetlist.GetRaw(), "/" + std::string(1000, 'p'));
}

TEST_F(VdbDatabaseTest, TextOverTheLimitIsCutAtACharacterBoundaryButNamesAreStoredWhole)
{
    TSetup saved;
    // 2046 ASCII bytes and a two-byte character across byte 2047.
    const std::string text = std::string(2046, 'c') + "\xc3\xa9" + "tail";
    saved.options->fetExceptions = CStringU(text.c_str()).ToWide();
    // A cut file or cell name would name another file or cell.
    const std::string netlist = "/" + std::string(3000, 'p') + ".sp";
    saved.files->layoutNetlist = CStringU(netlist.c_str());
    saved.files->schematicCell = CStringU(text.c_str());
    ASSERT_TRUE(gVdbTransfer(Path("cut.vdb"), &saved, true, kVdbProgramVersion));
    TSetup loaded;
    ASSERT_TRUE(gVdbTransfer(Path("cut.vdb"), &loaded, false, kVdbProgramVersion));
    EXPECT_EQ(gToUtf8(loaded.options->fetExceptions), std::string(2046, 'c'));
    EXPECT_EQ(loaded.files->layoutNetlist.GetRaw(), netlist);
    EXPECT_EQ(loaded.files->schematicCell.GetRaw(), text);
}

TEST_F(VdbDatabaseTest, AnsiTextsOfOldFilesAreReadAsWindows1252)
{
    WriteFile("ansi.vdb", 9.3,
              []
              {
                  gSetupContainer(
                      []
                      {
                          gKrfTransferH(1);
                          gTextSegment(2, "r\xe9sistance.sp"); // Windows-1252 e acute
                          gTextSegment(10, "\xce\xb1");        // well-formed UTF-8
                          gKrfEndSegment();
                          gTextSegment(27, "n\x80"); // the euro sign
                      });
              });
    TSetup loaded;
    ASSERT_TRUE(gVdbTransfer(Path("ansi.vdb"), &loaded, false, kVdbProgramVersion));
    EXPECT_EQ(loaded.files->layoutNetlist.GetRaw(), "r\xc3\xa9sistance.sp");
    EXPECT_TRUE(loaded.files->layoutNetlist.IsMarked());
    EXPECT_EQ(loaded.files->layoutCell.GetRaw(), "\xce\xb1");
    EXPECT_EQ(loaded.options->fetExceptions, u"n\u20ac");
}

TEST_F(VdbDatabaseTest, OlderLayoutsLoadTheirLegacyValues)
{
    struct TCase
    {
        const char* name;
        double version;
        std::function<void()> body;
        std::function<void(const TSetup&)> check;
    };
    const TCase cases[] = {
        {"legacy option bits without merge segments", 9.3, [] { gWord(2, 0x01 | 0x20 | 0x80 | 0x100); },
         [](const TSetup& s)
         {
             for (int c = 0; c < kMergeClassCount; ++c)
                 EXPECT_EQ(s.mergeDevices->mergeMode[c], kMergeAll);
             EXPECT_EQ(s.mergeDevices->removeShorted, 1);
             EXPECT_EQ(s.mergeDevices->seriesMode, kMergeAll);
             EXPECT_EQ(s.mergeDevices->findSeriesDiffering, 1);
             EXPECT_EQ(s.files->layoutFormat, kFormatPspice);
             EXPECT_EQ(s.files->schematicFormat, kFormatPspice);
         }},
        {"merge segments overwrite the legacy values", 9.3,
         []
         {
             gWord(2, 0x20);
             gWord(6, 0x0004);
             gWord(20, 0x0008);
         },
         [](const TSetup& s)
         {
             EXPECT_EQ(s.mergeDevices->mergeMode[kMergeClassR], kMergeListed);
             EXPECT_EQ(s.mergeDevices->mergeMode[kMergeClassD], kMergeNone);
             EXPECT_EQ(s.mergeDevices->mergeMode[kMergeClassZ], kMergeAll);
             EXPECT_EQ(s.mergeDevices->removeShorted, 0);
             EXPECT_EQ(s.mergeDevices->mergeSplitGates, 1);
         }},
        {"options word 0", 9.3, [] { gWord(2, 0); },
         [](const TSetup& s)
         {
             EXPECT_EQ(s.options->fetSwappable, 1);
             EXPECT_EQ(s.options->bjtSwappable, 0);
             EXPECT_EQ(s.options->considerBulk, 0);
             EXPECT_EQ(s.options->resistorsPolarized + s.options->capacitorsPolarized +
                           s.options->inductorsPolarized,
                       0);
         }},
        {"shared verbose flags", 9.3, [] { gWord(5, 0x0015); },
         [](const TSetup& s)
         {
             const TSetupFiles& f = *s.files;
             EXPECT_EQ(f.screenFragmented + f.fileFragmented + f.screenSeriesOrder + f.fileSeriesOrder, 4);
             EXPECT_EQ(f.screenAutomorph + f.fileAutomorph + f.screenDetails + f.fileDetails, 0);
         }},
        {"verbose word 1", 9.3, [] { gWord(5, 0x0001); },
         [](const TSetup& s)
         {
             EXPECT_EQ(s.files->fileFragmented, 1);
             EXPECT_EQ(s.files->screenFragmented, 0);
         }},
        {"verbose word 1 of version 3.2", 3.2, [] { gWord(5, 0x0001); },
         [](const TSetup& s)
         {
             EXPECT_EQ(s.files->fileFragmented, 0);
             EXPECT_EQ(s.files->screenFragmented, 1);
         }},
        {"format bits that are no format", 9.3,
         []
         {
             gKrfTransferH(1);
             gWord(1, 0x2010 | 0x1020);
             gKrfEndSegment();
         },
         [](const TSetup& s)
         {
             EXPECT_EQ(s.files->layoutFormat, kFormatVerilog); // unchanged
             EXPECT_EQ(s.files->schematicFormat, kFormatCdl);
         }},
        {"parameter flags as a real", 9.3,
         []
         {
             double values[3] = {130.0, 1.5, 2.5};
             gKrfTransferR(3, 0, values, 3);
         },
         [](const TSetup& s)
         {
             const TSetupDeviceParams& d = *s.deviceParams;
             EXPECT_EQ(d.mosLengthWidth, 1);
             EXPECT_EQ(d.subcircuitParams, 1);
             EXPECT_EQ(d.elementValues + d.mosAreaPerimeter + d.mosSquares + d.deviceAreas + d.lineImpedance +
                           d.lineDelay,
                       0);
             EXPECT_EQ(d.valueTolerance, 1.5);
         }},
        {"conditional lists follow the words read before them", 9.3,
         []
         {
             gWord(21, 0x0010);
             gTextSegment(23, "cpar");
             gTextSegment(24, "rshort");
             gWord(2, 0x0200);
             gTextSegment(25, "nwell");
         },
         [](const TSetup& s)
         {
             EXPECT_EQ(s.parasitics->removeModels, u"cpar");
             EXPECT_TRUE(s.parasitics->shortModels.empty());
             EXPECT_EQ(s.options->softConnectionModels, u"nwell");
         }},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile("old.vdb", c.version, [&c] { gSetupContainer(c.body); });
        TSetup loaded;
        loaded.files->layoutFormat = kFormatVerilog;
        loaded.files->schematicFormat = kFormatHspice;
        TRecordingUiScope ui;
        ASSERT_TRUE(gVdbTransfer(Path("old.vdb"), &loaded, false, kVdbProgramVersion));
        EXPECT_TRUE(ui.messages.empty());
        c.check(loaded);
    }
}

TEST_F(VdbDatabaseTest, NewerVersionIsRefusedInteractivelyAndLoadedInTheQueue)
{
    TSetup saved;
    saved.files->layoutCell = CStringU("TOP");
    ASSERT_TRUE(gVdbTransfer(Path("newer.vdb"), &saved, true, 2020.1));
    {
        TRecordingUiScope ui;
        TSetup loaded;
        EXPECT_FALSE(gVdbTransfer(Path("newer.vdb"), &loaded, false, kVdbProgramVersion));
        EXPECT_TRUE(loaded.files->layoutCell.IsEmpty());
        EXPECT_EQ(ui.messages, std::vector<std::string>{"Error opening file:\n\n" + PathOf("newer.vdb") +
                                                        "\n\nFile written by ZMC V2020.10"});
        EXPECT_TRUE(ui.questions.empty());
    }
    for (int mode : {kRunModeQueue, kRunModeCommandLine})
    {
        TRunModeScope runMode(mode);
        TRecordingUiScope ui;
        TRecordingOutputScope output;
        TSetup loaded;
        EXPECT_TRUE(gVdbTransfer(Path("newer.vdb"), &loaded, false, kVdbProgramVersion));
        EXPECT_EQ(loaded.files->layoutCell.GetRaw(), "TOP");
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(output.deliveries.empty());
    }
}

TEST_F(VdbDatabaseTest, OlderAndSameMajorVersionsLoadSilently)
{
    for (double version : {2019.9, 10.2, 9.3})
    {
        TSetup saved;
        saved.files->layoutCell = CStringU("TOP");
        ASSERT_TRUE(gVdbTransfer(Path("v.vdb"), &saved, true, version));
        TRecordingUiScope ui;
        TSetup loaded;
        EXPECT_TRUE(gVdbTransfer(Path("v.vdb"), &loaded, false, kVdbProgramVersion)) << version;
        EXPECT_EQ(loaded.files->layoutCell.GetRaw(), "TOP");
        EXPECT_TRUE(ui.messages.empty());
    }
}

// A newer file whose later version segment is older than the program: the unknown segment
// is reported after the path, and the setup container asks whether to go on; the scripted
// answer decides. Queue and command-line runs load it without a message or a question.
TEST_F(VdbDatabaseTest, NewerFileAsksWhetherToGoOnWhenPartMayBeMissing)
{
    WriteFile("mixed.vdb", 2020.1,
              []
              {
                  gWord(42, 7);
                  double older = 2019.0;
                  gKrfTransferR(10, 0, &older, 1);
                  gSetupContainer([] { gWord(4, 0x0004); });
              });
    const std::string opening = "Error opening file:\n\n" + PathOf("mixed.vdb");
    const std::string unknown = opening + "File written by unknown application version 2020.10";
    const std::string question = unknown +
                                 "\n\nFile written by ZMC V2019.00\nPart of the Setup may be missing.\n\n "
                                 "Do you wish to continue?";
    for (bool answer : {true, false})
    {
        SCOPED_TRACE(answer);
        TRecordingUiScope ui;
        ui.answers = {answer};
        TSetup loaded;
        EXPECT_EQ(gVdbTransfer(Path("mixed.vdb"), &loaded, false, kVdbProgramVersion), answer);
        EXPECT_EQ(loaded.performance->continueOnMismatch, answer ? 1 : 0);
        EXPECT_EQ(ui.messages, std::vector<std::string>{unknown});
        EXPECT_EQ(ui.questions, std::vector<std::string>{question});
    }
    for (int mode : {kRunModeQueue, kRunModeCommandLine})
    {
        TRunModeScope runMode(mode);
        TRecordingUiScope ui;
        TRecordingOutputScope output;
        TSetup loaded;
        EXPECT_TRUE(gVdbTransfer(Path("mixed.vdb"), &loaded, false, kVdbProgramVersion));
        EXPECT_EQ(loaded.performance->continueOnMismatch, 1);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(ui.questions.empty());
        EXPECT_TRUE(output.deliveries.empty());
    }
}

TEST_F(VdbDatabaseTest, UnknownTopLevelSegmentsAreSkipped)
{
    WriteFile("unknown.vdb", 2019.2,
              []
              {
                  gWord(42, 7);
                  gKrfBeginContainer(150, 2); // another program's setup container
                  gWord(2, 0);
                  gKrfEndSegment();
                  gSetupContainer([] { gWord(4, 0x0004); });
              });
    TRecordingUiScope ui;
    TSetup loaded;
    ASSERT_TRUE(gVdbTransfer(Path("unknown.vdb"), &loaded, false, kVdbProgramVersion));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(loaded.options->considerBulk, 1);
    EXPECT_EQ(loaded.performance->continueOnMismatch, 1);
    EXPECT_EQ(loaded.performance->iterationMode, 0);
}

TEST_F(VdbDatabaseTest, OtherToolsFilesAreRefused)
{
    struct TCase
    {
        std::uint16_t id;
        const char* tool;
    };
    for (const TCase& c : {TCase{100, "Plexa"}, TCase{200, "Tulvane"}})
    {
        WriteFile("other.vdb", 2019.2,
                  [&c]
                  {
                      gWord(c.id, 1);
                      gSetupContainer([] { gWord(4, 0x0004); });
                  });
        {
            TRecordingUiScope ui;
            TSetup loaded;
            EXPECT_FALSE(gVdbTransfer(Path("other.vdb"), &loaded, false, kVdbProgramVersion));
            EXPECT_EQ(loaded.performance->continueOnMismatch, 0);
            EXPECT_EQ(ui.messages, std::vector<std::string>{"Error opening file:\n\n" + PathOf("other.vdb") +
                                                            "\n\nFile written by " + c.tool + " V2019.20"});
        }
        {
            TRunModeScope mode(kRunModeQueue);
            const int savedStatus = gRunStatus;
            gRunStatus = kStatusRunning;
            TRecordingUiScope ui;
            TRecordingOutputScope output;
            TSetup loaded;
            EXPECT_FALSE(gVdbTransfer(Path("other.vdb"), &loaded, false, kVdbProgramVersion));
            EXPECT_EQ(gRunStatus, kStatusSetupUnreadable);
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_TRUE(output.deliveries.empty());
            gRunStatus = savedStatus;
        }
    }
}

TEST_F(VdbDatabaseTest, FailedLoadsShowTheirMessages)
{
    {
        std::ofstream(PathOf("text.vdb")) << "not a setup\n";
    }
    struct TCase
    {
        const char* name;
        std::vector<std::string> messages;
    };
    const TCase cases[] = {
        {"missing.vdb", {"Error finding/opening file.", "Can not open file " + PathOf("missing.vdb")}},
        {"text.vdb", {"Can not open file " + PathOf("text.vdb")}},
    };
    for (const TCase& c : cases)
    {
        {
            TRecordingUiScope ui;
            TSetup loaded;
            EXPECT_FALSE(gVdbTransfer(Path(c.name), &loaded, false, kVdbProgramVersion));
            EXPECT_EQ(ui.messages, c.messages);
        }
        TRunModeScope mode(kRunModeCommandLine);
        TRecordingUiScope ui;
        TRecordingOutputScope output;
        TSetup loaded;
        EXPECT_FALSE(gVdbTransfer(Path(c.name), &loaded, false, kVdbProgramVersion));
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(output.Texts(TDelivery::kOutput), c.messages);
    }
}

TEST_F(VdbDatabaseTest, FormatErrorNamesTheSegmentAndKeepsWhatWasRead)
{
    WriteFile("bad.vdb", 2019.2,
              []
              {
                  gSetupContainer(
                      []
                      {
                          gWord(4, 0x0004);
                          gTextSegment(2, "options as a text");
                          gWord(5, 0x0001);
                      });
              });
    TRecordingUiScope ui;
    TSetup loaded;
    EXPECT_FALSE(gVdbTransfer(Path("bad.vdb"), &loaded, false, kVdbProgramVersion));
    EXPECT_EQ(loaded.performance->continueOnMismatch, 1);
    EXPECT_EQ(loaded.files->fileFragmented, 0);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"VDB Internal Error: Format error",
                                                     "Format error while transferring\n\nOptions Segment.",
                                                     "Can not open file " + PathOf("bad.vdb")}));
    EXPECT_EQ(gVdbResult, kVdbFormatError);
}

TEST(VdbText, WellFormedUtf8)
{
    struct TCase
    {
        const char* bytes;
        bool isWellFormed;
    };
    const TCase cases[] = {
        {"plain", true},
        {"\xc3\xa9", true},
        {"\xe2\x82\xac", true},
        {"\xf0\x9f\x98\x80", true},
        {"\xed\xa0\xbd", true}, // a surrogate as our own texts hold it
        {"\xe9t\xe9", false},
        {"\xc3", false},
        {"\xc0\xaf", false},
        {"\xe0\x80\xaf", false},
        {"\xf5\x80\x80\x80", false},
        {"\x80", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(gIsWellFormedUtf8(c.bytes), c.isWellFormed) << c.bytes;
}
