// The check of the engine's option parser against a setup record: after the record's argument
// vector was parsed, the engine's options and run files are what the record asks for. Shared
// by the round trip of the setup record and that of the setup pages in the window.
#pragma once

#include "context/Output.h"
#include "context/RunFiles.h"
#include "run/CommandLine.h"
#include "setup/Setup.h"
#include "setup/SetupArgs.h"
#include "util/Path.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

// The option-list value the parser keeps for a model list of the record.
inline std::string gParsedListValue(const CStringU& list)
{
    // The expected value comes from gFormatModelListOption instead of a literal, so these checks
    // follow that formatter; the delimiters themselves are spelled out in SetupArgsTest.cpp, where
    // "a;b c" becomes "/a/b/c/".
    return gFormatModelListOption(list).GetRaw();
}

// The mode decides first and the list counts only for kMergeListed. A value that is neither
// kMergeAll nor kMergeListed, even one out of range such as 7, expects an empty text, because no
// merge option is then passed.
inline std::string gParsedMergeValue(int mode, const CStringU& list)
{
    if (mode == kMergeAll)
        return "ALL";
    return mode == kMergeListed ? gParsedListValue(list) : std::string();
}

// Relative names are taken from the setup folder: with "/work" and "lay/top.sp" the engine must
// hold "/work/lay/top.sp".
inline std::string gResolvedSetupPath(const TSetup& setup, const CStringU& path)
{
    return gMakeAbsolutePath(CStringU(setup.files->setupFolder), path).GetRaw();
}

