// The Output page's rules over the files section and the page's values.
#include "setupui/OutputPageRules.h"

#include "context/RunFiles.h"
#include "strings/Translate.h"
#include "util/Path.h"

namespace
{

constexpr char16_t kFlatLayoutMissing[] = u"__$$Translatable$$_Please provide flat layout file name.\n";
constexpr char16_t kOutputMissing[] = u"__$$Translatable$$_Please provide output file name.\n";
constexpr char16_t kFlatSchematicMissing[] = u"__$$Translatable$$_Please provide flat schematic file name.\n";
constexpr char16_t kNodeListMissing[] = u"__$$Translatable$$_Please provide Node and Element list name.\n";
constexpr char16_t kChooseOutputTitle[] = u"__$$Translatable$$_Choose Output File";
constexpr char16_t kChooseNodeListTitle[] = u"__$$Translatable$$_Choose Node and Element File";
constexpr char16_t kChooseFlatLayoutTitle[] = u"__$$Translatable$$_Choose Flat Layout File";
constexpr char16_t kChooseFlatSchematicTitle[] = u"__$$Translatable$$_Choose Flat Schematic File";
constexpr char16_t kOutputFilesText[] = u"__$$Translatable$$_ZMC Output Files";
constexpr char16_t kNodeListFilesText[] = u"__$$Translatable$$_ZMC Element List";
constexpr char16_t kSpiceFilesText[] = u"__$$Translatable$$_Spice & Circuit Files";
constexpr char16_t kNetlistFilesText[] = u"__$$Translatable$$_Netlist Files";
constexpr char16_t kAllFilesText[] = u"__$$Translatable$$_All Files";

// One file row: its record fields, page values, entry, texts and extensions.
struct TOutputRow
{
    // The four member pointers let one routine serve every row: enable and path select fields of
    // the record, checked and text the matching fields of the page. A row that paired the wrong
    // members would store one file's name under another.
    int TSetupFiles::*enable;
    CStringU TSetupFiles::*path;
    int TOutputPageValues::*checked;
    CStringU TOutputPageValues::*text;
    int edit;
    const char16_t* missingText;
    const char16_t* title;
    const char* extension; // the extension of a proposal, and the default of a flattened netlist
    TPageEditorKind editor;
};

// Indexed directly by TOutputFile, so the rows must stay in the enumerators' order: output file 0,
// node list 1, flat layout 2, flat schematic 3. A new enumerator needs a row here and an entry in
// kAllRows.
const TOutputRow kRows[] = {
    {&TSetupFiles::outputEnable, &TSetupFiles::outputFile, &TOutputPageValues::outputEnable,
     &TOutputPageValues::outputFile, kOutputFileEdit, kOutputMissing, kChooseOutputTitle, "out",
     kPageEditorLog},
    {&TSetupFiles::nodeElementListEnable, &TSetupFiles::nodeElementList,
     &TOutputPageValues::nodeElementListEnable, &TOutputPageValues::nodeElementList, kOutputNodeListEdit,
     kNodeListMissing, kChooseNodeListTitle, "lst", kPageEditorByExtension},
    {&TSetupFiles::flatLayoutEnable, &TSetupFiles::flatLayoutNetlist, &TOutputPageValues::flatLayoutEnable,
     &TOutputPageValues::flatLayoutNetlist, kOutputFlatLayoutEdit, kFlatLayoutMissing, kChooseFlatLayoutTitle,
     "spc", kPageEditorSpice},
    {&TSetupFiles::flatSchematicEnable, &TSetupFiles::flatSchematicNetlist,
     &TOutputPageValues::flatSchematicEnable, &TOutputPageValues::flatSchematicNetlist,
     kOutputFlatSchematicEdit, kFlatSchematicMissing, kChooseFlatSchematicTitle, "sp", kPageEditorSpice},
};

// Lists the rows for loops that visit all of them; the arrays in TOutputEnables are sized for
// these four values.
constexpr TOutputFile kAllRows[] = {kOutputFile, kOutputNodeList, kOutputFlatLayout, kOutputFlatSchematic};

bool gIsFlat(TOutputFile row)
{
    return row == kOutputFlatLayout || row == kOutputFlatSchematic;
}

// True when two names stand for the same file of the setup (gIsSameFile), both resolved
// against the setup folder. An empty name is no file.
bool gNamesSameFile(const CStringU& setupFolder, const CStringU& a, const CStringU& b)
{
    // The empty test comes first because an unset entry must not match anything; without it an
    // empty name would be resolved against the setup folder and compared like a real one.
    return !a.IsEmpty() && !b.IsEmpty() &&
           gIsSameFile(gFileIdentity(gResolvePath(setupFolder, a)),
                       gFileIdentity(gResolvePath(setupFolder, b)));
}

// The flattened netlist proposed beside its netlist, or from the setup's name without one.
CStringU gProposeFlatName(const CStringU& netlist, const CStringU& otherFlat, const CStringU& documentPath,
                          const char* defaultExtension, const CStringU& setupFolder)
{
    // Stays empty when there is neither a netlist nor a document path; gNamesSameFile then reports
    // no clash, so the empty proposal is returned as it is.
    CStringU proposal;
    // Kept up to date by the branches below, because the "(2)" step at the end rebuilds the name
    // from its title and has to put the same extension back.
    CStringU extension = gGetFileExtension(netlist);
    if (!netlist.IsEmpty())
    {
        // A netlist entry that names a folder has no file title to build on, so it is proposed
        // unchanged, without "_flat".
        if (gNamesFolder(setupFolder, netlist))
            proposal = netlist;
        else if (extension.IsEmpty())
        {
            // NOTE: a netlist without an extension gets the default one rather than a name
            // ending in "_flat.", which storing would turn into "_flat..spc".
            extension = CStringU(defaultExtension);
            // For the layout row, a netlist "top" becomes "top_flat.spc" in the same folder; a
            // netlist "top.cir" takes the other branch and keeps its own extension, giving
            // "top_flat.cir".
            proposal = gEnsureFileExtension(
                gMakeAbsolutePath(gGetFileDirectory(netlist), gGetFileTitle(netlist) + "_flat"), extension);
        }
        else
            proposal =
                gMakeAbsolutePath(gGetFileDirectory(netlist), gGetFileTitle(netlist) + "_flat." + extension);
    }
    else if (!documentPath.IsEmpty())
    {
        // Without a netlist the setup's own title and folder are used: a setup titled "amp" gives
        // "amp_flat.spc" for the layout and "amp_flat.sp" for the schematic.
        extension = CStringU(defaultExtension);
        proposal = gEnsureFileExtension(
            gMakeAbsolutePath(gGetFileDirectory(documentPath), gGetFileTitle(documentPath) + "_flat"),
            extension);
    }
    // NOTE: both names are compared as the files they name; the entry usually holds a name
    // relative to the setup folder while the proposal is built from the netlist's path.
    if (gNamesSameFile(setupFolder, proposal, otherFlat))
        proposal = gEnsureFileExtension(
            gMakeAbsolutePath(gGetFileDirectory(proposal), gGetFileTitle(proposal) + "(2)"), extension);
    // When both netlists are "top.cir" in one folder and the other row already holds
    // "top_flat.cir", the result is "top_flat(2).cir", so the two flattened netlists do not
    // overwrite each other.
    return proposal;
}

} // namespace

