// The configuration report in its two forms. Both are built from one list of items (label,
// comment-form label, value text) so that the log and the flattened netlists can never
// disagree on what is reported or when; only the padding column and the line ending differ.
#include "run/ConfigReport.h"

#include "context/Output.h"
#include "context/RunState.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/TableChecks.h"

#include <algorithm>
#include <vector>

namespace
{

// One line of the report: its label in each form and its value, formatted.
struct TConfigItem
{
    // Built together with commentLabel from one translation key or a pair of keys, so every item
    // carries both forms and the choice between log and netlist is left to the code that prints
    // it.
    CStringW label;        // the log form's label, translated
    CStringW commentLabel; // the comment form's label, translated, with its "* "
    // Formatted when the item is built, so an option changed afterwards does not show in a list
    // that already exists. The printing code adds the blank, and for the comment form the line
    // end.
    CStringU value;        // the value text, without the blank in front of it
};

// One threshold line: the two whole labels and the parameter group and tolerance it reports.
struct TThresholdRow
{
    // A key handed to gTranslate, marker prefix included, and not text to print as it stands.
    const char16_t* label;
    const char16_t* commentLabel;
    // The index into considerParams that decides whether the row is reported. Because rows are
    // found by this field and not by their position, the table can keep an order of its own.
    ConsiderParam param;
    // Picks one of two tolerances shared by many rows: changing geometricTolerance moves the
    // length, width, area and perimeter lines together, and changing valueTolerance moves the
    // rest.
    bool isGeometric; // geometricTolerance, else valueTolerance
};

// NOTE: rows 11 to 14 do not follow the order of considerParams (MESFET area stands before
// the diode, JFET and BJT areas); the report keeps its own order.
constexpr TThresholdRow kThresholdRows[] = {
    {u"__$$Translatable$$_Parameter comparison threshold for CAPACITORS",
     u"__$$Translatable$$_* Parameter comparison threshold for CAPACITORS", kParamCapacitorC, false},
    {u"__$$Translatable$$_Parameter comparison threshold for INDUCTORS",
     u"__$$Translatable$$_* Parameter comparison threshold for INDUCTORS", kParamInductorL, false},
    {u"__$$Translatable$$_Parameter comparison threshold for RESISTORS",
     u"__$$Translatable$$_* Parameter comparison threshold for RESISTORS", kParamResistorR, false},
    {u"__$$Translatable$$_Parameter comparison threshold for MOSFET GATE LENGTHS",
     u"__$$Translatable$$_* Parameter comparison threshold for MOSFET GATE LENGTHS", kParamMosLength, true},
    {u"__$$Translatable$$_Parameter comparison threshold for MOSFET GATE WIDTHS",
     u"__$$Translatable$$_* Parameter comparison threshold for MOSFET GATE WIDTHS", kParamMosWidth, true},
    {u"__$$Translatable$$_Parameter comparison threshold for MOSFET SOURCE AREAS",
     u"__$$Translatable$$_* Parameter comparison threshold for MOSFET SOURCE AREAS", kParamMosSourceArea,
     true},
    {u"__$$Translatable$$_Parameter comparison threshold for MOSFET DRAIN AREAS",
     u"__$$Translatable$$_* Parameter comparison threshold for MOSFET DRAIN AREAS", kParamMosDrainArea, true},
    {u"__$$Translatable$$_Parameter comparison threshold for MOSFET SOURCE PERIMETERS",
     u"__$$Translatable$$_* Parameter comparison threshold for MOSFET SOURCE PERIMETERS",
     kParamMosSourcePerimeter, true},
    {u"__$$Translatable$$_Parameter comparison threshold for MOSFET DRAIN PERIMETERS",
     u"__$$Translatable$$_* Parameter comparison threshold for MOSFET DRAIN PERIMETERS",
     kParamMosDrainPerimeter, true},
    {u"__$$Translatable$$_Parameter comparison threshold for GAASFET AREA",
     u"__$$Translatable$$_* Parameter comparison threshold for GaasFET AREA", kParamGaAsFetArea, true},
    {u"__$$Translatable$$_Parameter comparison threshold for MESFET AREA",
     u"__$$Translatable$$_* Parameter comparison threshold for MESFET AREA", kParamMesfetArea, true},
    {u"__$$Translatable$$_Parameter comparison threshold for DIODE AREA",
     u"__$$Translatable$$_* Parameter comparison threshold for DIODE AREA", kParamDiodeArea, true},
    {u"__$$Translatable$$_Parameter comparison threshold for JFET AREA",
     u"__$$Translatable$$_* Parameter comparison threshold for JFET AREA", kParamJfetArea, true},
    {u"__$$Translatable$$_Parameter comparison threshold for BJT AREA",
     u"__$$Translatable$$_* Parameter comparison threshold for BJT AREA", kParamBjtArea, true},
    {u"__$$Translatable$$_Parameter comparison threshold for T Z0",
     u"__$$Translatable$$_* Parameter comparison threshold for T Z0", kParamTlineZ0, false},
    {u"__$$Translatable$$_Parameter comparison threshold for T TD",
     u"__$$Translatable$$_* Parameter comparison threshold for T TD", kParamTlineTD, false},
    {u"__$$Translatable$$_Parameter comparison threshold for T F",
     u"__$$Translatable$$_* Parameter comparison threshold for T F", kParamTlineF, false},
    {u"__$$Translatable$$_Parameter comparison threshold for T NL",
     u"__$$Translatable$$_* Parameter comparison threshold for T NL", kParamTlineNL, false},
    {u"__$$Translatable$$_Parameter comparison threshold for M NRD",
     u"__$$Translatable$$_* Parameter comparison threshold for M NRD", kParamMosNRD, false},
    {u"__$$Translatable$$_Parameter comparison threshold for M NRS",
     u"__$$Translatable$$_* Parameter comparison threshold for M NRS", kParamMosNRS, false},
    {u"__$$Translatable$$_Parameter comparison threshold for M NRG",
     u"__$$Translatable$$_* Parameter comparison threshold for M NRG", kParamMosNRG, false},
    {u"__$$Translatable$$_Parameter comparison threshold for M NRB",
     u"__$$Translatable$$_* Parameter comparison threshold for M NRB", kParamMosNRB, false},
    {u"__$$Translatable$$_Parameter comparison threshold for X PARAMETERS",
     u"__$$Translatable$$_* Parameter comparison threshold for X PARAMETERS", kParamSubcircuit, false},
};
// Every compared parameter has its threshold line, once.
static_assert(gHasEachKeyOnce(kThresholdRows, &TThresholdRow::param, kConsiderParamCount));

// A SPICE line that starts with an asterisk is a comment. Without this prefix a netlist reader
// would take the report lines at the head of a flattened netlist for netlist text.
const CStringW kCommentPrefix = u"* ";

CStringU gTrueFalse(bool value)
{
    return gTranslateU(value ? u"__$$Translatable$$_TRUE" : u"__$$Translatable$$_FALSE");
}

CStringU gOnOff(bool value)
{
    return gTranslateU(value ? u"__$$Translatable$$_ON" : u"__$$Translatable$$_OFF");
}

// Turns a blank cell name into the translated "<toplevel>", so the cell lines of the report always
// say something after the padding. Any other name is shown untranslated.
CStringU gCellText(const CStringA& cellName)
{
    const CStringU cell = CStringU::FromRaw(cellName);
    return cell.IsBlank() ? gTranslateU(u"__$$Translatable$$_<toplevel>") : cell;
}

// A merge list as written, when reductions are on and the list is given; else "OFF".
CStringU gMergeListText(MergeModelList list)
{
    const CStringA& models = gEngineOptions.mergeModels[list];
    if (gEngineOptions.optimizeNetwork && !models.empty())
        return CStringU::FromRaw(models);
    return gOnOff(false);
}

// Adds an item whose comment label is the log label with "* " in front.
void gAddItem(std::vector<TConfigItem>& items, const char16_t* label, const CStringU& value)
{
    // Translated once and used for both forms, so the log line and the comment line cannot differ
    // in wording here. The overload with two labels is for an item whose forms do differ.
    const CStringW translated = gTranslate(label);
    items.push_back({translated, kCommentPrefix + translated, value});
}

// Pass commentLabel without "* ", as the prefix is added here. A label that already carried it
// would come out with two asterisks.
void gAddItem(std::vector<TConfigItem>& items, const char16_t* label, const char16_t* commentLabel,
              const CStringU& value)
{
    items.push_back({gTranslate(label), kCommentPrefix + gTranslate(commentLabel), value});
}

// Zero counts as a set limit and is written as "0", while -1 leaves no line at all. "%g" keeps six
// significant digits, so 1234567 is reported as 1.23457e+06.
void gAddLimit(std::vector<TConfigItem>& items, const char16_t* label, double limit)
{
    // A negative limit is unset.
    if (limit >= 0)
        gAddItem(items, label, gFormat("%g", limit));
}

// An empty list leaves its line out, unlike the merge lists, which print "OFF". The shown flag
// lets the caller also drop a filled list that has no effect in this run.
void gAddList(std::vector<TConfigItem>& items, const char16_t* label, const CStringU& list, bool shown)
{
    if (shown && !list.IsEmpty())
        gAddItem(items, label, list);
}

// The configuration items in report order, with the rule that decides each value and
// whether it is written.
std::vector<TConfigItem> gConfigurationItems()
{
    const EngineOptions& o = gEngineOptions;
    const RunFileRec& layout = gRunFiles[kRunFileLayout];
    const RunFileRec& schematic = gRunFiles[kRunFileSchematic];
    std::vector<TConfigItem> items;

    gAddItem(items, u"__$$Translatable$$_Layout netlist file", CStringU::FromRaw(layout.path));
    gAddItem(items, u"__$$Translatable$$_Layout netlist file format", gGetNetlistFormatName(layout.dialect));
    gAddItem(items, u"__$$Translatable$$_Layout cell", gCellText(layout.cellName));
    gAddItem(items, u"__$$Translatable$$_Schematic netlist file", CStringU::FromRaw(schematic.path));
    gAddItem(items, u"__$$Translatable$$_Schematic netlist file format",
             gGetNetlistFormatName(schematic.dialect));
    gAddItem(items, u"__$$Translatable$$_Schematic cell", gCellText(schematic.cellName));

    // The option excludes bulk nodes but the label asks whether they are considered, hence the
    // negation: excludeBulk true gives FALSE. The three "polarized elements" lines below turn
    // their nonPolar options round in the same way.
    gAddItem(items, u"__$$Translatable$$_Consider Bulk nodes", gTrueFalse(!o.excludeBulk));
    gAddItem(items, u"__$$Translatable$$_By default, FET S/D terminals are swappable",
             gTrueFalse(o.swappableFets));
    gAddItem(items, u"__$$Translatable$$_By default, BJT C/E terminals are swappable",
             gTrueFalse(o.swappableBjts));
    gAddItem(items, u"__$$Translatable$$_By default, Resistors are polarized elements",
             gTrueFalse(!o.nonPolarResistors));
    gAddItem(items, u"__$$Translatable$$_By default, Capacitors are polarized elements",
             gTrueFalse(!o.nonPolarCapacitors));
    gAddItem(items, u"__$$Translatable$$_By default, Inductors are polarized elements",
             gTrueFalse(!o.nonPolarInductors));

    // These ten lines depend on optimizeNetwork through gMergeListText, so switching it off turns
    // all of them to "OFF" whatever their lists hold.
    gAddItem(items, u"__$$Translatable$$_Merge series and parallel R", gMergeListText(kMergeResistors));
    gAddItem(items, u"__$$Translatable$$_Merge series and parallel C", gMergeListText(kMergeCapacitors));
    gAddItem(items, u"__$$Translatable$$_Merge series and parallel L", gMergeListText(kMergeInductors));
    gAddItem(items, u"__$$Translatable$$_Merge parallel M", gMergeListText(kMergeMosfets));
    gAddItem(items, u"__$$Translatable$$_Merge stacked M", gMergeListText(kMergeSeriesMosfets));
    gAddItem(items, u"__$$Translatable$$_Merge parallel D", gMergeListText(kMergeDiodes));
    gAddItem(items, u"__$$Translatable$$_Merge parallel B", gMergeListText(kMergeGaAsFets));
    gAddItem(items, u"__$$Translatable$$_Merge parallel J", gMergeListText(kMergeJfets));
    gAddItem(items, u"__$$Translatable$$_Merge parallel Z", gMergeListText(kMergeMesfets));
    gAddItem(items, u"__$$Translatable$$_Merge parallel Q", gMergeListText(kMergeBjts));

    // Does not depend on optimizeNetwork: with that off and seriesMerge on, this line reads "ON"
    // below merge lists that all read "OFF".
    gAddItem(items, u"__$$Translatable$$_Merge series MOSFETs", gOnOff(o.seriesMerge));
    // The one item here with a separate comment label: the netlist form leaves out "or parameter
    // value". This line and the split-gate line are refinements of series merging, so they read
    // "OFF" when seriesMerge is off even if their own flags are set.
    gAddItem(items, u"__$$Translatable$$_Find series MOSFETs that differ in order or parameter value",
             u"__$$Translatable$$_Find series MOSFETs that differ in order",
             gOnOff(o.seriesMerge && o.catchPermutedSeries));
    gAddItem(items, u"__$$Translatable$$_Merge split-gate series MOSFETs",
             gOnOff(o.seriesMerge && o.mergeSplitGates));
    // Removing shorted or disconnected devices is reported as a network reduction: its own flag
    // counts only while optimizeNetwork is on.
    gAddItem(items, u"__$$Translatable$$_Remove shorted devices",
             gOnOff(o.optimizeNetwork && o.removeShorted));
    gAddItem(items, u"__$$Translatable$$_Remove disconnected devices",
             gOnOff(o.optimizeNetwork && o.removeDisconnected));
    gAddItem(items, u"__$$Translatable$$_Fast Iteration", gOnOff(o.fastIteration));

    gAddLimit(items, u"__$$Translatable$$_Min resistor allowed (smaller values considered shorts)", o.rMin);
    gAddLimit(items, u"__$$Translatable$$_Max resistor allowed (larger values considered opens)", o.rMax);
    gAddLimit(items, u"__$$Translatable$$_Min capacitor allowed (smaller values considered opens)", o.cMin);
    gAddLimit(items, u"__$$Translatable$$_Max capacitor allowed (larger values considered shorts)", o.cMax);

    // The remove and short lists are shown only while optimizeNetwork is on. The soft-connection
    // and polarization lists after them pass true, so for those being non-empty is enough.
    gAddList(items, u"__$$Translatable$$_Remove device models named", CStringU::FromRaw(o.removeModels),
             o.optimizeNetwork);
    gAddList(items, u"__$$Translatable$$_Short out device models named", CStringU::FromRaw(o.shortModels),
             o.optimizeNetwork);
    gAddList(items, u"__$$Translatable$$_Look for soft connections using models named",
             CStringU::FromRaw(o.softModels), true);
    gAddList(items, u"__$$Translatable$$_Mosfet models with non-default polarization",
             CStringU(o.polarizedFets), true);
    gAddList(items, u"__$$Translatable$$_BJT models with non-default polarization", CStringU(o.polarizedBjts),
             true);
    gAddList(items, u"__$$Translatable$$_Resistor models with non-default polarization",
             CStringU(o.polarizedResistors), true);
    gAddList(items, u"__$$Translatable$$_Capacitor models with non-default polarization",
             CStringU(o.polarizedCapacitors), true);
    gAddList(items, u"__$$Translatable$$_Inductor models with non-default polarization",
             CStringU(o.polarizedInductors), true);
    return items;
}

// The threshold lines of the parameter groups that are compared.
std::vector<TConfigItem> gThresholdItems()
{
    std::vector<TConfigItem> items;
    for (const TThresholdRow& row : kThresholdRows)
    {
        if (!gEngineOptions.considerParams[row.param])
            continue;
        const double tolerance =
            row.isGeometric ? gEngineOptions.geometricTolerance : gEngineOptions.valueTolerance;
        // Tolerances are stored as fractions and shown in percent: 0.05 becomes "5%". The comment
        // label is taken as translated, since adding kCommentPrefix here would double the
        // asterisk.
        items.push_back(
            {gTranslate(row.label), gTranslate(row.commentLabel), gFormat("%g%%", tolerance * 100)});
    }
    return items;
}

// Each item is one message with no line end of its own, whereas gWriteItems has to add "\n"
// itself. The blank before the value keeps the two apart when a label reaches the column and gets
// no dots.
void gLogItems(const std::vector<TConfigItem>& items)
{
    for (const TConfigItem& item : items)
        gOutputMessage(kMaskRunLog, true,
                       gPadLabelToColumn(item.label, kConfigLogColumn, CStringU(" ") + item.value, u'.'));
}

// Written with fputs, so a percent sign in a value such as "5%" or in a model name is plain text
// and not a conversion. fputs adds no line end; callers put it in the text.
void gWriteText(std::FILE* file, const CStringU& text)
{
    std::fputs(text.GetUtf8(), file);
}

// Threshold labels carry their own "* "; the configuration items were given it when built.
void gWriteItems(std::FILE* file, const std::vector<TConfigItem>& items)
{
    for (const TConfigItem& item : items)
        gWriteText(file, gPadLabelToColumn(item.commentLabel, kConfigCommentColumn,
                                           CStringU(" ") + item.value + "\n", u'.'));
}

// The columns of one 16-bit character of the East Asian wide ranges.
bool gIsWideCharacter(char16_t ch)
{
    return ch == 0x3001 || ch == 0x3002 || (ch >= 0x3040 && ch <= 0x30FF) || (ch >= 0x31F0 && ch <= 0x31FF) ||
           (ch >= 0x4E00 && ch <= 0x9FBF) || (ch >= 0xAC00 && ch <= 0xD7AF) ||
           (ch >= 0xFF00 && ch <= 0xFF60) || (ch >= 0xFFE0 && ch <= 0xFFE6);
}

} // namespace