// Compares the parsed engine state with what the record asks for.
inline void gExpectParsedOptions(const TSetup& setup)
{
    // The six sections are dereferenced without a check, so the record must have them all.
    const TSetupFiles& f = *setup.files;
    const TSetupOptions& so = *setup.options;
    const TSetupDeviceParams& d = *setup.deviceParams;
    const TSetupMergeDevices& m = *setup.mergeDevices;
    const TSetupParasitics& p = *setup.parasitics;
    const TSetupPerformance& perf = *setup.performance;
    // The engine's options are global, as are gRunFiles and gVerbosity below. Call this after the
    // parse and before the next gResetEngineState, or it compares the wrong state.
    const EngineOptions& o = gEngineOptions;

    EXPECT_EQ(gRunFiles[kRunFileLayout].path, gResolvedSetupPath(setup, f.layoutNetlist));
    EXPECT_EQ(gRunFiles[kRunFileSchematic].path, gResolvedSetupPath(setup, f.schematicNetlist));
    // A cell of blanks counts as no cell, so " " expects an empty name. Otherwise the name is
    // expected without the quotes it has in the vector: "top cell" keeps its inner blank and
    // nothing more.
    EXPECT_EQ(gRunFiles[kRunFileLayout].cellName, f.layoutCell.IsBlank() ? "" : f.layoutCell.GetRaw());
    EXPECT_EQ(gRunFiles[kRunFileSchematic].cellName,
              f.schematicCell.IsBlank() ? "" : f.schematicCell.GetRaw());
    EXPECT_EQ(gRunFiles[kRunFileLayout].dialect, f.layoutFormat);
    EXPECT_EQ(gRunFiles[kRunFileSchematic].dialect, f.schematicFormat);
    // Each row ties a run file slot to its enable flag and to the record's path. The paths are
    // held by pointer, which is fine because the record outlives the table.
    const std::pair<int, std::pair<int, const CStringU*>> files[] = {
        {kRunFileOutput, {f.outputEnable, &f.outputFile}},
        {kRunFileMatchingResults, {f.nodeElementListEnable, &f.nodeElementList}},
        {kRunFilePrematch, {f.prematchEnable, &f.prematchFile}},
        {kRunFileElementDefs, {f.elementDescEnable, &f.elementDescFile}},
        {kRunFileFlatLayout, {f.flatLayoutEnable, &f.flatLayoutNetlist}},
        {kRunFileFlatSchematic, {f.flatSchematicEnable, &f.flatSchematicNetlist}},
    };
    // A switched-off file must leave its slot empty even when the record still holds a name for
    // it. The slot number is printed because all rows fail on the same source line.
    for (const auto& [slot, file] : files)
        EXPECT_EQ(gRunFiles[slot].path, file.first ? gResolvedSetupPath(setup, *file.second) : "") << slot;
    // These three files also have a flag of their own in the options, which must agree with the
    // slot checked above.
    EXPECT_EQ(o.prematchGiven, f.prematchEnable != 0);
    EXPECT_EQ(o.writeFlatLayout, f.flatLayoutEnable != 0);
    EXPECT_EQ(o.writeFlatSchematic, f.flatSchematicEnable != 0);
    const std::pair<int, int> verbosity[] = {
        {f.screenFragmented, kMaskScreenFragmented},   {f.screenAutomorph, kMaskScreenAutomorph},
        {f.screenSeriesOrder, kMaskScreenSeriesOrder}, {f.screenDetails, kMaskScreenDetails},
        {f.fileFragmented, kMaskFileFragmented},       {f.fileAutomorph, kMaskFileAutomorph},
        {f.fileSeriesOrder, kMaskFileSeriesOrder},     {f.fileDetails, kMaskFileDetails},
    };
    // Comparing both sides as booleans catches a bit that was set without being asked for as well
    // as one that is missing.
    for (const auto& [flag, mask] : verbosity)
        EXPECT_EQ((gVerbosity & mask) != 0, flag != 0) << mask;

    // The sense is reversed here: the record says what is considered or polarized, the engine what
    // is excluded or non-polar, so considerBulk 1 expects excludeBulk false. The two swapping
    // flags further down keep their sense.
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
    // The exception lists do not depend on the swapping or polarity flags. An empty list expects
    // an empty value, not the "//" that formatting an empty list would give.
    for (const auto& [list, parsed] : polarized)
        EXPECT_EQ(gToUtf8(*parsed), list->empty() ? "" : gParsedListValue(CStringU(*list)));
    // Here the flag decides, not the text: with the search on and no models named, the expected
    // value is "//", which differs from the empty value for a search that is off.
    EXPECT_EQ(o.softModels,
              so.findSoftConnections ? gParsedListValue(CStringU(so.softConnectionModels)) : "");

    // The expected set starts all false and the flags below only add to it, so their order is free
    // and two flags may ask for the same parameter. The whole array is compared at the end, which
    // also reveals a parameter nobody asked for.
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
    // A resistance limit makes resistance a considered parameter even when elementValues is off.
    // The geometric case of the round trip relies on this: it clears elementValues but leaves
    // rmaxEnable on.
    if (p.rminEnable || p.rmaxEnable)
        on({kParamResistorR});
    if (p.cminEnable || p.cmaxEnable)
        on({kParamCapacitorC});
    EXPECT_EQ(o.considerParams, consider);
    EXPECT_EQ(o.mosLengthWidthConsidered, d.mosLengthWidth != 0);
    // The record holds percent and the engine a fraction, so 2.5 becomes 0.025. If no element
    // value group is on, no tolerance is passed and 0.05 is expected whatever the record stores.
    EXPECT_DOUBLE_EQ(o.valueTolerance, gAnyElementValueCheck(d) ? d.valueTolerance / 100 : 0.05);
    // The fallback does not equal the record's initial value: a new record stores 5.0 percent, yet
    // with no geometric group on the engine must stay at 0.0001.
    EXPECT_DOUBLE_EQ(o.geometricTolerance, gAnyGeometricCheck(d) ? d.geometricTolerance / 100 : 0.0001);

    for (int c = 0; c < kMergeClassCount; ++c)
        EXPECT_EQ(o.mergeModels[c], gParsedMergeValue(m.mergeMode[c], m.modelList[c]))
            << kMergeClassLetters[c];
    // Both active modes switch series merging on; seriesModels then tells them apart, as "ALL" or
    // as the formatted list.
    EXPECT_EQ(o.seriesMerge, m.seriesMode == kMergeAll || m.seriesMode == kMergeListed);
    EXPECT_EQ(o.seriesModels, gParsedMergeValue(m.seriesMode, CStringU(m.seriesModels)));
    EXPECT_EQ(o.catchPermutedSeries, m.findSeriesDiffering != 0);
    EXPECT_EQ(o.mergeSplitGates, m.mergeSplitGates != 0);
    EXPECT_EQ(o.removeShorted, m.removeShorted != 0);
    EXPECT_EQ(o.removeDisconnected, m.removeDisconnected != 0);

    // -1 stands for a limit that was not given, which keeps it distinct from an enabled limit of
    // 0, the initial rmin of a new record.
    EXPECT_DOUBLE_EQ(o.rMin, p.rminEnable ? p.rmin : -1);
    EXPECT_DOUBLE_EQ(o.rMax, p.rmaxEnable ? p.rmax : -1);
    EXPECT_DOUBLE_EQ(o.cMin, p.cminEnable ? p.cmin : -1);
    EXPECT_DOUBLE_EQ(o.cMax, p.cmaxEnable ? p.cmax : -1);
    EXPECT_EQ(o.removeModels, p.removeModelsEnable ? gParsedListValue(CStringU(p.removeModels)) : "");
    EXPECT_EQ(o.shortModels, p.shortModelsEnable ? gParsedListValue(CStringU(p.shortModels)) : "");

    EXPECT_EQ(o.fastIteration, perf.iterationMode != 0);
    EXPECT_EQ(o.continueOnCountMismatch, perf.continueOnMismatch != 0);
    EXPECT_EQ(o.trialMatchWithoutAsking, perf.detailedTrialMatching != 0);
}