// Overwrites every page value, so text typed but not yet stored in the record is lost if this runs
// before gStoreOutputName or gLeaveOutputPage.
void gLoadOutputPage(const TSetupFiles& files, TOutputPageValues& values)
{
    values.nodeElementListEnable = files.nodeElementListEnable;
    values.outputFile = files.outputFile;
    values.nodeElementList = files.nodeElementList;
    values.outputEnable = files.outputEnable;
    values.overwrite = files.overwrite;
    values.flatLayoutEnable = files.flatLayoutEnable;
    values.flatSchematicEnable = files.flatSchematicEnable;
    values.flatLayoutNetlist = files.flatLayoutNetlist;
    values.flatSchematicNetlist = files.flatSchematicNetlist;
    values.screenFragmented = files.screenFragmented;
    values.screenSeriesOrder = files.screenSeriesOrder;
    values.screenAutomorph = files.screenAutomorph;
    values.screenDetails = files.screenDetails;
    values.fileFragmented = files.fileFragmented;
    values.fileSeriesOrder = files.fileSeriesOrder;
    values.fileAutomorph = files.fileAutomorph;
    values.fileDetails = files.fileDetails;
}

namespace
{

// Separate from gSaveOutputPage because gLeaveOutputPage needs just these eight: by then it has
// stored the names through gStoreOutputName and must not copy the raw entries over them.
void gSaveDisplayOptions(const TOutputPageValues& values, TSetupFiles& files)
{
    files.screenFragmented = values.screenFragmented;
    files.screenSeriesOrder = values.screenSeriesOrder;
    files.screenAutomorph = values.screenAutomorph;
    files.screenDetails = values.screenDetails;
    files.fileFragmented = values.fileFragmented;
    files.fileSeriesOrder = values.fileSeriesOrder;
    files.fileAutomorph = values.fileAutomorph;
    files.fileDetails = values.fileDetails;
}

} // namespace