// Call it once the options are settled, as it reads them at that moment. The thresholds go through
// gLogComparisonThresholds, so they match what that function logs when called by itself.
void gReportEngineConfiguration()
{
    gOutputMessage(kMaskRunLog, true, CStringU());
    gOutputMessage(kMaskRunLog, true, gTranslateU(u"__$$Translatable$$_Engine configuration report:"));
    gLogItems(gConfigurationItems());
    gLogComparisonThresholds();
    gOutputMessage(kMaskRunLog, true, CStringU());
}

// The file stays open and belongs to the caller; text is added at its current position, so the
// call must come before the netlist lines it is to precede.
void gWriteEngineConfigurationComments(std::FILE* file)
{
    // Tested before the first write, because fputs on a null stream is undefined.
    if (file == nullptr)
        return;
    gWriteText(file, CStringU("\n"));
    gWriteText(file,
               CStringU(kCommentPrefix + gTranslate(u"__$$Translatable$$_Engine configuration report:")) +
                   "\n");
    gWriteItems(file, gConfigurationItems());
    gWriteComparisonThresholds(file);
    gWriteText(file, CStringU("\n"));
}

void gLogComparisonThresholds()
{
    gLogItems(gThresholdItems());
}

void gWriteComparisonThresholds(std::FILE* file)
{
    // Repeated from gWriteEngineConfigurationComments because this function can also be called
    // directly.
    if (file == nullptr)
        return;
    gWriteItems(file, gThresholdItems());
}

