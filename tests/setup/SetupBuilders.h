// Builders shared by the setup tests: a record with every field away from its initial value,
// and the argument vector as UTF-8 texts for readable comparisons.
#pragma once

#include "context/RunState.h"
#include "setup/Setup.h"

#include <charconv>
#include <memory>
#include <string>
#include <vector>

// A record in which every stored field differs from its initial value: every flag on, both
// formats set, every text non-empty (some non-ASCII), modes of all three kinds.
inline std::unique_ptr<TSetup> gMakeFullSetup()
{
    // A new record already has its sections, so the references taken below are valid without a
    // check.
    auto setup = std::make_unique<TSetup>();
    setup->path = CStringU("/work/top.vdb");
    TSetupFiles& f = *setup->files;
    f.prematchEnable = f.elementDescEnable = f.nodeElementListEnable = f.overwrite = 1;
    // The two formats differ from each other as well as from the initial one, so an exchange of
    // layout and schematic shows in the dialect: "-HCSPICE".
    f.layoutFormat = kFormatHspice;
    f.schematicFormat = kFormatCdl;
    f.outputEnable = f.flatLayoutEnable = f.flatSchematicEnable = 1;
    f.screenFragmented = f.screenAutomorph = f.screenSeriesOrder = f.screenDetails = 1;
    f.fileFragmented = f.fileSeriesOrder = f.fileAutomorph = f.fileDetails = 1;
    // The file names are relative on purpose. The vector tests see them under "/work", and the
    // round trip can move the whole record into a temporary folder by changing setupFolder alone.
    f.layoutNetlist = CStringU("lay/top.sp");
    f.schematicNetlist = CStringU("sch/top.cdl");
    f.layoutCell = CStringU("TOP");
    f.schematicCell = CStringU("top cell");
    f.prematchFile = CStringU("in/pre.txt");
    f.elementDescFile = CStringU("in/elem.txt");
    f.outputFile = CStringU("out/run.out");
    f.nodeElementList = CStringU("out/list.txt");
    f.flatLayoutNetlist = CStringU("out/lay_flat.sp");
    f.flatSchematicNetlist = CStringU("out/sch_flat.sp");
    // A fixed folder gives the expected vector fixed absolute paths, such as "/work/lay/top.sp".
    f.setupFolder = u"/work";

    TSetupOptions& o = *setup->options;
    // considerBulk starts at 1, so 0 is the value that differs and brings out the "-b" option. The
    // swapping and polarity flags below are cleared for the same reason.
    o.considerBulk = 0;
    o.fetSwappable = 0;
    o.bjtSwappable = 0;
    o.resistorsPolarized = o.capacitorsPolarized = o.inductorsPolarized = 0;
    // The lists use different separators across the record, a blank here, a comma for the soft
    // connection models and a semicolon for the series models, so all three are seen to turn into
    // slashes.
    o.fetExceptions = u"nfet pfet";
    o.bjtExceptions = u"npn";
    o.resistorExceptions = u"rpoly";
    o.capacitorExceptions = u"cmim";
    o.inductorExceptions = u"lspiral";
    o.findSoftConnections = 1;
    o.softConnectionModels = u"nwell,pwell";

    TSetupDeviceParams& d = *setup->deviceParams;
    d.elementValues = d.mosLengthWidth = d.mosAreaPerimeter = d.mosSquares = 1;
    d.deviceAreas = d.lineImpedance = d.lineDelay = d.subcircuitParams = 1;
    // Both tolerances can be represented exactly in binary and have at most three decimals, so
    // they come through the three-decimal option text unchanged.
    d.valueTolerance = 2.5;
    d.geometricTolerance = 0.125;

    TSetupMergeDevices& m = *setup->mergeDevices;
    // Classes with an even index are listed and those with an odd one merge all. The odd ones
    // still get a list, which shows that the list is ignored in that mode: class l holds "lmod1
    // lmod2" but gives "ALL".
    for (int c = 0; c < kMergeClassCount; ++c)
    {
        m.mergeMode[c] = (c % 2 == 0) ? kMergeListed : kMergeAll;
        // The letter is made a string first; adding a char to a literal would move a pointer
        // instead of joining texts.
        m.modelList[c] =
            CStringU(std::string(1, kMergeClassLetters[c]) + "mod1 " + kMergeClassLetters[c] + "mod2");
    }
    // Replaces the "rmod1 rmod2" the loop has just stored, so it must come after the loop. The
    // Greek letter takes non-ASCII text through a listed class.
    m.modelList[kMergeClassR] = CStringU(u"r\u03b1 rpoly");
    m.seriesMode = kMergeListed;
    m.seriesModels = u"nch;pch";
    m.findSeriesDiffering = m.mergeSplitGates = m.removeShorted = m.removeDisconnected = 1;

    TSetupParasitics& p = *setup->parasitics;
    p.rminEnable = p.rmaxEnable = p.cmaxEnable = p.cminEnable = 1;
    p.shortModelsEnable = p.removeModelsEnable = 1;
    // The limits span many orders of magnitude, so they are written with exponents where needed:
    // 1e9 appears as "1e+09" in the vector.
    p.rmin = 0.001;
    p.rmax = 1e9;
    p.cmax = 1e-15;
    p.cmin = 2.5e-18;
    p.shortModels = u"rshort";
    p.removeModels = u"cpar \u03b2";

    TSetupPerformance& perf = *setup->performance;
    // Fast iteration is on in a new record, so 0 is the differing value. It also removes "-i" from
    // the vector, which the capacity test puts back to reach the longest one.
    perf.iterationMode = 0;
    perf.detailedTrialMatching = perf.continueOnMismatch = 1;
    return setup;
}

