// The Input page's rules over the files section and the page's values.
#include "setupui/InputPageRules.h"

#include "strings/Translate.h"
#include "ui/AppText.h"
#include "util/Path.h"

#include <utility>

namespace
{

// Keeps the files record and the values shown by the page in step, with a table of rows so that
// one handler can serve several entries. Most handlers find out whether the document changed by
// comparing the page's text with the record, so the record must keep its old value until that
// comparison is made. A netlist's format is written as soon as its name changes, while its path
// waits for gStoreInputName; a netlist picked in a dialog takes the same route as a typed one. The
// optional files are stored directly when they are clicked or chosen.
constexpr char16_t kChooseInputTitle[] = u"__$$Translatable$$_Choose Input File";
constexpr char16_t kChoosePrematchTitle[] = u"__$$Translatable$$_Choose Prematch File";
constexpr char16_t kChooseElementDescTitle[] = u"__$$Translatable$$_Choose Element Description File";
constexpr char16_t kNetlistFilesText[] = u"__$$Translatable$$_Spice & Verilog Files";
constexpr char16_t kPlainNetlistFilesText[] = u"__$$Translatable$$_Netlist Files";
constexpr char16_t kPrematchFilesText[] = u"__$$Translatable$$_ZMC Prematch Files";
constexpr char16_t kElementDescFilesText[] = u"__$$Translatable$$_ZMC Element Description Files";
constexpr char16_t kAllFilesText[] = u"__$$Translatable$$_All Files";

// The record field and page text of a row, and what proposing and choosing it needs.
struct TInputRow
{
    // The member pointers also tell the kind of row: format and shown are null for an optional
    // file, enable and checked are null for a netlist. Handlers must test them before use, as
    // applying a null member pointer is undefined.
    CStringU TSetupFiles::*path;
    CStringU TInputPageValues::*text;
    int TSetupFiles::*enable;       // optional files only
    int TInputPageValues::*checked; // optional files only
    int TSetupFiles::*format;       // netlists only
    int TInputPageValues::*shown;   // netlists only
    // Given to gSetFileExtension without a dot. It is empty for netlists, whose rows never get as
    // far as a proposal.
    const char* extension;          // of a proposed optional file
    int edit;                       // the row's entry
};

// The order must follow the values of TInputFile, because gRow uses them as the index:
// kInputPrematchFile is 2 and picks the third row.
const TInputRow kRows[] = {
    {&TSetupFiles::layoutNetlist, &TInputPageValues::layoutNetlist, nullptr, nullptr,
     &TSetupFiles::layoutFormat, &TInputPageValues::layoutFormat, "", kInputLayoutNetlistEdit},
    {&TSetupFiles::schematicNetlist, &TInputPageValues::schematicNetlist, nullptr, nullptr,
     &TSetupFiles::schematicFormat, &TInputPageValues::schematicFormat, "", kInputSchematicNetlistEdit},
    {&TSetupFiles::prematchFile, &TInputPageValues::prematchFile, &TSetupFiles::prematchEnable,
     &TInputPageValues::prematchEnable, nullptr, nullptr, "pre", kInputPrematchEdit},
    {&TSetupFiles::elementDescFile, &TInputPageValues::elementDescFile, &TSetupFiles::elementDescEnable,
     &TInputPageValues::elementDescEnable, nullptr, nullptr, "elm", kInputElementDescEdit},
};

const TInputRow& gRow(TInputFile row)
{
    // There is no range check, so the argument must be one of the four enumerators.
    return kRows[row];
}

bool gIsNetlist(TInputFile row)
{
    return row == kInputLayoutNetlist || row == kInputSchematicNetlist;
}

} // namespace

const std::vector<CStringU>& gNetlistFormatNames()
{
    // Built once, on the first call, and not translated. The position of a name is the format
    // number the page stores, so a new name has to go where its TNetlistFormat value points.
    static const std::vector<CStringU> names = {CStringU("Ferrox"), CStringU("H-Spice"), CStringU("P-Spice"),
                                                CStringU("CDL"), CStringU("Verilog")};
    return names;
}

void gLoadInputPage(const TSetupFiles& files, TInputPageValues& values)
{
    values.prematchEnable = files.prematchEnable;
    values.elementDescEnable = files.elementDescEnable;
    values.layoutNetlist = files.layoutNetlist;
    values.schematicNetlist = files.schematicNetlist;
    values.layoutCell = files.layoutCell;
    values.schematicCell = files.schematicCell;
    values.prematchFile = files.prematchFile;
    values.elementDescFile = files.elementDescFile;
    values.layoutFormat = files.layoutFormat;
    values.schematicFormat = files.schematicFormat;
}

