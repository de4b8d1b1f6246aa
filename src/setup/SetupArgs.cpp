// TSetup::BuildCommandArgs and the option texts of the sections: the record read field by
// field into the engine's argument vector, in the one order the engine's option parser and
// the batch files expect. Paths are resolved against the setup folder and quoted; cells are
// quoted as stored; model lists go through gFormatModelListOption. Each entry is one
// UTF-16 text; options and their values are separate entries except where an option and
// its value form one word (-srmin=..., -HCSPICE, -c..., -dv..., -y..., -v..., -f...).
// The cost is linear in the length of the record's texts.
#include "setup/SetupArgs.h"

#include "platform/CodePage.h"
#include "strings/Format.h"
#include "util/Path.h"

namespace
{

// The program name, entry 0 of every vector.
constexpr char16_t kProgramName[] = u"zmc64";
// The model-list value of merge mode 1.
constexpr char16_t kAllModels[] = u"ALL";
// The letters of the netlist formats 0 to 4 in the dialect entry.
constexpr char kFormatLetters[] = "THPCV";

char16_t gFormatLetter(int format)
{
    return (format >= kFormatFerrox && format <= kFormatVerilog) ? kFormatLetters[format] : u'T';
}

// Appends entries to a vector under construction.
class TArgsBuilder
{
public:
    explicit TArgsBuilder(const CStringW& setupFolder) : m_folder(setupFolder) {}

    void Add(const CStringW& entry) { m_args.push_back(entry); }
    void Add(const CStringU& entry) { m_args.push_back(entry.ToWide()); }
    // The stored path resolved against the setup folder and quoted. An empty path stays
    // empty: resolving it would name the setup folder itself as the file.
    void AddPath(const CStringU& path)
    {
        Add(gQuotedCopy(path.IsEmpty() ? path : gMakeAbsolutePath(m_folder, path)));
    }
    void AddOption(const char16_t* option, const CStringU& value)
    {
        Add(CStringW(option));
        Add(value);
    }
    void AddPathOption(const char16_t* option, const CStringU& path)
    {
        Add(CStringW(option));
        AddPath(path);
    }
    void AddModelList(const char16_t* option, const CStringU& list)
    {
        AddOption(option, gFormatModelListOption(list));
    }
    // Mode 1: the option and "ALL"; mode 2: the option and the list; otherwise nothing.
    void AddMergeMode(const char16_t* option, int mode, const CStringU& list)
    {
        if (mode == kMergeAll)
            AddOption(option, CStringU(kAllModels));
        else if (mode == kMergeListed)
            AddModelList(option, list);
    }
    void AddLimit(const char* format, double value) { Add(gFormat(CStringU(format), "-s", value)); }
    template <class TSection>
    void AddFormatted(const TSection& section, bool (TSection::*format)(CStringW&) const)
    {
        CStringW option;
        if ((section.*format)(option))
            Add(option);
    }

    TArgumentVector& Args() { return m_args; }

private:
    CStringU m_folder;
    TArgumentVector m_args;
};

void gAddFiles(TArgsBuilder& b, const TSetupFiles& files)
{
    b.AddPath(files.layoutNetlist);
    b.AddPath(files.schematicNetlist);
    if (!files.layoutCell.IsBlank())
        b.AddOption(u"-1", gQuotedCopy(files.layoutCell));
    if (!files.schematicCell.IsBlank())
        b.AddOption(u"-2", gQuotedCopy(files.schematicCell));
    if (files.outputEnable)
        b.AddPathOption(u"-o", files.outputFile);
    if (files.nodeElementListEnable)
        b.AddPathOption(u"-l", files.nodeElementList);
    if (files.prematchEnable)
        b.AddPathOption(u"-p", files.prematchFile);
    if (files.elementDescEnable)
        b.AddPathOption(u"-e", files.elementDescFile);
    if (files.flatLayoutEnable)
        b.AddPathOption(u"-t", files.flatLayoutNetlist);
    if (files.flatSchematicEnable)
        b.AddPathOption(u"-h", files.flatSchematicNetlist);
}

void gAddMergeDevices(TArgsBuilder& b, const TSetupMergeDevices& merge)
{
    for (int c = 0; c < kMergeClassCount; ++c)
    {
        const char16_t option[] = {u'-', u'm', static_cast<char16_t>(kMergeClassLetters[c]), 0};
        b.AddMergeMode(option, merge.mergeMode[c], merge.modelList[c]);
    }
    b.AddMergeMode(u"-r", merge.seriesMode, CStringU(merge.seriesModels));
    if (merge.findSeriesDiffering)
        b.Add(CStringW(u"-q"));
    if (merge.mergeSplitGates)
        b.Add(CStringW(u"-g"));
    if (merge.removeShorted)
        b.Add(CStringW(u"-x"));
    if (merge.removeDisconnected)
        b.Add(CStringW(u"-k"));
}

void gAddParasitics(TArgsBuilder& b, const TSetupParasitics& parasitics)
{
    if (parasitics.rminEnable)
        b.AddLimit("%srmin=%g", parasitics.rmin);
    if (parasitics.rmaxEnable)
        b.AddLimit("%srmax=%g", parasitics.rmax);
    if (parasitics.cmaxEnable)
        b.AddLimit("%scmax=%g", parasitics.cmax);
    if (parasitics.cminEnable)
        b.AddLimit("%scmin=%g", parasitics.cmin);
    if (parasitics.removeModelsEnable)
        b.AddModelList(u"-u", CStringU(parasitics.removeModels));
    if (parasitics.shortModelsEnable)
        b.AddModelList(u"-z", CStringU(parasitics.shortModels));
}

void gAddOptions(TArgsBuilder& b, const TSetup& setup)
{
    const TSetupOptions& options = *setup.options;
    if (!options.considerBulk)
        b.Add(CStringW(u"-b"));
    const char16_t dialect[] = {u'-',
                                gFormatLetter(setup.files->layoutFormat),
                                gFormatLetter(setup.files->schematicFormat),
                                u'S',
                                u'P',
                                u'I',
                                u'C',
                                u'E',
                                0};
    b.Add(CStringW(dialect));
    b.AddFormatted(options, &TSetupOptions::FormatNonPolarized);
    const std::pair<const char16_t*, const CStringW*> exceptionLists[] = {
        {u"-df", &options.fetExceptions},      {u"-db", &options.bjtExceptions},
        {u"-dr", &options.resistorExceptions}, {u"-dc", &options.capacitorExceptions},
        {u"-dl", &options.inductorExceptions},
    };
    for (const auto& [option, list] : exceptionLists)
    {
        if (!list->empty())
            b.AddModelList(option, CStringU(*list));
    }
    if (options.findSoftConnections)
        b.AddModelList(u"-w", CStringU(options.softConnectionModels));
}

void gAddDeviceParamsAndPerformance(TArgsBuilder& b, const TSetup& setup)
{
    const TSetupDeviceParams& params = *setup.deviceParams;
    b.AddFormatted(params, &TSetupDeviceParams::FormatConsider);
    if (gAnyElementValueCheck(params))
        b.AddFormatted(params, &TSetupDeviceParams::FormatValueTolerance);
    if (gAnyGeometricCheck(params))
        b.AddFormatted(params, &TSetupDeviceParams::FormatGeometricTolerance);
    if (setup.performance->iterationMode != 0)
        b.Add(CStringW(u"-i"));
    b.AddFormatted(*setup.performance, &TSetupPerformance::FormatContinue);
    b.AddFormatted(*setup.files, &TSetupFiles::FormatScreenVerbosity);
    b.AddFormatted(*setup.files, &TSetupFiles::FormatFileVerbosity);
}

// The option text: the prefix and one letter per flag that is on; false when none is.
bool gFormatLetters(CStringW& option, const char16_t* prefix,
                    std::initializer_list<std::pair<int, char16_t>> flags)
{
    CStringW text(prefix);
    for (const auto& [flag, letter] : flags)
    {
        if (flag)
            text += letter;
    }
    if (text.size() == std::char_traits<char16_t>::length(prefix))
        return false;
    option = text;
    return true;
}

} // namespace

