// The totals report and its table heading. Lines written in pieces are sent unflushed and
// closed by an empty flushed piece, so the router writes each as one line.
#include "run/DeviceTotals.h"

#include "context/EngineUi.h"
#include "context/Output.h"
#include "context/RunState.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "run/ConfigReport.h"
#include "run/ListingHooks.h"
#include "run/ReportCounts.h"
#include "run/RunDriver.h"
#include "strings/Format.h"
#include "strings/Translate.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{

const char16_t kTextDevice[] = u"__$$Translatable$$_Device";
const char16_t kTextStatus[] = u"__$$Translatable$$_Status";
const char16_t kTextTotalElements[] = u"__$$Translatable$$_Total elements";
const char16_t kTextTotalNodes[] = u"__$$Translatable$$_Total nodes";
const char16_t kTextSinglePinNodes[] = u"__$$Translatable$$_Single-pin nodes";
const char16_t kTextConnectedNodes[] = u"__$$Translatable$$_Connected nodes";
const char16_t kTextMismatch[] = u"__$$Translatable$$_MISMATCH";
const char16_t kTextCuriosity[] = u"__$$Translatable$$_Curiosity: Comparing file against itself.";
const char16_t kTextNoDifferences[] = u"__$$Translatable$$_   No differences will be detected.....";
const char16_t kTextSinglePinTitle[] = u"__$$Translatable$$_SINGLE PIN NODES";
const char16_t kTextSinglePinFile[] = u"__$$Translatable$$_Nodes in file %s connected to only one pin";
const char16_t kTextBulkIgnored[] = u"__$$Translatable$$_All bulk/substrate nodes ignored";
const char16_t kTextNotEqualResult[] = u"__$$Translatable$$_Circuits are not equal";
const char16_t kTextMismatchNote[] = u"__$$Translatable$$_Element and/or Node Mismatch";
const char16_t kTextMergedTitle[] = u"__$$Translatable$$_MERGED DEVICES";
const char16_t kTextMergedIn[] = u"__$$Translatable$$_Merged devices in: %s";
const char16_t kTextNothingLeft[] =
    u"__$$Translatable$$_Nothing left to compare: the reduction by %s removed every device of both netlists";
const char16_t kTextNothingToCompare[] =
    u"__$$Translatable$$_Nothing to compare: neither netlist holds a device";

const char* const kHeadingFormat = " %17s %17s   %-20s";
const char* const kRuleFormat = "%-20s %17s %17s   %-20s";
const char* const kSumRuleFormat = "%-20s %17s %17s";
const char* const kDefinitionRowFormat = "%-20s %17d %17d";
const char* const kTotalsRowFormat = " %17ld %17ld";
const char* const kMismatchDifferenceFormat = " (%ld)";
const char* const kHeadingDashes = "---------------";
const char* const kSumDashes = "------------";
const char* const kSinglePinBanner = "************************ %s ***************************";
const char* const kMergedBanner = "**************************** %s *************************";
const char* const kSectionEndStars = "*********************";
const char* const kMergedEntryFormat = "    %s = ";
const char* const kNameSeparator = ", ";
const char* const kOptionSeparator = ", ";

// The display column the labels of the table are padded to.
constexpr int kLabelColumn = 20;
// The most bytes of a column name in the self-comparison heading, and the room it is
// copied into.
constexpr std::size_t kSelfNameSize = 256;

constexpr int kDetails = kMaskScreenDetails | kMaskFileDetails;

void gDetailLine(const CStringU& text)
{
    gOutputMessage(kDetails, true, text);
}

bool gIsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Index of the last separator at or before position end (exclusive bound end + 1), or npos.
std::size_t gLastSeparatorAtOrBefore(const CStringA& path, std::size_t position)
{
    for (std::size_t i = position + 1; i-- > 0;)
    {
        if (gIsSeparator(path[i]))
            return i;
    }
    return CStringA::npos;
}

std::size_t gLastSeparator(const CStringA& path)
{
    return path.empty() ? CStringA::npos : gLastSeparatorAtOrBefore(path, path.size() - 1);
}

