// Every record built into an argument vector and parsed by the engine's option parser gives
// back the record's options: the vector speaks the parser's language exactly.
#include "setup/SetupArgs.h"

#include "context/Output.h"
#include "run/EngineReset.h"
#include "run/RunTestSupport.h"
#include "setup/SetupBuilders.h"
#include "support/RecordingOutput.h"
#include "util/Path.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The option-list value the parser keeps for a model list of the record.
std::string gList(const CStringU& list)
{
    return gFormatModelListOption(list).GetRaw();
}

std::string gMergeValue(int mode, const CStringU& list)
{
    if (mode == kMergeAll)
        return "ALL";
    return mode == kMergeListed ? gList(list) : std::string();
}

std::string gResolved(const TSetup& setup, const CStringU& path)
{
    return gMakeAbsolutePath(CStringU(setup.files->setupFolder), path).GetRaw();
}

// Compares the parsed engine state with what the record asks for.
void gExpectParsedOptions(const TSetup& setup)
{
    const TSetupFiles& f = *setup.files;
    const TSetupOptions& so = *setup.options;
    const TSetupDeviceParams& d = *setup.deviceParams;
    const TSetupMergeDevices& m = *setup.mergeDevices;
    const TSetupParasitics& p = *setup.parasitics;
    const TSetupPerformance& perf = *setup.performance;
    const EngineOptions& o = gEngineOptions;

    EXPECT_EQ(gRunFiles[kRunFileLayout].path, gResolved(setup, f.layoutNetlist));
    EXPECT_EQ(gRunFiles[kRunFileSchematic].path, gResolved(setup, f.schematicNetlist));
    EXPECT_EQ(gRunFiles[kRunFileLayout].cellName, f.layoutCell.IsBlank() ? "" : f.layoutCell.GetRaw());
    EXPECT_EQ(gRunFiles[kRunFileSchematic].cellName,
              f.schematicCell.IsBlank() ? "" : f.schematicCell.GetRaw());
    EXPECT_EQ(gRunFiles[kRunFileLayout].dialect, f.layoutFormat);
    EXPECT_EQ(gRunFiles[kRunFileSchematic].dialect, f.schematicFormat);
    const std::pair<int, std::pair<int, const CStringU*>> files[] = {
        {kRunFileOutput, {f.outputEnable, &f.outputFile}},
        {kRunFileMatchingResults, {f.nodeElementListEnable, &f.nodeElementList}},
        {kRunFilePrematch, {f.prematchEnable, &f.prematchFile}},
        {kRunFileElementDefs, {f.elementDescEnable, &f.elementDescFile}},
        {kRunFileFlatLayout, {f.flatLayoutEnable, &f.flatLayoutNetlist}},
        {kRunFileFlatSchematic, {f.flatSchematicEnable, &f.flatSchematicNetlist}},
    };
    for (const auto& [slot, file] : files)
        EXPECT_EQ(gRunFiles[slot].path, file.first ? gResolved(setup, *file.second) : "") << slot;
    EXPECT_EQ(o.prematchGiven, f.prematchEnable != 0);
    EXPECT_EQ(o.writeFlatLayout, f.flatLayoutEnable != 0);
    EXPECT_EQ(o.writeFlatSchematic, f.flatSchematicEnable != 0);
    const std::pair<int, int> verbosity[] = {
        {f.screenFragmented, kMaskScreenFragmented},   {f.screenAutomorph, kMaskScreenAutomorph},
        {f.screenSeriesOrder, kMaskScreenSeriesOrder}, {f.screenDetails, kMaskScreenDetails},
        {f.fileFragmented, kMaskFileFragmented},       {f.fileAutomorph, kMaskFileAutomorph},
        {f.fileSeriesOrder, kMaskFileSeriesOrder},     {f.fileDetails, kMaskFileDetails},
    };
    for (const auto& [flag, mask] : verbosity)
        EXPECT_EQ((gVerbosity & mask) != 0, flag != 0) << mask;

    EXPECT_EQ(o.excludeBulk, !so.considerBulk);
    EXPECT_EQ(o.nonPolarResistors, !so.resistorsPolarized);
    EXPECT_EQ(o.nonPolarCapacitors, !so.capacitorsPolarized);
    EXPECT_EQ(o.nonPolarInductors, !so.inductorsPolarized);
    EXPECT_EQ(o.swappableBjts, so.bjtSwappable != 0);
    EXPECT_EQ(o.swappableFets, so.fetSwappable != 0);
    const std::pair<const CStringW*, const CStringW*> polarized[] = {
        {&so.fetExceptions, &o.polarizedFets},           {&so.bjtExceptions, &o.polarizedBjts},
        {&so.resistorExceptions, &o.polarizedResistors}, {&so.capacitorExceptions, &o.polarizedCapacitors},
        {&so.inductorExceptions, &o.polarizedInductors},
    };
    for (const auto& [list, parsed] : polarized)
        EXPECT_EQ(gToUtf8(*parsed), list->empty() ? "" : gList(CStringU(*list)));
    EXPECT_EQ(o.softModels, so.findSoftConnections ? gList(CStringU(so.softConnectionModels)) : "");

    std::array<bool, kConsiderParamCount> consider{};
    auto on = [&consider](std::initializer_list<ConsiderParam> params)
    {
        for (ConsiderParam param : params)
            consider[param] = true;
    };
    if (d.elementValues)
        on({kParamResistorR, kParamCapacitorC, kParamInductorL});
    if (d.mosLengthWidth)
        on({kParamMosLength, kParamMosWidth});
    if (d.mosAreaPerimeter)
        on({kParamMosSourceArea, kParamMosDrainArea, kParamMosSourcePerimeter, kParamMosDrainPerimeter});
    if (d.deviceAreas)
        on({kParamGaAsFetArea, kParamDiodeArea, kParamJfetArea, kParamBjtArea, kParamMesfetArea});
    if (d.lineImpedance)
        on({kParamTlineZ0});
    if (d.lineDelay)
        on({kParamTlineTD, kParamTlineF, kParamTlineNL});
    if (d.mosSquares)
        on({kParamMosNRD, kParamMosNRS, kParamMosNRG, kParamMosNRB});
    if (d.subcircuitParams)
        on({kParamSubcircuit});
    if (p.rminEnable || p.rmaxEnable)
        on({kParamResistorR});
    if (p.cminEnable || p.cmaxEnable)
        on({kParamCapacitorC});
    EXPECT_EQ(o.considerParams, consider);
    EXPECT_EQ(o.mosLengthWidthConsidered, d.mosLengthWidth != 0);
    EXPECT_DOUBLE_EQ(o.valueTolerance, gAnyElementValueCheck(d) ? d.valueTolerance / 100 : 0.05);
    EXPECT_DOUBLE_EQ(o.geometricTolerance, gAnyGeometricCheck(d) ? d.geometricTolerance / 100 : 0.0001);

    for (int c = 0; c < kMergeClassCount; ++c)
        EXPECT_EQ(o.mergeModels[c], gMergeValue(m.mergeMode[c], m.modelList[c])) << kMergeClassLetters[c];
    EXPECT_EQ(o.seriesMerge, m.seriesMode == kMergeAll || m.seriesMode == kMergeListed);
    EXPECT_EQ(o.seriesModels, gMergeValue(m.seriesMode, CStringU(m.seriesModels)));
    EXPECT_EQ(o.catchPermutedSeries, m.findSeriesDiffering != 0);
    EXPECT_EQ(o.mergeSplitGates, m.mergeSplitGates != 0);
    EXPECT_EQ(o.removeShorted, m.removeShorted != 0);
    EXPECT_EQ(o.removeDisconnected, m.removeDisconnected != 0);

    EXPECT_DOUBLE_EQ(o.rMin, p.rminEnable ? p.rmin : -1);
    EXPECT_DOUBLE_EQ(o.rMax, p.rmaxEnable ? p.rmax : -1);
    EXPECT_DOUBLE_EQ(o.cMin, p.cminEnable ? p.cmin : -1);
    EXPECT_DOUBLE_EQ(o.cMax, p.cmaxEnable ? p.cmax : -1);
    EXPECT_EQ(o.removeModels, p.removeModelsEnable ? gList(CStringU(p.removeModels)) : "");
    EXPECT_EQ(o.shortModels, p.shortModelsEnable ? gList(CStringU(p.shortModels)) : "");

    EXPECT_EQ(o.fastIteration, perf.iterationMode != 0);
    EXPECT_EQ(o.continueOnCountMismatch, perf.continueOnMismatch != 0);
    EXPECT_EQ(o.trialMatchWithoutAsking, perf.detailedTrialMatching != 0);
}

} // namespace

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
        gWriteWholeFile(folder.Under("in/pre.txt"), "");
        gWriteWholeFile(folder.Under("in/elem.txt"), "");
        auto setup = gMakeFullSetup();
        c.edit(*setup);
        setup->files->setupFolder = CStringU(folder.Path().string()).ToWide();
        if (setup->files->layoutNetlist.IsEmpty())
        {
            setup->files->layoutNetlist = CStringU("lay.sp");
            setup->files->schematicNetlist = CStringU("sch.sp");
        }
        TArgumentVector args;
        ASSERT_TRUE(setup->BuildCommandArgs(args));
        gResetEngineState();
        gParseCommandLineOptions(args, nullptr);
        EXPECT_TRUE(output.Texts(TDelivery::kWarning).empty());
        EXPECT_TRUE(output.Texts(TDelivery::kError).empty());
        gExpectParsedOptions(*setup);
        gCloseTestRunFiles();
        gResetEngineState();
    }
}