// Copies the names exactly as the page holds them: no extension is added, nothing is made relative
// to the setup folder and no missing name is refused. Those steps belong to gLeaveOutputPage.
void gSaveOutputPage(const TOutputPageValues& values, TSetupFiles& files)
{
    files.outputEnable = values.outputEnable;
    files.nodeElementListEnable = values.nodeElementListEnable;
    files.overwrite = values.overwrite;
    files.flatLayoutEnable = values.flatLayoutEnable;
    files.flatSchematicEnable = values.flatSchematicEnable;
    files.flatLayoutNetlist = values.flatLayoutNetlist;
    files.flatSchematicNetlist = values.flatSchematicNetlist;
    files.outputFile = values.outputFile;
    files.nodeElementList = values.nodeElementList;
    gSaveDisplayOptions(values, files);
}

TOutputEnables gOutputPageEnables(const TOutputPageValues& values)
{
    TOutputEnables enables;
    for (TOutputFile row : kAllRows)
    {
        const TOutputRow& r = kRows[row];
        // With only the flat layout on and its entry still empty, entry[2] and overwrite become
        // true, while edit[2] stays false because there is no file to open.
        enables.entry[row] = values.*r.checked != 0;
        enables.edit[row] = enables.entry[row] && !(values.*r.text).IsEmpty();
        enables.overwrite = enables.overwrite || enables.entry[row];
    }
    enables.fileDisplayBoxes = values.outputEnable != 0;
    return enables;
}

CStringU gFlatNameWithExtension(const CStringU& name, TOutputFile row, const CStringU& setupFolder)
{
    // The output file and node list rows pass through untouched, as does a folder, which must not
    // turn into a file name. For the layout row "inv" becomes "inv.spc", while "inv.cir" is kept.
    if (!gIsFlat(row) || name.IsEmpty() || gNamesFolder(setupFolder, name) ||
        !gGetFileExtension(name).IsEmpty())
        return name;
    return gEnsureFileExtension(name, CStringU(kRows[row].extension));
}

TStoredName gStoreOutputName(TSetupFiles& files, TOutputPageValues& values, TOutputFile row,
                             const CStringU& documentPath)
{
    const TOutputRow& r = kRows[row];
    const CStringU folder = gPageSetupFolder(documentPath);
    // The extension is added before storing, so the record is compared with the completed name:
    // typing "inv" when the record already holds "inv.spc" is not meant to count as a change.
    TStoredName result =
        gStoreFileName(files.*r.path, folder, gFlatNameWithExtension(values.*r.text, row, folder));
    // The entry is rewritten only on a change; otherwise it keeps the text as typed.
    if (result.isModified)
        values.*r.text = result.stored;
    return result;
}

CStringU gProposeOutputName(const TSetupFiles& files, const TOutputPageValues& values, TOutputFile row,
                            const CStringU& documentPath)
{
    const TOutputRow& r = kRows[row];
    const CStringU folder = gPageSetupFolder(documentPath);
    CStringU proposal;
    switch (row)
    {
    case kOutputFlatLayout:
        // The netlist comes from the record, but the other flattened name comes from the page, so
        // a name typed there and not yet stored still counts for the "(2)" test.
        proposal = gProposeFlatName(files.layoutNetlist, values.flatSchematicNetlist, documentPath,
                                    r.extension, folder);
        break;
    case kOutputFlatSchematic:
        proposal = gProposeFlatName(files.schematicNetlist, values.flatLayoutNetlist, documentPath,
                                    r.extension, folder);
        break;
    default:
        // The output file and node list take the setup's path with the row's extension, so a setup
        // titled "amp" gives "amp.out" and "amp.lst". An unsaved setup has no path and gets no
        // proposal.
        if (!documentPath.IsEmpty())
            proposal = gSetFileExtension(documentPath, CStringU(r.extension));
        break;
    }
    return gStoredNameForm(folder, proposal);
}