// The text after the last separator, or the whole path.
CStringA gFileNameOf(const CStringA& path)
{
    const std::size_t last = gLastSeparator(path);
    return last == CStringA::npos ? path : path.substr(last + 1);
}

// The self-comparison column name: the file name and its mark, kept within 255 bytes by
// the bounded copies, which warn when they cut.
CStringA gSelfColumnName(const CStringA& path, const char* mark)
{
    char buffer[kSelfNameSize];
    gStrCopyChecked(buffer, gFileNameOf(path).c_str(), sizeof buffer);
    gStrAppendChecked(buffer, mark, sizeof buffer);
    return buffer;
}

// One row piece by piece: its text, the MISMATCH tail when the two counts differ, the end.
void gWriteRow(const CStringU& row, std::int32_t layout, std::int32_t schematic, bool withTail)
{
    gOutputMessage(kMaskRunLog, false, row);
    if (withTail && layout != schematic)
    {
        gOutputMessage(kMaskRunLog, false, CStringU("   "));
        gOutputMessage(kMaskRunLog, false, gTranslateU(kTextMismatch));
        gOutputMessage(kMaskRunLog, false, gFormat(kMismatchDifferenceFormat, layout - schematic));
    }
    gOutputMessage(kMaskRunLog, true, CStringU());
}

void gWriteLabelRow(const char16_t* label, std::int32_t layout, std::int32_t schematic, bool withTail)
{
    gWriteRow(gPadLabelToColumn(gTranslate(label), kLabelColumn, gFormat(kTotalsRowFormat, layout, schematic),
                                u' '),
              layout, schematic, withTail);
}

void gWriteSumRule()
{
    gRunLogLine(gFormat(kSumRuleFormat, " ", kSumDashes, kSumDashes));
}

void gReportSinglePinNodes(const TNodeCounts& nodes)
{
    gDetailLine(gFormat(kSinglePinBanner, gTranslateU(kTextSinglePinTitle)));
    gDetailLine(CStringU());
    for (int side = 0; side < kSideCount; ++side)
    {
        if (nodes.singlePin[side] == 0)
            continue;
        RunFileRec& netlist = gRunFileOfSide(static_cast<NetlistSide>(side));
        gDetailLine(gFormat(gTranslateU(kTextSinglePinFile), netlist.path));
        gListSinglePinNodesOf(netlist);
        gDetailLine(CStringU(kSectionEndStars));
        gDetailLine(CStringU());
    }
}

// The options of the run that remove devices, as a command line writes them ("-s rmax=10",
// "-u ALL", "-x"), in the order the reduction applies them, separated by commas; empty when
// none is given.
CStringU gDeviceRemovingOptions()
{
    const EngineOptions& o = gEngineOptions;
    std::vector<CStringU> given;
    if (!o.softModels.empty())
        given.push_back(gFormat(CStringU("-w %s"), o.softModels));
    const std::pair<const char*, double> limits[] = {
        {"rmin", o.rMin}, {"rmax", o.rMax}, {"cmin", o.cMin}, {"cmax", o.cMax}};
    for (const auto& [name, limit] : limits)
    {
        if (limit >= 0)
            given.push_back(gFormat(CStringU("-s %s=%g"), name, limit));
    }
    if (!o.removeModels.empty())
        given.push_back(gFormat(CStringU("-u %s"), o.removeModels));
    if (!o.shortModels.empty())
        given.push_back(gFormat(CStringU("-z %s"), o.shortModels));
    if (o.removeShorted)
        given.push_back(CStringU("-x"));
    if (o.removeDisconnected)
        given.push_back(CStringU("-k"));
    CStringU text;
    for (const CStringU& option : given)
        text += (text.IsEmpty() ? CStringU() : CStringU(kOptionSeparator)) + option;
    return text;
}