CStringU gFormatModelListOption(const CStringU& list)
{
    CStringU value = gFormat(CStringU("/%s/"), list);
    value.Replace(u' ', u'/');
    value.Replace(u',', u'/');
    value.Replace(u';', u'/');
    return value;
}

CStringU gQuotedCopy(const CStringU& text)
{
    return text.QuoteCopy();
}

unsigned gBatchCodePage(int encoding)
{
    // NOTE: the kinds 1 and 4 are the UTF-8 files; a batch file read in another code page
    // would show every non-ASCII path wrongly, so the chcp line follows the file itself
    // rather than the system's locale.
    return (encoding == 1 || encoding == 4) ? kCodePageUtf8 : gGetAnsiCodePage();
}

bool TSetupFiles::FormatScreenVerbosity(CStringW& option) const
{
    return gFormatLetters(option, u"-v",
                          {{screenFragmented, u'f'},
                           {screenSeriesOrder, u'p'},
                           {screenAutomorph, u'a'},
                           {screenDetails, u'r'}});
}

bool TSetupFiles::FormatFileVerbosity(CStringW& option) const
{
    return gFormatLetters(
        option, u"-f",
        {{fileAutomorph, u'a'}, {fileFragmented, u'f'}, {fileSeriesOrder, u'p'}, {fileDetails, u'r'}});
}

bool TSetupOptions::FormatNonPolarized(CStringW& option) const
{
    return gFormatLetters(option, u"-n",
                          {{!resistorsPolarized, u'r'},
                           {!capacitorsPolarized, u'c'},
                           {!inductorsPolarized, u'l'},
                           {bjtSwappable, u'q'},
                           {fetSwappable, u'f'}});
}

bool TSetupDeviceParams::FormatConsider(CStringW& option) const
{
    return gFormatLetters(option, u"-c",
                          {{elementValues, u'1'},
                           {mosLengthWidth, u'2'},
                           {mosAreaPerimeter, u'3'},
                           {deviceAreas, u'4'},
                           {lineDelay, u'6'},
                           {lineImpedance, u'5'},
                           {mosSquares, u'7'},
                           {subcircuitParams, u'8'}});
}

bool TSetupDeviceParams::FormatValueTolerance(CStringW& option) const
{
    option = gFormatWide(CStringU("-dv%.*f"), 3, valueTolerance);
    return true;
}

bool TSetupDeviceParams::FormatGeometricTolerance(CStringW& option) const
{
    option = gFormatWide(CStringU("-dg%.*f"), 3, geometricTolerance);
    return true;
}

bool TSetupPerformance::FormatContinue(CStringW& option) const
{
    return gFormatLetters(option, u"-y", {{continueOnMismatch, u'1'}, {detailedTrialMatching, u'2'}});
}

bool TSetup::BuildCommandArgs(TArgumentVector& args) const
{
    if (!HasSections())
        return false;
    TArgsBuilder b(files->setupFolder);
    b.Add(CStringW(kProgramName));
    gAddFiles(b, *files);
    gAddMergeDevices(b, *mergeDevices);
    gAddParasitics(b, *parasitics);
    gAddOptions(b, *this);
    gAddDeviceParamsAndPerformance(b, *this);
    TArgumentVector& built = b.Args();
    if (args.size() + built.size() > kCommandArgsCapacity)
        return false;
    args.insert(args.end(), built.begin(), built.end());
    return true;
}
