// Every record built into an argument vector and parsed by the engine's option parser gives
// back the record's options: the vector speaks the parser's language exactly.
#include "setup/SetupArgs.h"

#include "run/EngineReset.h"
#include "run/RunTestSupport.h"
#include "setup/SetupArgsCheck.h"
#include "setup/SetupBuilders.h"
#include "support/RecordingOutput.h"
#include "util/Path.h"

#include <gtest/gtest.h>

#include <functional>

// Turns differently edited setup records into argument vectors, runs them through the engine's
// option parser and has gExpectParsedOptions compare the global engine state with the record. Each
// case starts from the full record and gets a temporary folder of its own, which serves as the
// setup folder. Because the engine state outlives a case, it is reset before the parse and again
// afterwards, once the run files are closed.
TEST(SetupArgsRoundTrip, ParserGivesBackTheRecordsOptions)
{
    struct TCase
    {
        const char* name;
        std::function<void(TSetup&)> edit;
    };
    const TCase cases[] = {
        {"full record", [](TSetup&) {}},
        {"new record",
         [](TSetup& s)
         {
             *s.files = TSetupFiles();
             *s.options = TSetupOptions();
             *s.deviceParams = TSetupDeviceParams();
             *s.mergeDevices = TSetupMergeDevices();
             *s.parasitics = TSetupParasitics();
             *s.performance = TSetupPerformance();
         }},
        {"polarized and not swappable",
         [](TSetup& s)
         {
             s.options->resistorsPolarized = s.options->capacitorsPolarized = s.options->inductorsPolarized =
                 1;
             s.options->fetSwappable = s.options->bjtSwappable = 0;
             s.options->findSoftConnections = 0;
         }},
        {"other merge modes and formats",
         [](TSetup& s)
         {
             // The remainder hands out the modes 0, 1 and 2 in turn, so neighbouring classes
             // differ and a mix-up between them shows.
             for (int c = 0; c < kMergeClassCount; ++c)
                 s.mergeDevices->mergeMode[c] = c % 3;
             s.mergeDevices->seriesMode = kMergeAll;
             s.files->layoutFormat = kFormatVerilog;
             s.files->schematicFormat = kFormatFerrox;
             s.files->layoutCell = CStringU(" ");
         }},
        {"geometric parameters only, one limit, one display group",
         [](TSetup& s)
         {
             TSetupDeviceParams& d = *s.deviceParams;
             d.elementValues = d.lineImpedance = d.lineDelay = d.subcircuitParams = 0;
             s.parasitics->rminEnable = s.parasitics->cmaxEnable = s.parasitics->cminEnable = 0;
             s.parasitics->shortModelsEnable = 0;
             s.files->screenAutomorph = s.files->screenDetails = 0;
             s.files->fileFragmented = s.files->fileSeriesOrder = s.files->fileAutomorph =
                 s.files->fileDetails = 0;
             s.performance->detailedTrialMatching = 0;
         }},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TTempWorkFolder folder;
        TRecordingOutputScope output;
        std::filesystem::create_directories(folder.Path() / "in");
        std::filesystem::create_directories(folder.Path() / "out");
        // The full record names these two files as inputs, so they exist, though empty, before the
        // parse.
        gWriteWholeFile(folder.Under("in/pre.txt"), "");
        gWriteWholeFile(folder.Under("in/elem.txt"), "");
        auto setup = gMakeFullSetup();
        c.edit(*setup);
        // Set after the edit, because the "new record" case replaces the whole files section and
        // with it the folder.
        setup->files->setupFolder = CStringU(folder.Path().string()).ToWide();
        // A new record names no netlists, so both get a name here; the other cases keep those of
        // the full record.
        if (setup->files->layoutNetlist.IsEmpty())
        {
            setup->files->layoutNetlist = CStringU("lay.sp");
            setup->files->schematicNetlist = CStringU("sch.sp");
        }
        TArgumentVector args;
        // A failed build ends the whole test, since there would be no complete vector to parse.
        ASSERT_TRUE(setup->BuildCommandArgs(args));
        gResetEngineState();
        gParseCommandLineOptions(args, nullptr);
        // Matching options are not enough: the parser must also have accepted the vector without a
        // warning or an error.
        EXPECT_TRUE(output.Texts(TDelivery::kWarning).empty());
        EXPECT_TRUE(output.Texts(TDelivery::kError).empty());
        gExpectParsedOptions(*setup);
        // The files are closed while their slots are still filled and before the temporary folder
        // goes at the end of the loop body.
        gCloseTestRunFiles();
        gResetEngineState();
    }
}