// Ends the run with the error that neither netlist holds a device to compare, naming the
// options that removed them.
// NOTE: with nothing on either side every class would count as matched, and two netlists
// that differ in every device would be "Circuits are equal.".
void gStopWithNothingToCompare()
{
    const CStringU removing = gDeviceRemovingOptions();
    if (removing.IsEmpty())
        gMessageNoFile(kMsgErrorNoFile, gTranslateU(kTextNothingToCompare));
    else
        gMessageNoFile(kMsgErrorNoFile, gFormat(gTranslateU(kTextNothingLeft), removing));
}

} // namespace

void gDeviceColumnNames(const CStringA& layoutPath, const CStringA& schematicPath, CStringA& layoutName,
                        CStringA& schematicName)
{
    const std::size_t layoutLast = gLastSeparator(layoutPath);
    const std::size_t schematicLast = gLastSeparator(schematicPath);
    const bool layoutHasFolder = layoutLast != CStringA::npos;
    const bool schematicHasFolder = schematicLast != CStringA::npos;

    if (layoutHasFolder && schematicHasFolder)
    {
        layoutName = layoutPath.substr(layoutLast + 1);
        schematicName = schematicPath.substr(schematicLast + 1);
        if (layoutName != schematicName)
            return;
        // Equal file names: walk back while the tails are equal, never past either start,
        // then widen each tail to the separator at or before where the walk stopped.
        std::size_t l = layoutLast;
        std::size_t s = schematicLast;
        while (l > 0 && s > 0 && layoutPath.compare(l, CStringA::npos, schematicPath, s, CStringA::npos) == 0)
        {
            --l;
            --s;
        }
        const std::size_t layoutFrom = gLastSeparatorAtOrBefore(layoutPath, l);
        const std::size_t schematicFrom = gLastSeparatorAtOrBefore(schematicPath, s);
        layoutName = layoutPath.substr(layoutFrom == CStringA::npos ? 0 : layoutFrom);
        schematicName = schematicPath.substr(schematicFrom == CStringA::npos ? 0 : schematicFrom);
        return;
    }

    // A path with folders beside one without: its tail from the separator before its last one.
    const auto shortTail = [](const CStringA& path, std::size_t last)
    {
        const std::size_t before = last == 0 ? CStringA::npos : gLastSeparatorAtOrBefore(path, last - 1);
        return before == CStringA::npos ? path : path.substr(before);
    };
    layoutName = layoutHasFolder ? shortTail(layoutPath, layoutLast) : layoutPath;
    schematicName = schematicHasFolder ? shortTail(schematicPath, schematicLast) : schematicPath;
}

void gReportDeviceCounts(const CStringA& layoutPath, const CStringA& schematicPath)
{
    const CStringW deviceLabel = gTranslate(kTextDevice);
    if (layoutPath == schematicPath)
    {
        const CStringA layoutName = gSelfColumnName(layoutPath, "(1)");
        const CStringA schematicName = gSelfColumnName(schematicPath, "(2)");
        gRunLogLine(gTranslateU(kTextCuriosity));
        gRunLogLine(CStringU("\t") + gTranslateU(kTextNoDifferences));
        gRunLogLine(gPadLabelToColumn(deviceLabel, kLabelColumn,
                                      gFormat(kHeadingFormat, layoutName, schematicName, " "), u' '));
        gRunLogLine(gFormat(kRuleFormat, kHeadingDashes, kHeadingDashes, kHeadingDashes, " "));
        return;
    }

    CStringA layoutName;
    CStringA schematicName;
    gDeviceColumnNames(layoutPath, schematicPath, layoutName, schematicName);
    gRunLogLine(CStringU());
    gRunLogLine(gPadLabelToColumn(
        deviceLabel, kLabelColumn,
        gFormat(kHeadingFormat, layoutName, schematicName, gTranslateU(kTextStatus)), u' '));
    gRunLogLine(gFormat(kRuleFormat, kHeadingDashes, kHeadingDashes, kHeadingDashes, kHeadingDashes));
}