TPageOutcome gOnOutputFileClicked(TSetupFiles& files, TOutputPageValues& values, TOutputFile row,
                                  bool isChecked, const CStringU& documentPath)
{
    const TOutputRow& r = kRows[row];
    TPageOutcome outcome;
    // Set without comparing, since a click flips the box and thereby the record's enable.
    outcome.isModified = true;
    values.*r.checked = isChecked ? 1 : 0;
    // NOTE: the focus stays on the box: a keyboard user toggles it with Space and reaches the
    // entry with Tab, which from the entry would go on to Browse.
    if (isChecked && (values.*r.text).IsEmpty())
        values.*r.text = gProposeOutputName(files, values, row, documentPath);
    // The record is written last so that it receives a name proposed just above. The text goes in
    // as the entry shows it, without the steps of gStoreOutputName; those follow when the page is
    // left.
    files.*r.enable = values.*r.checked;
    files.*r.path = values.*r.text;
    return outcome;
}

TPageOutcome gOnOutputTextTyped(const TSetupFiles& files, TOutputFile row, const CStringU& text)
{
    TPageOutcome outcome;
    // The comparison is exact, so a change of letter case counts here, unlike in the model lists
    // of the Options page.
    outcome.isModified = !gSameText(text, files.*kRows[row].path);
    return outcome;
}

TPageOutcome gOnOverwriteClicked(TSetupFiles& files, TOutputPageValues& values, bool isChecked)
{
    TPageOutcome outcome;
    outcome.isModified = true;
    values.overwrite = isChecked ? 1 : 0;
    files.overwrite = values.overwrite;
    return outcome;
}

TPageOutcome gOnOutputFileChosen(TSetupFiles& files, TOutputPageValues& values, TOutputFile row,
                                 const CStringU& chosenPath, const CStringU& documentPath)
{
    const TOutputRow& r = kRows[row];
    TPageOutcome outcome;
    // The focus goes to the row's entry even when the chosen file is the one already stored.
    outcome.focusControl = r.edit;
    // The chosen path is stored as picked; the default extension for flattened netlists is not
    // applied at this point.
    const TStoredName result = gStoreFileName(files.*r.path, gPageSetupFolder(documentPath), chosenPath);
    if (result.isModified)
        values.*r.text = result.stored;
    outcome.isModified = result.isModified;
    return outcome;
}

TPageOutcome gCheckOutputNames(const TSetupFiles& files)
{
    // The order decides which message appears when several names are missing: with the output file
    // and the flat layout both unnamed, the flat layout is reported first.
    for (TOutputFile row : {kOutputFlatLayout, kOutputFile, kOutputFlatSchematic, kOutputNodeList})
    {
        const TOutputRow& r = kRows[row];
        // Reads the record and not the page, so the entries must have been stored beforehand, as
        // gLeaveOutputPage does. A file that is off may have no name.
        if (files.*r.enable && (files.*r.path).IsEmpty())
        {
            TPageOutcome outcome;
            outcome.isAccepted = false;
            outcome.message = gTranslateU(r.missingText);
            outcome.icon = kPageIconExclamation;
            outcome.focusControl = r.edit;
            return outcome;
        }
    }
    return TPageOutcome();
}

TPageOutcome gLeaveOutputPage(TSetupFiles& files, TOutputPageValues& values, const CStringU& documentPath)
{
    bool isModified = false;
    // The operator |= calls gStoreOutputName for each row; a short-circuiting || would stop
    // storing after the first changed name.
    for (TOutputFile row : kAllRows)
        isModified |= gStoreOutputName(files, values, row, documentPath).isModified;
    TPageOutcome outcome = gCheckOutputNames(files);
    // Set after the check, which returns a fresh outcome. A refused leave can therefore still mark
    // the document modified, because the names are already in the record.
    outcome.isModified = isModified;
    // On a refusal the display options stay in the page values and reach the record with the next
    // accepted leave.
    if (outcome.isAccepted)
        gSaveDisplayOptions(values, files);
    return outcome;
}

TPageEditorKind gOutputEditorKind(TOutputFile row)
{
    return kRows[row].editor;
}

CStringU gOutputBrowseTitle(TOutputFile row)
{
    return gTranslateU(kRows[row].title);
}

std::vector<TFileFilter> gOutputBrowseFilters(TOutputFile row)
{
    const TFileFilter all = gFileFilter(kAllFilesText, "*.*");
    // Both flattened netlists share the default case. The "All Files" filter comes last in each
    // list, behind the filters specific to the row.
    switch (row)
    {
    case kOutputFile:
        return {gFileFilter(kOutputFilesText, "*.out;*.zmc"), all};
    case kOutputNodeList:
        return {gFileFilter(kNodeListFilesText, "*.lst"), all};
    default:
        return {gFileFilter(kSpiceFilesText, "*.sp*;*.cir"), gFileFilter(kNetlistFilesText, "*.net"), all};
    }
}