// The texts are copied as they stand, without the conversion to the stored form that
// gStoreInputName makes.
void gSaveInputPage(const TInputPageValues& values, TSetupFiles& files)
{
    files.prematchEnable = values.prematchEnable;
    files.elementDescEnable = values.elementDescEnable;
    files.layoutNetlist = values.layoutNetlist;
    files.schematicNetlist = values.schematicNetlist;
    files.layoutCell = values.layoutCell;
    files.schematicCell = values.schematicCell;
    files.prematchFile = values.prematchFile;
    files.elementDescFile = values.elementDescFile;
}

int gFormatForNetlistName(const CStringU& name, int currentFormat)
{
    if (gHasVerilogExtension(name))
        return kFormatVerilog;
    if (gHasCdlExtension(name))
        return kFormatCdl;
    // Verilog and CDL do not outlive their extension. Renaming "top.v" to "top.sp" turns Verilog
    // into Ferrox, whereas a current H-Spice is returned unchanged.
    if (currentFormat == kFormatVerilog || currentFormat == kFormatCdl)
        return kFormatFerrox;
    return currentFormat;
}

TPageOutcome gOnNetlistTyped(TSetupFiles& files, TInputPageValues& values, TInputFile netlist)
{
    const TInputRow& row = gRow(netlist);
    TPageOutcome outcome;
    // The first test turns away the optional files, which have no format. The second keeps a
    // format chosen by hand when the text is just what the record already holds.
    if (!row.format || gSameText(values.*row.text, files.*row.path))
        return outcome;
    // The shown format is both input and result: the old one decides what a name without a telling
    // extension gets.
    values.*row.shown = gFormatForNetlistName(values.*row.text, values.*row.shown);
    files.*row.format = values.*row.shown;
    // Reported although the path in the record is still the old one. That difference is what later
    // lets gStoreInputName see the change.
    outcome.isModified = true;
    return outcome;
}

TPageOutcome gOnInputTextTyped(const TSetupFiles& files, int edit, const CStringU& text)
{
    static constexpr std::pair<int, CStringU TSetupFiles::*> kFields[] = {
        {kInputLayoutNetlistEdit, &TSetupFiles::layoutNetlist},
        {kInputSchematicNetlistEdit, &TSetupFiles::schematicNetlist},
        {kInputLayoutCellEdit, &TSetupFiles::layoutCell},
        {kInputSchematicCellEdit, &TSetupFiles::schematicCell},
        {kInputPrematchEdit, &TSetupFiles::prematchFile},
        {kInputElementDescEdit, &TSetupFiles::elementDescFile},
    };
    TPageOutcome outcome;
    for (const auto& [id, field] : kFields)
    {
        // The ids are distinct, so at most one field is compared; an id that is not in the table
        // leaves the outcome unmodified.
        if (id == edit)
            outcome.isModified = !gSameText(text, files.*field);
    }
    return outcome;
}

TPageOutcome gOnNetlistFormatChosen(TSetupFiles& files, TInputPageValues& values, TInputFile netlist,
                                    int format)
{
    const TInputRow& row = gRow(netlist);
    TPageOutcome outcome;
    if (!row.format)
        return outcome;
    values.*row.shown = format;
    files.*row.format = format;
    // Set without a comparison, so choosing the format already shown also marks the document.
    outcome.isModified = true;
    return outcome;
}

TStoredName gStoreInputName(TSetupFiles& files, TInputPageValues& values, TInputFile row,
                            const CStringU& documentPath)
{
    const TInputRow& r = gRow(row);
    // Takes the name from the page's entry, so the entry must hold the current text before this is
    // called.
    TStoredName result = gStoreFileName(files.*r.path, gPageSetupFolder(documentPath), values.*r.text);
    // The layout entry shows the stored form at once; the other entries show it from the
    // page's next activation on.
    if (row == kInputLayoutNetlist)
        values.*r.text = result.stored;
    return result;
}

