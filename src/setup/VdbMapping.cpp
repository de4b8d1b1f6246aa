// The segments of a setup file's setup container and files container, each described once
// by an entry of a layout table in writing order: saving walks the table, loading looks the
// id of each child it meets up in it. The words pack flags bit by bit; merge modes take two
// bits per class, the lower for mode 1 and the upper for mode 2. Costs: one pass over the
// table per child read, and the length of each text.
#include "setup/VdbMapping.h"

#include "platform/CodePage.h"
#include "setup/KrfFile.h"
#include "setup/SetupText.h"
#include "setup/VdbDatabase.h"
#include "strings/Translate.h"
#include "strings/Utf8Bytes.h"

#include <cmath>
#include <limits>
#include <span>

namespace
{

// ---- labels of the format-error box ----
constexpr char16_t kLabelAdvanced[] = u"__$$Translatable$$_Advanced Parameters Segment.";
// Besides the layout file name, this label serves the soft-connection list, every per-class model
// list and the series model list, so a box with this text does not by itself tell which segment
// failed.
constexpr char16_t kLabelLayoutFile[] = u"__$$Translatable$$_Layout File Segment.";
constexpr char16_t kLabelSchematicFile[] = u"__$$Translatable$$_Schematic File Segment.";
constexpr char16_t kLabelOutputFile[] = u"__$$Translatable$$_Output File Segment.";
constexpr char16_t kLabelElementList[] = u"__$$Translatable$$_Element List Segment.";
constexpr char16_t kLabelPrematch[] = u"__$$Translatable$$_Prematch File Segment. ";
// Shared by ids 7, 8 and 9: a failed transfer of either flat netlist name shows this label too.
constexpr char16_t kLabelElementDesc[] = u"__$$Translatable$$_Element Description File Segment.";
constexpr char16_t kLabelLayoutCell[] = u"__$$Translatable$$_Layout Cell Segment.";
constexpr char16_t kLabelSchematicCell[] = u"__$$Translatable$$_Schematic Cell Segment.";
constexpr char16_t kLabelOptions[] = u"__$$Translatable$$_Options Segment.";
constexpr char16_t kLabelPolarFet[] = u"__$$Translatable$$_Layout Polar FET Segment.";
constexpr char16_t kLabelPolarBjt[] = u"__$$Translatable$$_Layout Polar BJT Segment.";
// Shown untranslated.
constexpr char16_t kLabelPolarRes[] = u"Layout Polar Res Segment.";
constexpr char16_t kLabelPolarCap[] = u"__$$Translatable$$_Layout Polar Cap Segment.";
constexpr char16_t kLabelPolarInd[] = u"__$$Translatable$$_Layout Polar Ind Segment.";
constexpr char16_t kLabelParameter[] = u"__$$Translatable$$_Parameter Segment.";
constexpr char16_t kLabelParasiticFile[] = u"__$$Translatable$$_Parasitic File Segment.";
constexpr char16_t kLabelPerformance[] = u"__$$Translatable$$_Performance Segment.";
constexpr char16_t kLabelVerbose[] = u"__$$Translatable$$_Verbose Segment.";

// ---- ids ----
constexpr std::uint16_t kSetupContainerId = 150;
// The same number as the advanced-parameters word inside this container. The two do not clash,
// because an id is looked up only in the table of the container being read.
constexpr std::uint16_t kFilesContainerId = 1;

// ---- word bits ----
// Advanced-parameters word.
constexpr std::uint16_t kAdvNodeList = 0x0001;
constexpr std::uint16_t kAdvPrematch = 0x0002;
constexpr std::uint16_t kAdvElementDesc = 0x0004;
constexpr std::uint16_t kAdvOverwrite = 0x0008;
constexpr std::uint16_t kAdvOutput = 0x0040;
constexpr std::uint16_t kAdvFlatLayout = 0x0080;
constexpr std::uint16_t kAdvFlatSchematic = 0x0200;
// The two format masks share no bit with each other or with the enable flags above, so both
// formats and all flags can be ORed into one word. A new flag must stay clear of 0x7830 as well as
// of the flags in use.
constexpr std::uint16_t kAdvLayoutFormatMask = 0x2810;
constexpr std::uint16_t kAdvSchematicFormatMask = 0x5020;
// The bits of the formats 0 to 4 under their masks.
constexpr std::uint16_t kLayoutFormatBits[] = {0x0000, 0x0800, 0x0010, 0x0810, 0x2000};
// Indexed by the format number, like the layout table. Layout format 3 with schematic format 1
// gives 0x0810 | 0x1000 = 0x1810, and each mask then picks its own part out again.
constexpr std::uint16_t kSchematicFormatBits[] = {0x0000, 0x1000, 0x0020, 0x1020, 0x4000};

// Options word.
constexpr std::uint16_t kOptLegacyPspice = 0x0001;
constexpr std::uint16_t kOptBulk = 0x0002;
constexpr std::uint16_t kOptResistorsPolarized = 0x0004;
constexpr std::uint16_t kOptCapacitorsPolarized = 0x0008;
constexpr std::uint16_t kOptInductorsPolarized = 0x0010;
// The legacy bits of this word are only read. Saving leaves them clear, and the merge segments
// carry those settings instead.
constexpr std::uint16_t kOptLegacyMergeAll = 0x0020;
constexpr std::uint16_t kOptLegacySeries = 0x0080;
constexpr std::uint16_t kOptLegacyFindSeries = 0x0100;
constexpr std::uint16_t kOptSoftConnections = 0x0200;
// Stored inverted, unlike its neighbours: a word without this bit loads as swappable FETs.
constexpr std::uint16_t kOptFetNotSwappable = 0x0400;
constexpr std::uint16_t kOptBjtSwappable = 0x0800;

// Performance word.
constexpr std::uint16_t kPerfFastIteration = 0x0001;
constexpr std::uint16_t kPerfTrialMatching = 0x0002;
constexpr std::uint16_t kPerfContinue = 0x0004;

// Verbose word.
constexpr std::uint16_t kVerbFileFragmented = 0x0001;
constexpr std::uint16_t kVerbFileAutomorph = 0x0002;
constexpr std::uint16_t kVerbFileSeries = 0x0004;
constexpr std::uint16_t kVerbFileDetails = 0x0008;
// Only read, never written: it marks a word whose file bits apply to the screen as well.
constexpr std::uint16_t kVerbLegacyShared = 0x0010;
constexpr std::uint16_t kVerbScreenFragmented = 0x0020;
constexpr std::uint16_t kVerbScreenAutomorph = 0x0040;
constexpr std::uint16_t kVerbScreenSeries = 0x0080;
constexpr std::uint16_t kVerbScreenDetails = 0x0100;
// The file version whose verbose words have the screen and file groups exchanged.
constexpr double kVersionSwappedVerbose = 3.2;

// Merge flags word.
constexpr std::uint16_t kMergeRemoveShorted = 0x0001;
constexpr std::uint16_t kMergeFindSeries = 0x0002;
constexpr std::uint16_t kMergeRemoveDisconnected = 0x0004;
constexpr std::uint16_t kMergeSplitGates = 0x0008;

// Parasitic enables word.
constexpr std::uint16_t kParRmin = 0x0001;
constexpr std::uint16_t kParRmax = 0x0002;
constexpr std::uint16_t kParCmax = 0x0004;
constexpr std::uint16_t kParCmin = 0x0008;
constexpr std::uint16_t kParRemove = 0x0010;
constexpr std::uint16_t kParShort = 0x0020;

// The mode-1 bit of a class in its merge-mode word; the mode-2 bit is the next one up.
struct TModeBit
{
    // Index into the mergeMode array of the merge section.
    int mergeClass;
    std::uint16_t lowBit;
};
// Each class takes two neighbouring bits, so the low bits must lie at least two places apart.
// Class R listed and class C merging all give 0x0004 | 0x0080 = 0x0084.
constexpr TModeBit kMergeModes1[] = {
    {kMergeClassR, 0x0002}, {kMergeClassL, 0x0010}, {kMergeClassC, 0x0080},
    {kMergeClassB, 0x0400}, {kMergeClassD, 0x2000},
};
// The last entry breaks the spacing of the others: its pair is 0x4000 and 0x8000, where the last
// pair of the first word is 0x2000 and 0x4000. The top bit makes the stored 16-bit value negative,
// which is why words are cast back to unsigned before they are unpacked.
constexpr TModeBit kMergeModes2[] = {
    {kMergeClassJ, 0x0002}, {kMergeClassM, 0x0010}, {kMergeClassQ, 0x0080},
    {kMergeClassS, 0x0400}, {kMergeClassZ, 0x4000},
};
constexpr std::uint16_t kSeriesModeLowBit = 0x0002;

// Asked again at each use instead of being kept, so the constant layout tables can name fields
// while the section records they belong to are looked up at the moment of the transfer.
TVdbSections& S()
{
    return gVdbSections;
}

// Any nonzero flag sets the bit, so a flag holding 5 is saved like one holding 1 and comes back
// from gFlag as 1.
std::uint16_t gBit(int flag, std::uint16_t bit)
{
    return flag ? bit : 0;
}

int gFlag(std::uint16_t word, std::uint16_t bit)
{
    return (word & bit) ? 1 : 0;
}

// The bits of a merge mode: the low bit for mode 1, the one above it for mode 2.
std::uint16_t gModeBits(int mode, std::uint16_t lowBit)
{
    if (mode == kMergeAll)
        return lowBit;
    if (mode == kMergeListed)
        return static_cast<std::uint16_t>(lowBit << 1);
    // Any other mode is stored as two clear bits and therefore loads as kMergeNone.
    return 0;
}

int gModeOf(std::uint16_t word, std::uint16_t lowBit)
{
    // The low bit is tested first, so a word with both bits of a class set loads as kMergeAll.
    if (word & lowBit)
        return kMergeAll;
    if (word & static_cast<std::uint16_t>(lowBit << 1))
        return kMergeListed;
    return kMergeNone;
}

// The label's display text: translated unless it is written without the marker.
CStringU gLabel(const char16_t* label)
{
    const CStringW text(label);
    return text.starts_with(kTranslatableMarker) ? gTranslateU(label) : CStringU(text);
}

// After a transfer: true when it failed, having shown the segment's format-error box when
// it has a label. The library's own report comes first and has stopped the transfer, so
// the box is shown once, by the segment that failed.
bool gTransferFailed(const char16_t* label)
{
    // Either flag counts as failure: gVdbAborted belongs to the whole transfer, gKrfFailed to the
    // segment library. Callers must test this before they use what was read.
    if (!gVdbAborted && !gKrfFailed)
        return false;
    if (label)
        gVdbShowFormatError(gLabel(label));
    return true;
}

// One I segment: pack the word from the sections when saving, unpack it when loading.
void gTransferWord(std::uint16_t id, const char16_t* label, std::uint16_t (*pack)(),
                   void (*unpack)(std::uint16_t))
{
    if (gVdbAborted)
        return;
    // The word travels through the shared gVdbWord. It is filled only when saving, because when
    // loading the transfer call itself supplies the value.
    if (!gVdbReading)
        gVdbWord = static_cast<std::int16_t>(pack());
    gKrfTransferI(id, 0, gVdbWord);
    if (gTransferFailed(label))
        return;
    // Reached only after a successful read, so a failed segment leaves the sections as they were.
    // The cast to unsigned restores bit 15 as a plain bit: a stored -32768 becomes 0x8000 again.
    if (gVdbReading)
        unpack(static_cast<std::uint16_t>(gVdbWord));
}

// ---- texts ----

// A text field of a section: UTF-8 or UTF-16.
struct TTextField
{
    // Exactly one of the two pointers is set. A null utf8 means that the field is the wide one,
    // and the code then dereferences wide without a further test.
    CStringU* utf8 = nullptr;
    CStringW* wide = nullptr;
    // Stored whole, never cut to the text limit: a cut file name or cell name would name
    // another file or cell, and the saved setup would then compare something else.
    bool whole = false;
};

// One child of a container: a word, real or container with an operation of its own, or a
// text segment described by its label, its field and the condition for taking a text read.
struct TChild
{
    std::uint16_t id;
    // This pointer decides how the entry is handled: when it is set, the three members below are
    // null and must not be used.
    void (*operation)();   // null for a text
    const char16_t* label; // text: the format-error label, null for none
    TTextField (*field)(); // text: the field in the current sections
    // Asked after the text has been read, so it sees the values set by segments loaded earlier.
    // Saving does not ask it.
    bool (*isTaken)();     // text, loading: whether the field takes the text read
};

bool gAlways()
{
    return true;
}

constexpr TChild gOperation(std::uint16_t id, void (*operation)())
{
    return {id, operation, nullptr, nullptr, nullptr};
}

constexpr TChild gText(std::uint16_t id, const char16_t* label, TTextField (*field)(),
                       bool (*isTaken)() = gAlways)
{
    return {id, nullptr, label, field, isTaken};
}

// The member is a template argument, so every field gets a plain function of its own whose address
// fits the constant table. Every text of the files section is marked whole.
template <CStringU TSetupFiles::*member> TTextField gFileText()
{
    return {&(S().files->*member), nullptr, true};
}

// Leaves whole at false, so these exception and model lists are cut to the text limit when saved.
template <CStringW TSetupOptions::*member> TTextField gOptionText()
{
    return {nullptr, &(S().options->*member)};
}

template <int mergeClass> TTextField gModelListText()
{
    return {&S().mergeDevices->modelList[mergeClass], nullptr};
}

// True only in mode kMergeListed. The mode word of the class has to be loaded before its list,
// otherwise the list is judged by the mode that was there before.
template <int mergeClass> bool gIsListed()
{
    return S().mergeDevices->mergeMode[mergeClass] == kMergeListed;
}

TTextField gSeriesModelsText()
{
    return {nullptr, &S().mergeDevices->seriesModels};
}

TTextField gRemoveModelsText()
{
    return {nullptr, &S().parasitics->removeModels};
}

TTextField gShortModelsText()
{
    return {nullptr, &S().parasitics->shortModels};
}

// Saving writes the text even when its condition is off, so the segment is present in the file in
// either case and the condition matters on loading alone.
void gTransferText(const TChild& segment)
{
    if (gVdbAborted)
        return;
    const TTextField field = segment.field();
    CStringA bytes;
    if (!gVdbReading)
    {
        // Wide fields are converted first, so that both kinds have the same form in the file and
        // the limit counts UTF-8 bytes, not wide characters. A two-byte character that would
        // occupy bytes 2047 and 2048 is dropped entirely instead of being split.
        const CStringU text = field.utf8 ? *field.utf8 : CStringU(*field.wide);
        bytes = field.whole ? text.GetRaw() : gCStringULeftWithin(text, kVdbTextLimit).GetRaw();
    }
    gKrfTransferT(segment.id, 0, bytes);
    // The condition comes after the transfer on purpose: an unwanted text must still be read so
    // that the file moves on to the next child. Its bytes are then dropped and the field keeps its
    // value.
    if (gTransferFailed(segment.label) || !gVdbReading || !segment.isTaken())
        return;
    const CStringU text = gVdbDecodeText(bytes);
    if (field.utf8)
        *field.utf8 = text;
    else
        *field.wide = text.ToWide();
}

// ---- layout tables, in writing order ----

const TChild kFilesChildren[] = {
    gOperation(1, gVdbTransferAdvancedParams),
    gText(2, kLabelLayoutFile, gFileText<&TSetupFiles::layoutNetlist>),
    gText(3, kLabelSchematicFile, gFileText<&TSetupFiles::schematicNetlist>),
    gText(4, kLabelOutputFile, gFileText<&TSetupFiles::outputFile>),
    gText(5, kLabelElementList, gFileText<&TSetupFiles::nodeElementList>),
    gText(6, kLabelPrematch, gFileText<&TSetupFiles::prematchFile>),
    gText(7, kLabelElementDesc, gFileText<&TSetupFiles::elementDescFile>),
    gText(8, kLabelElementDesc, gFileText<&TSetupFiles::flatLayoutNetlist>),
    gText(9, kLabelElementDesc, gFileText<&TSetupFiles::flatSchematicNetlist>),
    gText(10, kLabelLayoutCell, gFileText<&TSetupFiles::layoutCell>),
    gText(11, kLabelSchematicCell, gFileText<&TSetupFiles::schematicCell>),
};

// The order is binding where one entry depends on another. The options word (2) resets the merge
// modes, series mode and merge flags from its legacy bits, so it must precede 6, 7, 8 and 20, or
// it would wipe what they loaded. The mode words must precede the model lists, 8 must precede 19,
// 2 must precede 25, and 21 must precede 23 and 24. Ids must be unique within a table, but they
// need not ascend.
const TChild kSetupChildren[] = {
    gOperation(kFilesContainerId, gVdbTransferFiles),
    gOperation(2, gVdbTransferOptions),
    gText(25, kLabelLayoutFile, gOptionText<&TSetupOptions::softConnectionModels>,
          [] { return S().options->findSoftConnections != 0; }),
    gText(27, kLabelPolarFet, gOptionText<&TSetupOptions::fetExceptions>),
    gText(28, kLabelPolarBjt, gOptionText<&TSetupOptions::bjtExceptions>),
    gText(29, kLabelPolarRes, gOptionText<&TSetupOptions::resistorExceptions>),
    gText(30, kLabelPolarCap, gOptionText<&TSetupOptions::capacitorExceptions>),
    gText(31, kLabelPolarInd, gOptionText<&TSetupOptions::inductorExceptions>),
    gOperation(3, gVdbTransferParameters),
    gOperation(6, gVdbTransferMergeModes1),
    gOperation(7, gVdbTransferMergeModes2),
    gOperation(8, gVdbTransferSeriesMode),
    gText(10, kLabelLayoutFile, gModelListText<kMergeClassR>, gIsListed<kMergeClassR>),
    gText(11, kLabelLayoutFile, gModelListText<kMergeClassL>, gIsListed<kMergeClassL>),
    gText(13, kLabelLayoutFile, gModelListText<kMergeClassB>, gIsListed<kMergeClassB>),
    gText(12, kLabelLayoutFile, gModelListText<kMergeClassC>, gIsListed<kMergeClassC>),
    gText(14, kLabelLayoutFile, gModelListText<kMergeClassD>, gIsListed<kMergeClassD>),
    gText(15, kLabelLayoutFile, gModelListText<kMergeClassJ>, gIsListed<kMergeClassJ>),
    gText(16, kLabelLayoutFile, gModelListText<kMergeClassM>, gIsListed<kMergeClassM>),
    gText(26, kLabelLayoutFile, gModelListText<kMergeClassS>, gIsListed<kMergeClassS>),
    gText(17, kLabelLayoutFile, gModelListText<kMergeClassQ>, gIsListed<kMergeClassQ>),
    gText(18, kLabelLayoutFile, gModelListText<kMergeClassZ>, gIsListed<kMergeClassZ>),
    gText(19, kLabelLayoutFile, gSeriesModelsText,
          [] { return S().mergeDevices->seriesMode == kMergeListed; }),
    gOperation(20, gVdbTransferMergeFlags),
    gOperation(21, gVdbTransferParasiticFlags),
    gOperation(22, gVdbTransferParasiticValues),
    gText(23, kLabelParasiticFile, gRemoveModelsText, [] { return S().parasitics->removeModelsEnable != 0; }),
    gText(24, kLabelParasiticFile, gShortModelsText, [] { return S().parasitics->shortModelsEnable != 0; }),
    gOperation(4, gVdbTransferPerformance),
    gOperation(5, gVdbTransferVerbose),
};

// An operation may itself be a container, as the files container is, so this call can lead back
// into gTransferContainer one level down.
void gTransferChild(const TChild& child)
{
    if (child.operation)
        child.operation();
    else
        gTransferText(child);
}

// A container: saving writes its children in table order; loading reads child after child
// (the container's header has been read) and hands each to the entry of its id, stepping
// over children of unknown ids.
void gTransferContainer(std::uint16_t id, std::span<const TChild> children)
{
    if (gVdbAborted)
        return;
    gKrfTransferH(id);
    // Without a good header there is nothing to fill or to close, so the children and the end call
    // are both left out.
    if (gVdbAborted || gKrfFailed)
        return;
    if (!gVdbReading)
    {
        for (const TChild& child : children)
            gTransferChild(child);
    }
    else
    {
        // The end of the container is known from gKrfLastChild, not from a count, so a file may
        // hold fewer children than the table. Fields whose segment is absent keep the values they
        // had before loading, apart from those another segment sets, as the options word does.
        while (!gKrfLastChild && !gVdbAborted)
        {
            gKrfReadHeader();
            if (gVdbAborted || gKrfFailed)
                break;
            const TChild* found = nullptr;
            // The search runs to the end of the table, so with two entries of one id the later one
            // would win and the earlier would never be loaded.
            for (const TChild& child : children)
            {
                if (child.id == gKrfId)
                    found = &child;
            }
            if (found)
                gTransferChild(*found);
            else
                gKrfSkipAndEnd();
        }
    }
    // The segment is closed only after a clean pass. Once a transfer has failed, the state is left
    // as it is for the caller to see.
    if (!gVdbAborted && !gKrfFailed)
        gKrfEndSegment();
}

// A real of the file as an int, 0 when it has no int value.
int gRealToInt(double value)
{
    // The range is tested before the cast because converting a double that does not fit into an
    // int is undefined behaviour in C++. The finite test catches NaN, which would pass both
    // comparisons. A fraction is cut off, so 5.9 gives 5.
    if (!std::isfinite(value) || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

// The device-parameter flags in the order of their bits 0x01 to 0x80.
constexpr int TSetupDeviceParams::*kParameterFlags[] = {
    &TSetupDeviceParams::elementValues,    &TSetupDeviceParams::mosLengthWidth,
    &TSetupDeviceParams::mosAreaPerimeter, &TSetupDeviceParams::mosSquares,
    &TSetupDeviceParams::deviceAreas,      &TSetupDeviceParams::lineImpedance,
    &TSetupDeviceParams::lineDelay,        &TSetupDeviceParams::subcircuitParams,
};

} // namespace

// ---- containers ----

void gVdbTransferSetup()
{
    gTransferContainer(kSetupContainerId, kSetupChildren);
}

// Reached through the first entry of the setup table. By then the header with id 1 has been read
// when loading.
void gVdbTransferFiles()
{
    gTransferContainer(kFilesContainerId, kFilesChildren);
}

// ---- words ----

void gVdbTransferAdvancedParams()
{
    gTransferWord(
        1, kLabelAdvanced,
        []
        {
            const TSetupFiles& f = *S().files;
            std::uint16_t word =
                gBit(f.nodeElementListEnable, kAdvNodeList) | gBit(f.prematchEnable, kAdvPrematch) |
                gBit(f.elementDescEnable, kAdvElementDesc) | gBit(f.overwrite, kAdvOverwrite) |
                gBit(f.outputEnable, kAdvOutput) | gBit(f.flatLayoutEnable, kAdvFlatLayout) |
                gBit(f.flatSchematicEnable, kAdvFlatSchematic);
            // The test keeps the index inside the table. A format outside the range adds no bits,
            // which is the same pattern as format 0, so it loads as format 0.
            if (f.layoutFormat >= kFormatFerrox && f.layoutFormat <= kFormatVerilog)
                word |= kLayoutFormatBits[f.layoutFormat];
            if (f.schematicFormat >= kFormatFerrox && f.schematicFormat <= kFormatVerilog)
                word |= kSchematicFormatBits[f.schematicFormat];
            return word;
        },
        [](std::uint16_t word)
        {
            TSetupFiles& f = *S().files;
            f.nodeElementListEnable = gFlag(word, kAdvNodeList);
            f.prematchEnable = gFlag(word, kAdvPrematch);
            f.elementDescEnable = gFlag(word, kAdvElementDesc);
            f.overwrite = gFlag(word, kAdvOverwrite);
            f.outputEnable = gFlag(word, kAdvOutput);
            f.flatLayoutEnable = gFlag(word, kAdvFlatLayout);
            f.flatSchematicEnable = gFlag(word, kAdvFlatSchematic);
            // NOTE: a bit combination that is no format leaves the format as it was.
            for (int format = kFormatFerrox; format <= kFormatVerilog; ++format)
            {
                if ((word & kAdvLayoutFormatMask) == kLayoutFormatBits[format])
                    f.layoutFormat = format;
                if ((word & kAdvSchematicFormatMask) == kSchematicFormatBits[format])
                    f.schematicFormat = format;
            }
        });
}

void gVdbTransferOptions()
{
    gTransferWord(
        2, kLabelOptions,
        []
        {
            const TSetupOptions& o = *S().options;
            // The ORed bits have type int. The cast gives the lambda the return type that the pack
            // pointer of gTransferWord requires.
            return static_cast<std::uint16_t>(
                gBit(o.considerBulk, kOptBulk) | gBit(o.resistorsPolarized, kOptResistorsPolarized) |
                gBit(o.capacitorsPolarized, kOptCapacitorsPolarized) |
                gBit(o.inductorsPolarized, kOptInductorsPolarized) |
                gBit(o.findSoftConnections, kOptSoftConnections) |
                gBit(!o.fetSwappable, kOptFetNotSwappable) | gBit(o.bjtSwappable, kOptBjtSwappable));
        },
        [](std::uint16_t word)
        {
            TSetupOptions& o = *S().options;
            o.considerBulk = gFlag(word, kOptBulk);
            o.resistorsPolarized = gFlag(word, kOptResistorsPolarized);
            o.capacitorsPolarized = gFlag(word, kOptCapacitorsPolarized);
            o.inductorsPolarized = gFlag(word, kOptInductorsPolarized);
            o.findSoftConnections = gFlag(word, kOptSoftConnections);
            // Undoes the inversion made when packing: bit 0x0400 set gives 0, clear gives 1.
            o.fetSwappable = gFlag(word, kOptFetNotSwappable) ? 0 : 1;
            o.bjtSwappable = gFlag(word, kOptBjtSwappable);
            // Values of older files that kept the merge options in this word; the merge
            // segments read later overwrite them in files that have those segments.
            TSetupMergeDevices& m = *S().mergeDevices;
            // The flag's 0 or 1 is used directly as the merge mode of every class and as the
            // remove-shorted flag. For a word saved by the code above the bit is clear, so all of
            // these become 0 here until segments 6, 7 and 20 set them.
            const int mergeAll = gFlag(word, kOptLegacyMergeAll);
            m.mergeMode.fill(mergeAll);
            m.removeShorted = mergeAll;
            // One bit can only express modes 0 and 1. The listed mode exists solely in segment 8.
            m.seriesMode = gFlag(word, kOptLegacySeries);
            m.findSeriesDiffering = gFlag(word, kOptLegacyFindSeries);
            // Overrides both formats taken from the advanced-parameters word, which the files
            // container delivers earlier in the writing order. When the bit is clear, the formats
            // stay as they are.
            if (word & kOptLegacyPspice)
                S().files->layoutFormat = S().files->schematicFormat = kFormatPspice;
        });
}

void gVdbTransferPerformance()
{
    gTransferWord(
        4, kLabelPerformance,
        []
        {
            const TSetupPerformance& p = *S().performance;
            return static_cast<std::uint16_t>(gBit(p.iterationMode, kPerfFastIteration) |
                                              gBit(p.detailedTrialMatching, kPerfTrialMatching) |
                                              gBit(p.continueOnMismatch, kPerfContinue));
        },
        [](std::uint16_t word)
        {
            TSetupPerformance& p = *S().performance;
            // The mode is kept as a single bit, so it always loads as 0 or 1.
            p.iterationMode = gFlag(word, kPerfFastIteration);
            p.detailedTrialMatching = gFlag(word, kPerfTrialMatching);
            p.continueOnMismatch = gFlag(word, kPerfContinue);
        });
}

void gVdbTransferVerbose()
{
    gTransferWord(
        5, kLabelVerbose,
        []
        {
            const TSetupFiles& f = *S().files;
            return static_cast<std::uint16_t>(
                gBit(f.fileFragmented, kVerbFileFragmented) | gBit(f.fileAutomorph, kVerbFileAutomorph) |
                gBit(f.fileSeriesOrder, kVerbFileSeries) | gBit(f.fileDetails, kVerbFileDetails) |
                gBit(f.screenFragmented, kVerbScreenFragmented) |
                gBit(f.screenAutomorph, kVerbScreenAutomorph) | gBit(f.screenSeriesOrder, kVerbScreenSeries) |
                gBit(f.screenDetails, kVerbScreenDetails));
        },
        [](std::uint16_t word)
        {
            TSetupFiles& f = *S().files;
            f.fileFragmented = gFlag(word, kVerbFileFragmented);
            f.fileAutomorph = gFlag(word, kVerbFileAutomorph);
            f.fileSeriesOrder = gFlag(word, kVerbFileSeries);
            f.fileDetails = gFlag(word, kVerbFileDetails);
            // With a word of 0x0013 the file flags for fragmented and automorph are set and the
            // screen gets the same two. The separate screen bits are ignored in this case.
            if (word & kVerbLegacyShared)
            {
                // Older files kept one group of flags for the screen and the output file.
                f.screenFragmented = f.fileFragmented;
                f.screenAutomorph = f.fileAutomorph;
                f.screenSeriesOrder = f.fileSeriesOrder;
                f.screenDetails = f.fileDetails;
            }
            else
            {
                f.screenFragmented = gFlag(word, kVerbScreenFragmented);
                f.screenAutomorph = gFlag(word, kVerbScreenAutomorph);
                f.screenSeriesOrder = gFlag(word, kVerbScreenSeries);
                f.screenDetails = gFlag(word, kVerbScreenDetails);
            }
            // Runs after both groups are filled. A 3.2 file with the word 0x0001 first sets
            // fileFragmented and after the exchange has screenFragmented set instead. Where the
            // shared bit made both groups equal, the exchange changes nothing. The comparison is
            // exact, so no neighbouring version is affected.
            if (gVdbFileVersion == kVersionSwappedVerbose)
            {
                std::swap(f.screenFragmented, f.fileFragmented);
                std::swap(f.screenAutomorph, f.fileAutomorph);
                std::swap(f.screenSeriesOrder, f.fileSeriesOrder);
                std::swap(f.screenDetails, f.fileDetails);
            }
        });
}

void gVdbTransferMergeModes1()
{
    gTransferWord(
        6, nullptr,
        []
        {
            std::uint16_t word = 0;
            // Packing and unpacking walk the same table, so a class added there is handled in both
            // directions.
            for (const TModeBit& m : kMergeModes1)
                word |= gModeBits(S().mergeDevices->mergeMode[m.mergeClass], m.lowBit);
            return word;
        },
        [](std::uint16_t word)
        {
            // A word of 0x0084 gives class R kMergeListed, class C kMergeAll and the other three
            // classes kMergeNone. Classes of the second word are not touched.
            for (const TModeBit& m : kMergeModes1)
                S().mergeDevices->mergeMode[m.mergeClass] = gModeOf(word, m.lowBit);
        });
}

// Works like the first word but with the other five classes. Its mode bits decide whether the
// lists with ids 15, 16, 17, 18 and 26 are taken.
void gVdbTransferMergeModes2()
{
    gTransferWord(
        7, nullptr,
        []
        {
            std::uint16_t word = 0;
            for (const TModeBit& m : kMergeModes2)
                word |= gModeBits(S().mergeDevices->mergeMode[m.mergeClass], m.lowBit);
            return word;
        },
        [](std::uint16_t word)
        {
            for (const TModeBit& m : kMergeModes2)
                S().mergeDevices->mergeMode[m.mergeClass] = gModeOf(word, m.lowBit);
        });
}

void gVdbTransferSeriesMode()
{
    gTransferWord(
        8, nullptr, [] { return gModeBits(S().mergeDevices->seriesMode, kSeriesModeLowBit); },
        [](std::uint16_t word) { S().mergeDevices->seriesMode = gModeOf(word, kSeriesModeLowBit); });
}

// On loading this replaces the remove-shorted and find-series values that the options word derived
// from its legacy bits, so it has to come after that word.
void gVdbTransferMergeFlags()
{
    gTransferWord(
        20, nullptr,
        []
        {
            const TSetupMergeDevices& m = *S().mergeDevices;
            return static_cast<std::uint16_t>(gBit(m.findSeriesDiffering, kMergeFindSeries) |
                                              gBit(m.mergeSplitGates, kMergeSplitGates) |
                                              gBit(m.removeShorted, kMergeRemoveShorted) |
                                              gBit(m.removeDisconnected, kMergeRemoveDisconnected));
        },
        [](std::uint16_t word)
        {
            TSetupMergeDevices& m = *S().mergeDevices;
            m.findSeriesDiffering = gFlag(word, kMergeFindSeries);
            m.mergeSplitGates = gFlag(word, kMergeSplitGates);
            m.removeShorted = gFlag(word, kMergeRemoveShorted);
            m.removeDisconnected = gFlag(word, kMergeRemoveDisconnected);
        });
}

// The last two bits also decide whether the model lists with ids 23 and 24 are taken. The four
// limit enables do not hold back the values of segment 22, which are loaded regardless.
void gVdbTransferParasiticFlags()
{
    gTransferWord(
        21, nullptr,
        []
        {
            const TSetupParasitics& p = *S().parasitics;
            return static_cast<std::uint16_t>(gBit(p.rminEnable, kParRmin) | gBit(p.rmaxEnable, kParRmax) |
                                              gBit(p.cmaxEnable, kParCmax) | gBit(p.cminEnable, kParCmin) |
                                              gBit(p.removeModelsEnable, kParRemove) |
                                              gBit(p.shortModelsEnable, kParShort));
        },
        [](std::uint16_t word)
        {
            TSetupParasitics& p = *S().parasitics;
            p.rminEnable = gFlag(word, kParRmin);
            p.rmaxEnable = gFlag(word, kParRmax);
            p.cmaxEnable = gFlag(word, kParCmax);
            p.cminEnable = gFlag(word, kParCmin);
            p.removeModelsEnable = gFlag(word, kParRemove);
            p.shortModelsEnable = gFlag(word, kParShort);
        });
}

// ---- reals ----

void gVdbTransferParameters()
{
    if (gVdbAborted)
        return;
    TSetupDeviceParams& d = *S().deviceParams;
    // The first real carries the eight flags as a whole number and is built up below. The
    // tolerances follow in fixed places, which the assignments after the read must match.
    double values[3] = {0.0, d.valueTolerance, d.geometricTolerance};
    for (std::size_t bit = 0; bit < std::size(kParameterFlags); ++bit)
    {
        // Each set flag adds its power of two: elementValues and mosAreaPerimeter give 1 + 4 = 5.
        // The largest sum is 255, which a double holds exactly.
        if (d.*kParameterFlags[bit])
            values[0] += static_cast<double>(1 << bit);
    }
    gKrfTransferR(3, 0, values, 3);
    if (gTransferFailed(kLabelParameter) || !gVdbReading)
        return;
    // Taken back to an int so that the flags can be tested by shifting. A real that is not finite
    // or lies outside the int range yields 0 and so clears all eight flags.
    const int bits = gRealToInt(values[0]);
    for (std::size_t bit = 0; bit < std::size(kParameterFlags); ++bit)
        d.*kParameterFlags[bit] = (bits >> bit) & 1;
    // The tolerances are taken over as read, without a range test.
    d.valueTolerance = values[1];
    d.geometricTolerance = values[2];
}

void gVdbTransferParasiticValues()
{
    if (gVdbAborted)
        return;
    TSetupParasitics& p = *S().parasitics;
    // cmax stands before cmin, as in the enables word. The order is part of the file format and
    // must agree with the assignments below.
    double values[4] = {p.rmin, p.rmax, p.cmax, p.cmin};
    gKrfTransferR(22, 0, values, 4);
    // A null label means that a failure ends the transfer here without a format-error box. The old
    // limits are kept.
    if (gTransferFailed(nullptr) || !gVdbReading)
        return;
    p.rmin = values[0];
    p.rmax = values[1];
    p.cmax = values[2];
    p.cmin = values[3];
}

// ---- texts and errors ----

void gVdbShowFormatError(const CStringU& label)
{
    gVdbShowError(kVdbFormatError, label);
}

// Steps from character to character and stops at the first one whose length is not positive. An
// empty text counts as well formed.
bool gIsWellFormedUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();)
    {
        const int length = gUtf8StoredCharLength(bytes.substr(i));
        if (length <= 0)
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

CStringU gVdbDecodeText(std::string_view bytes)
{
    // NOTE: a text ends at a zero byte, as it did when texts were zero-terminated.
    const std::size_t end = bytes.find('\0');
    // Cutting comes before the UTF-8 test, so bytes behind the zero cannot affect the choice of
    // encoding: the bytes 41 00 FF are decoded as the UTF-8 text "A".
    if (end != std::string_view::npos)
        bytes = bytes.substr(0, end);
    CStringU text;
    // The choice is made for the text as a whole: a single malformed sequence sends all of it
    // through Windows-1252. A lone byte E9 is not valid UTF-8 and becomes "é", while C3 A9 is
    // valid and gives the same letter. Pure ASCII reads the same either way.
    if (gIsWellFormedUtf8(bytes))
        text.SetUtf8Checked(bytes.data(), bytes.size());
    else
        text.SetFromAnsiLen(bytes.data(), kCodePageWindows1252, bytes.size());
    return text;
}