// The entries of an argument vector as UTF-8.
inline std::vector<std::string> gArgsUtf8(const std::vector<CStringW>& args)
{
    std::vector<std::string> out;
    for (const CStringW& arg : args)
        out.push_back(gToUtf8(arg));
    return out;
}

// Sets gRunMode for its lifetime.
class TRunModeScope
{
public:
    // The old mode is saved in the initializer list, before the body overwrites it.
    explicit TRunModeScope(int mode) : m_saved(gRunMode) { gRunMode = mode; }
    // The destructor also runs when a failed ASSERT leaves the test early, so the mode does not
    // leak into the next test. Nested scopes unwind in reverse order, each restoring what it
    // found.
    ~TRunModeScope() { gRunMode = m_saved; }
    // Copying is ruled out because a copy would restore the saved mode a second time, at the end
    // of its own life.
    TRunModeScope(const TRunModeScope&) = delete;
    TRunModeScope& operator=(const TRunModeScope&) = delete;

private:
    int m_saved;
};

// Every stored field of a record, one "name=value" line each, for comparisons that show the
// field that differs. The record's path and setup folder are not stored and not listed.
inline std::string gDescribeSetup(const TSetup& setup)
{
    // The sections are dereferenced without a check, so a record with one missing must not be
    // passed in. The lines come in a fixed order, which lets two descriptions be compared as plain
    // strings.
    std::string out;
    auto add = [&out](const char* name, const std::string& value)
    { out += std::string(name) + "=" + value + "\n"; };
    // One conversion serves flags, modes and limits, as an int fits a double exactly. Without a
    // precision, to_chars gives the shortest text that reads back as the same value, so two
    // different numbers never look alike; a fixed number of decimals would show 2.5e-18 as 0.
    auto num = [](double value)
    {
        // The shortest form of a double needs far fewer than 64 characters, so the conversion
        // cannot run out of room.
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        // to_chars writes no terminating zero, so the end has to come from result.ptr.
        return std::string(buffer, result.ptr);
    };
    // The mark is part of the text, so two strings with the same characters but a different mark
    // count as different.
    auto text = [](const CStringU& value) { return value.GetRaw() + (value.IsMarked() ? " (marked)" : ""); };
    auto wide = [](const CStringW& value) { return gToUtf8(value); };
    const TSetupFiles& f = *setup.files;
    // Flags are printed as stored, not reduced to yes or no, so a 2 where a 1 was expected is
    // visible.
    add("prematchEnable", num(f.prematchEnable));
    add("elementDescEnable", num(f.elementDescEnable));
    add("nodeElementListEnable", num(f.nodeElementListEnable));
    add("overwrite", num(f.overwrite));
    add("layoutFormat", num(f.layoutFormat));
    add("schematicFormat", num(f.schematicFormat));
    add("outputEnable", num(f.outputEnable));
    add("flatLayoutEnable", num(f.flatLayoutEnable));
    add("flatSchematicEnable", num(f.flatSchematicEnable));
    add("screenFragmented", num(f.screenFragmented));
    add("screenAutomorph", num(f.screenAutomorph));
    add("screenSeriesOrder", num(f.screenSeriesOrder));
    add("screenDetails", num(f.screenDetails));
    add("fileFragmented", num(f.fileFragmented));
    add("fileSeriesOrder", num(f.fileSeriesOrder));
    add("fileAutomorph", num(f.fileAutomorph));
    add("fileDetails", num(f.fileDetails));
    add("layoutNetlist", text(f.layoutNetlist));
    add("schematicNetlist", text(f.schematicNetlist));
    add("layoutCell", text(f.layoutCell));
    add("schematicCell", text(f.schematicCell));
    add("prematchFile", text(f.prematchFile));
    add("elementDescFile", text(f.elementDescFile));
    add("outputFile", text(f.outputFile));
    add("nodeElementList", text(f.nodeElementList));
    add("flatLayoutNetlist", text(f.flatLayoutNetlist));
    add("flatSchematicNetlist", text(f.flatSchematicNetlist));
    const TSetupOptions& o = *setup.options;
    add("considerBulk", num(o.considerBulk));
    add("fetSwappable", num(o.fetSwappable));
    add("bjtSwappable", num(o.bjtSwappable));
    add("resistorsPolarized", num(o.resistorsPolarized));
    add("capacitorsPolarized", num(o.capacitorsPolarized));
    add("inductorsPolarized", num(o.inductorsPolarized));
    add("fetExceptions", wide(o.fetExceptions));
    add("bjtExceptions", wide(o.bjtExceptions));
    add("resistorExceptions", wide(o.resistorExceptions));
    add("capacitorExceptions", wide(o.capacitorExceptions));
    add("inductorExceptions", wide(o.inductorExceptions));
    add("findSoftConnections", num(o.findSoftConnections));
    add("softConnectionModels", wide(o.softConnectionModels));
    const TSetupDeviceParams& d = *setup.deviceParams;
    add("elementValues", num(d.elementValues));
    add("mosLengthWidth", num(d.mosLengthWidth));
    add("mosAreaPerimeter", num(d.mosAreaPerimeter));
    add("mosSquares", num(d.mosSquares));
    add("deviceAreas", num(d.deviceAreas));
    add("lineImpedance", num(d.lineImpedance));
    add("lineDelay", num(d.lineDelay));
    add("subcircuitParams", num(d.subcircuitParams));
    add("valueTolerance", num(d.valueTolerance));
    add("geometricTolerance", num(d.geometricTolerance));
    const TSetupMergeDevices& m = *setup.mergeDevices;
    for (int c = 0; c < kMergeClassCount; ++c)
    {
        const std::string letter(1, kMergeClassLetters[c]);
        // The name is a temporary that lives until the end of the statement; add copies it before
        // then. The class letter tells the entries of the two arrays apart, as in "mergeMode.r".
        add(("mergeMode." + letter).c_str(), num(m.mergeMode[c]));
        add(("modelList." + letter).c_str(), text(m.modelList[c]));
    }
    add("seriesMode", num(m.seriesMode));
    add("seriesModels", wide(m.seriesModels));
    add("findSeriesDiffering", num(m.findSeriesDiffering));
    add("mergeSplitGates", num(m.mergeSplitGates));
    add("removeShorted", num(m.removeShorted));
    add("removeDisconnected", num(m.removeDisconnected));
    const TSetupParasitics& p = *setup.parasitics;
    add("rminEnable", num(p.rminEnable));
    add("rmaxEnable", num(p.rmaxEnable));
    add("cmaxEnable", num(p.cmaxEnable));
    add("cminEnable", num(p.cminEnable));
    add("shortModelsEnable", num(p.shortModelsEnable));
    add("removeModelsEnable", num(p.removeModelsEnable));
    add("rmin", num(p.rmin));
    add("rmax", num(p.rmax));
    add("cmax", num(p.cmax));
    add("cmin", num(p.cmin));
    add("shortModels", wide(p.shortModels));
    add("removeModels", wide(p.removeModels));
    const TSetupPerformance& perf = *setup.performance;
    add("iterationMode", num(perf.iterationMode));
    add("detailedTrialMatching", num(perf.detailedTrialMatching));
    add("continueOnMismatch", num(perf.continueOnMismatch));
    // A stored field added to one of the sections needs its line here as well, or a difference in
    // it would go unnoticed in the comparisons.
    return out;
}