TPageOutcome gOnOptionalInputClicked(TSetupFiles& files, TInputPageValues& values, TInputFile row,
                                     bool isChecked, const CStringU& documentPath)
{
    const TInputRow& r = gRow(row);
    TPageOutcome outcome;
    if (!r.enable)
        return outcome;
    outcome.isModified = true;
    values.*r.checked = isChecked ? 1 : 0;
    // A reference, so emptying or filling it below changes the page's entry itself.
    CStringU& text = values.*r.text;
    if (!isChecked)
        text.Empty();
    else
    {
        // A name already in the entry is kept, and an untitled setup has no name to derive one
        // from. For a setup called "amp", the prematch row is offered "amp.pre" in its stored
        // form.
        if (text.IsEmpty() && !documentPath.IsEmpty())
            text =
                gStoredNameForm(gPageSetupFolder(documentPath), gSetFileExtension(documentPath, r.extension));
        outcome.focusControl = r.edit;
    }
    files.*r.enable = values.*r.checked;
    // The path follows the entry in both directions, so switching the file off also clears its
    // name in the record.
    files.*r.path = text;
    return outcome;
}

TPageOutcome gOnInputFileChosen(TSetupFiles& files, TInputPageValues& values, TInputFile row,
                                const CStringU& chosenPath, const CStringU& documentPath)
{
    const TInputRow& r = gRow(row);
    TPageOutcome outcome;
    // Set before the comparisons, so the entry gets the focus even when the chosen file is the one
    // already in use.
    outcome.focusControl = r.edit;
    const CStringU folder = gPageSetupFolder(documentPath);
    if (gIsNetlist(row))
    {
        // A netlist takes the name into its entry and follows it with its format; the path
        // itself is stored with the entry.
        const CStringU stored = gStoredNameForm(folder, chosenPath);
        if (!gSameText(stored, files.*r.path))
        {
            // Must come before gOnNetlistTyped, which reads the new name from the page's values
            // and picks the format from it.
            values.*r.text = stored;
            // Only the modified flag is taken over; assigning the whole outcome would lose the
            // focus set above.
            outcome.isModified = gOnNetlistTyped(files, values, row).isModified;
        }
        return outcome;
    }
    const TStoredName result = gStoreFileName(files.*r.path, folder, chosenPath);
    // If the record did not change, the entry keeps the text it shows.
    if (result.isModified)
        values.*r.text = result.stored;
    outcome.isModified = result.isModified;
    return outcome;
}

TPageOutcome gLeaveInputPage(TSetupFiles& files, TInputPageValues& values, const CStringU& documentPath)
{
    TPageOutcome outcome;
    // The compound "|=" always evaluates its right side, so every name is stored even after an
    // earlier one has reported a change. A short-circuiting "||" would skip the rest.
    for (TInputFile row :
         {kInputLayoutNetlist, kInputSchematicNetlist, kInputPrematchFile, kInputElementDescFile})
        outcome.isModified |= gStoreInputName(files, values, row, documentPath).isModified;
    // Cell names are not paths, so they are compared and copied directly, without the setup
    // folder.
    for (auto [field, text] : {std::pair{&TSetupFiles::layoutCell, &TInputPageValues::layoutCell},
                               std::pair{&TSetupFiles::schematicCell, &TInputPageValues::schematicCell}})
    {
        if (!gSameText(values.*text, files.*field))
        {
            files.*field = values.*text;
            outcome.isModified = true;
        }
    }
    return outcome;
}

TPageEditorKind gNetlistEditorKind(const CStringU& path)
{
    return gHasVerilogExtension(path) ? kPageEditorPlainText : kPageEditorSpice;
}

CStringU gInputBrowseTitle(TInputFile row)
{
    switch (row)
    {
    case kInputPrematchFile:
        return gTranslateU(kChoosePrematchTitle);
    case kInputElementDescFile:
        return gTranslateU(kChooseElementDescTitle);
    default:
        return gTranslateU(kChooseInputTitle);
    }
}

std::vector<TFileFilter> gInputBrowseFilters(TInputFile row)
{
    // Stands last in each list below, after the filters that fit the row.
    const TFileFilter all = gFileFilter(kAllFilesText, "*.*");
    switch (row)
    {
    case kInputPrematchFile:
        return {gFileFilter(kPrematchFilesText, "*.pre"), all};
    case kInputElementDescFile:
        return {gFileFilter(kElementDescFilesText, "*.elm"), all};
    default:
        // The pattern "*.v*" goes with gFormatForNetlistName, which takes any extension beginning
        // with "v" as Verilog.
        return {gFileFilter(kNetlistFilesText, "*.sp*;*.cir;*.v*;*.cdl"),
                gFileFilter(kPlainNetlistFilesText, "*.net"), all};
    }
}