// Starts from one column per character and adds one for each wide one. In UTF-8 text, an ideograph
// followed by "A" has length 2 and width 3. Text that is not UTF-8 skips the walk and keeps its
// length as its width.
int gGetDisplayWidth(const CStringU& text)
{
    std::int64_t width = text.GetLength();
    if (text.IsUtf8())
    {
        // NOTE: walked by position, not to the first character that decodes to 0: a 4-byte
        // sequence may read as 0 in 16 bits. Such a character (above U+FFFF) counts two
        // columns, as its two surrogates do when the text came from UTF-16.
        for (TUtf8Iter it = text.Begin(); it.InRange(); it.Next())
        {
            // The cast matters where char is signed: a lead byte of 0xF0 would then be negative
            // and fail the comparison. Lead bytes from 0xF0 up start the 4-byte sequences, and
            // testing them first means the 16-bit value of such a character is not consulted.
            const auto lead = static_cast<unsigned char>(*it.GetPointer());
            if (lead >= 0xF0 || gIsWideCharacter(it.Current()))
                ++width;
        }
    }
    // Wide characters can bring the count to twice the length, so it is kept in 64 bits and capped
    // here instead of wrapping to a negative width.
    return static_cast<int>(std::min<std::int64_t>(width, INT32_MAX));
}

CStringU gPadLabelToColumn(const CStringW& label, int column, const CStringU& value, char16_t fill)
{
    CStringU line(label);
    // The label is measured once and each fill character is counted as one column, so fill must be
    // a narrow character. "Layout netlist file" is 19 columns wide and gets 46 dots up to column
    // 65; in the comment form "* " makes it 21, which gives 47 dots up to column 68.
    for (int width = gGetDisplayWidth(line); width < column; ++width)
        line.AppendChar(fill);
    line += value;
    return line;
}

// Takes a plain int, so a value outside the known dialects is possible and yields "unknown"
// instead of an empty report value. The names are not translated and read the same in every
// language.
CStringU gGetNetlistFormatName(int dialect)
{
    switch (dialect)
    {
    case kDialectFerrox:
        return CStringU("Ferrox");
    case kDialectHspice:
        return CStringU("HSPICE");
    case kDialectPspice:
        return CStringU("PSpice");
    case kDialectCdl:
        return CStringU("CDL");
    case kDialectVerilog:
        return CStringU("Verilog");
    default:
        return CStringU("unknown");
    }
}