void gReportTotals(bool& countsOk, bool first)
{
    const TNodeCounts nodes = gCountNodesByPins();
    gReportDeviceCounts(gRunFiles[kRunFileLayout].path, gRunFiles[kRunFileSchematic].path);

    bool mismatch = false;
    std::int32_t elements[kSideCount] = {0, 0};
    for (const TDefinitionCount& row : gCountElementsPerDefinition())
    {
        const std::int32_t layout = row.counts[kSideLayout];
        const std::int32_t schematic = row.counts[kSideSchematic];
        if (layout == 0 && schematic == 0)
            continue;
        if (layout != schematic)
            mismatch = true;
        gWriteRow(gFormat(kDefinitionRowFormat, row.name, layout, schematic), layout, schematic, true);
        elements[kSideLayout] += layout;
        elements[kSideSchematic] += schematic;
    }

    gWriteSumRule();
    gWriteLabelRow(kTextTotalElements, elements[kSideLayout], elements[kSideSchematic], true);
    if (nodes.connected[kSideLayout] != nodes.connected[kSideSchematic] ||
        nodes.singlePin[kSideLayout] != nodes.singlePin[kSideSchematic])
        mismatch = true;
    gWriteLabelRow(kTextTotalNodes, nodes.Total(kSideLayout), nodes.Total(kSideSchematic), true);
    const bool anySinglePin = nodes.singlePin[kSideLayout] != 0 || nodes.singlePin[kSideSchematic] != 0;
    if (anySinglePin)
    {
        gWriteLabelRow(kTextSinglePinNodes, nodes.singlePin[kSideLayout], nodes.singlePin[kSideSchematic],
                       true);
        if (nodes.connected[kSideLayout] != nodes.connected[kSideSchematic])
        {
            gWriteSumRule();
            gWriteLabelRow(kTextConnectedNodes, nodes.connected[kSideLayout], nodes.connected[kSideSchematic],
                           false);
        }
    }
    gRunLogLine(CStringU());

    if (anySinglePin)
        gReportSinglePinNodes(nodes);
    if (gEngineOptions.excludeBulk)
        gWarning(gTranslateU(kTextBulkIgnored));

    countsOk = true;
    if (gDevicesMerged || gSeriesMosfetsMerged)
        gReportMergedDevices();
    gElementCount = elements[kSideLayout] + elements[kSideSchematic];
    gNodeCount = nodes.Total(kSideLayout) + nodes.Total(kSideSchematic);
    if (!first && gElementCount == 0)
        gStopWithNothingToCompare();

    if (mismatch && !first && !gAskContinueOnCountMismatch())
    {
        countsOk = false;
        gSetVerificationField(kTextNotEqualResult, kFieldResult);
        gSetVerificationField(kTextMismatchNote, kFieldNote);
    }
}

void gReportMergedDevices()
{
    gDetailLine(gFormat(kMergedBanner, gTranslateU(kTextMergedTitle)));
    gDetailLine(CStringU());
    // NOTE: with the optimisation details off none of the entries' lines goes anywhere or
    // counts towards the screen-line limit, and a million of them would cost seconds.
    if (!gIsCategoryWritten(kDetails))
        return;
    for (int side = 0; side < kSideCount; ++side)
    {
        const MergedNameMap& merged = gMergedNameMaps[side];
        if (!merged.empty())
            gDetailLine(
                gFormat(gTranslateU(kTextMergedIn), gRunFileOfSide(static_cast<NetlistSide>(side)).path));
        std::vector<const MergedNameMap::value_type*> entries;
        entries.reserve(merged.size());
        for (const auto& entry : merged)
            entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(),
                  [](const auto* a, const auto* b) { return a->first < b->first; });
        for (const auto* entry : entries)
        {
            const auto& [name, parts] = *entry;
            gRunContinueCheck();
            gOutputMessage(kDetails, false, gFormat(kMergedEntryFormat, name));
            bool firstPart = true;
            for (const std::string& part : parts)
            {
                if (!firstPart)
                    gOutputMessage(kDetails, false, CStringU(kNameSeparator));
                gOutputMessage(kDetails, false, CStringU(part.c_str()));
                firstPart = false;
            }
            gOutputMessage(kDetails, true, CStringU());
        }
        gDetailLine(CStringU());
    }
}
