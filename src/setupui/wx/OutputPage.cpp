// The Output page's layout and behaviour.
#include "setupui/wx/OutputPage.h"

#include "setupui/PageFileNames.h"
#include "ui/Prompts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// The controls of one file row, top to bottom, and the page values and record field they show.
struct TOutputRowControls
{
    // Names the file in calls to the page's rules, and indexes both kRowControls and the arrays of
    // TOutputEnables.
    TOutputFile row;
    int check;
    int edit;
    int browse;
    int editButton;
    const char16_t* label;
    // Kept per row because the first row's caption carries a keyboard mnemonic and the other three
    // do not.
    const char16_t* browseLabel;
    // Pointers to members let one loop serve all four rows: values.*c.checked is outputEnable for
    // the first row and nodeElementListEnable for the second.
    int TOutputPageValues::*checked;
    CStringU TOutputPageValues::*text;
    // The name as the record holds it. Browse and Edit start from this one, not from the page
    // value in text.
    CStringU TSetupFiles::*path;
};

// The row handlers index this table with a TOutputFile, so the entries must stand in the order of
// that enum's values. An entry moved here alone would pair one file's name with another file's
// controls.
constexpr TOutputRowControls kRowControls[] = {
    {kOutputFile, kOutputFileCheck, kOutputFileEdit, kOutputBrowseFileButton, kOutputEditFileButton,
     u"__$$Translatable$$_&Output file:", u"__$$Translatable$$_Brow&se...", &TOutputPageValues::outputEnable,
     &TOutputPageValues::outputFile, &TSetupFiles::outputFile},
    {kOutputNodeList, kOutputNodeListCheck, kOutputNodeListEdit, kOutputBrowseNodeListButton,
     kOutputEditNodeListButton, u"__$$Translatable$$_&Node and element list:",
     u"__$$Translatable$$_Browse...", &TOutputPageValues::nodeElementListEnable,
     &TOutputPageValues::nodeElementList, &TSetupFiles::nodeElementList},
    {kOutputFlatLayout, kOutputFlatLayoutCheck, kOutputFlatLayoutEdit, kOutputBrowseFlatLayoutButton,
     kOutputEditFlatLayoutButton, u"__$$Translatable$$_Flattened layout netlist:",
     u"__$$Translatable$$_Browse...", &TOutputPageValues::flatLayoutEnable,
     &TOutputPageValues::flatLayoutNetlist, &TSetupFiles::flatLayoutNetlist},
    {kOutputFlatSchematic, kOutputFlatSchematicCheck, kOutputFlatSchematicEdit,
     kOutputBrowseFlatSchematicButton, kOutputEditFlatSchematicButton,
     u"__$$Translatable$$_Flattened schematic netlist:", u"__$$Translatable$$_Browse...",
     &TOutputPageValues::flatSchematicEnable, &TOutputPageValues::flatSchematicNetlist,
     &TSetupFiles::flatSchematicNetlist},
};

// One display option: the box of the output-file column, the box of the screen column with
// the row's caption, and the page values they show.
struct TDisplayRow
{
    int fileCheck;
    int screenCheck;
    const char16_t* caption;
    int TOutputPageValues::*fileFlag;
    int TOutputPageValues::*screenFlag;
};

// No constant indexes this table, so its order decides just the order of the rows on the page.
constexpr TDisplayRow kDisplayRows[] = {
    {kOutputFileFragmentedCheck, kOutputScreenFragmentedCheck, u"__$$Translatable$$_Show f&ragmented classes",
     &TOutputPageValues::fileFragmented, &TOutputPageValues::screenFragmented},
    {kOutputFileAutomorphCheck, kOutputScreenAutomorphCheck, u"__$$Translatable$$_Show &automorph classes",
     &TOutputPageValues::fileAutomorph, &TOutputPageValues::screenAutomorph},
    {kOutputFileSeriesCheck, kOutputScreenSeriesCheck,
     u"__$$Translatable$$_Show seri&es MOSFETs that differ in order", &TOutputPageValues::fileSeriesOrder,
     &TOutputPageValues::screenSeriesOrder},
    {kOutputFileDetailsCheck, kOutputScreenDetailsCheck,
     u"__$$Translatable$$_Show &detailed processing information and merged devices",
     &TOutputPageValues::fileDetails, &TOutputPageValues::screenDetails},
};

} // namespace

TOutputPageLayout::TOutputPageLayout(wxWindow* parent, TSetupPageHost& host) : TSetupPage(parent, host)
{
    const int gap = Gap();
    auto* page = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* files = AddGroup(u"__$$Translatable$$_Output Files", wxVERTICAL);
    wxWindow* box = files->GetStaticBox();
    // Four columns: box, name, Browse, Edit. A pass of the loop has to add exactly four items, or
    // the rows after it slide into the wrong columns.
    auto* rows = new wxFlexGridSizer(4, gap, gap);
    for (const TOutputRowControls& c : kRowControls)
    {
        rows->Add(AddCheckBox(box, c.check, c.label), 0, wxALIGN_CENTER_VERTICAL);
        rows->Add(AddEdit(box, c.edit), 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        rows->Add(AddButton(box, c.browse, c.browseLabel), 0, wxALIGN_CENTER_VERTICAL);
        rows->Add(AddButton(box, c.editButton, u"__$$Translatable$$_Edit"), 0, wxALIGN_CENTER_VERTICAL);
    }
    // The names are in column 1, so they take the spare width when the window grows.
    rows->AddGrowableCol(1);
    files->Add(rows, 0, wxEXPAND | wxALL, gap);
    files->Add(
        AddCheckBox(box, kOutputOverwriteCheck, u"__$$Translatable$$_Overwrite existing ou&tput files"), 0,
        wxLEFT | wxRIGHT | wxBOTTOM, gap);
    page->Add(files, 0, wxEXPAND | wxALL, GroupGap());

    wxStaticBoxSizer* display = AddGroup(u"__$$Translatable$$_Display Options", wxVERTICAL);
    box = display->GetStaticBox();
    // The grid fills row by row: the two headings make the first row, and an option then adds its
    // pair of boxes below them.
    auto* grid = new wxFlexGridSizer(2, gap, 2 * gap);
    grid->Add(AddLabel(box, u"__$$Translatable$$_Output file"), 0, wxALIGN_CENTER_HORIZONTAL);
    grid->Add(AddLabel(box, u"__$$Translatable$$_Screen"), 0);
    for (const TDisplayRow& row : kDisplayRows)
    {
        // Left without a caption, since the screen box of the same row carries the one for both.
        grid->Add(AddCheckBox(box, row.fileCheck, u""), 0, wxALIGN_CENTER);
        // NOTE: the captions stand beside the screen column's boxes; the sizer aligns them,
        // so they need no leading blanks to clear the output-file column.
        grid->Add(AddCheckBox(box, row.screenCheck, row.caption), 0, wxALIGN_CENTER_VERTICAL);
    }
    display->Add(grid, 0, wxALL, gap);
    page->Add(display, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, GroupGap());
    SetPageSizer(page);
}

// Binds the handlers. The base constructor has already created the controls, which is why
// Control() can be dereferenced here without a check.
CSetupOutputFilesPage::CSetupOutputFilesPage(wxWindow* parent, TSetupPageHost& host)
    : TOutputPageLayout(parent, host)
{
    for (const TOutputRowControls& c : kRowControls)
    {
        // Copied so that the handlers, which outlive the loop, carry their own row.
        const TOutputFile row = c.row;
        // SetText raises no wxEVT_TEXT, so the names the page writes itself do not come back
        // through OnTyped.
        Control(c.edit)->Bind(wxEVT_TEXT, [this, row](wxCommandEvent&) { OnTyped(row); });
        Control(c.check)->Bind(wxEVT_CHECKBOX, [this, row](wxCommandEvent&) { OnFileClicked(row); });
        Control(c.browse)->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) { OnBrowse(row); });
        Control(c.editButton)->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) { OnEdit(row); });
    }
    Control(kOutputOverwriteCheck)
        ->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&)
               { Apply(gOnOverwriteClicked(Files(), Values(), IsChecked(kOutputOverwriteCheck))); });
    for (const TDisplayRow& row : kDisplayRows)
        for (int id : {row.fileCheck, row.screenCheck})
            Control(id)->Bind(wxEVT_CHECKBOX,
                              [this](wxCommandEvent&)
                              {
                                  // The options reach the record when the page is left.
                                  ReadControls(Values());
                                  Host().MarkPageModified();
                              });
}

// The record's own section, not a copy: what the rules store through it is in the setup at once.
// The section must exist, as the pointer is not checked.
TSetupFiles& CSetupOutputFilesPage::Files()
{
    return *Host().PageSetup().files;
}

// The working values live with the host, so the page object keeps no state of its own between
// calls.
TOutputPageValues& CSetupOutputFilesPage::Values()
{
    return Host().PageValues().output;
}

// Fills the values it is given rather than Values(), so that CollectShownValues can fill a copy.
// Disabled controls are read too: a name stays in the values while its box is off.
void CSetupOutputFilesPage::ReadControls(TOutputPageValues& values) const
{
    for (const TOutputRowControls& c : kRowControls)
    {
        values.*c.checked = IsChecked(c.check) ? 1 : 0;
        values.*c.text = Text(c.edit);
    }
    values.overwrite = IsChecked(kOutputOverwriteCheck) ? 1 : 0;
    for (const TDisplayRow& row : kDisplayRows)
    {
        values.*row.fileFlag = IsChecked(row.fileCheck) ? 1 : 0;
        values.*row.screenFlag = IsChecked(row.screenCheck) ? 1 : 0;
    }
}

// The reverse of ReadControls. It ends with the enables because they are worked out from the same
// values.
void CSetupOutputFilesPage::WriteControls()
{
    const TOutputPageValues& values = Values();
    for (const TOutputRowControls& c : kRowControls)
    {
        SetChecked(c.check, values.*c.checked != 0);
        SetText(c.edit, values.*c.text);
        // A long path then shows its end, where the file name is, instead of its leading folders.
        CaretToEnd(c.edit);
    }
    SetChecked(kOutputOverwriteCheck, values.overwrite != 0);
    for (const TDisplayRow& row : kDisplayRows)
    {
        SetChecked(row.fileCheck, values.*row.fileFlag != 0);
        SetChecked(row.screenCheck, values.*row.screenFlag != 0);
    }
    UpdateEnables();
}

// Works from Values(), not from the controls, so the values must be current before the call. Edit
// has its own flag, separate from the one shared by the name and Browse.
void CSetupOutputFilesPage::UpdateEnables()
{
    const TOutputEnables enables = gOutputPageEnables(Values());
    for (const TOutputRowControls& c : kRowControls)
    {
        EnableControl(c.edit, enables.entry[c.row]);
        EnableControl(c.browse, enables.entry[c.row]);
        EnableControl(c.editButton, enables.edit[c.row]);
    }
    EnableControl(kOutputOverwriteCheck, enables.overwrite);
    // The screen column is left alone: its boxes do not depend on the output file.
    for (const TDisplayRow& row : kDisplayRows)
        EnableControl(row.fileCheck, enables.fileDisplayBoxes);
}

// The values are loaded from the record first, since WriteControls shows nothing but them.
bool CSetupOutputFilesPage::TransferDataToWindow()
{
    gLoadOutputPage(Files(), Values());
    WriteControls();
    return true;
}

// Reads the controls, lets the rule store them, shows the result and then applies the outcome. A
// refusal returns false after the names and enables have been refreshed.
bool CSetupOutputFilesPage::TransferDataFromWindow()
{
    ReadControls(Values());
    const TPageOutcome outcome = gLeaveOutputPage(Files(), Values(), Host().PageDocumentPath());
    // The rule works on the values, so the names are shown again as it left them.
    for (const TOutputRowControls& c : kRowControls)
        SetText(c.edit, Values().*c.text);
    // Done before Apply, so that a control the outcome sends the focus to already has its new
    // enabled state.
    UpdateEnables();
    return Apply(outcome);
}

// Runs the same rule as leaving the page, but on the copies and without Apply: no message appears,
// the focus stays, and the live setup is not marked. Whether the rule accepted is ignored; just
// the modified flag is returned.
bool CSetupOutputFilesPage::CollectShownValues(TSetup& setup, TSetupPageValues& values)
{
    ReadControls(values.output);
    return gLeaveOutputPage(*setup.files, values.output, Host().PageDocumentPath()).isModified;
}

// Stores one name ahead of Browse and Edit, which both read it back from the record. The result is
// no TPageOutcome, so the modified mark is set here instead of by Apply.
void CSetupOutputFilesPage::StoreRow(TOutputFile row)
{
    ReadControls(Values());
    const TOutputRowControls& c = kRowControls[row];
    const TStoredName stored = gStoreOutputName(Files(), Values(), row, Host().PageDocumentPath());
    if (stored.isModified)
        Host().MarkPageModified();
    SetText(c.edit, Values().*c.text);
    CaretToEnd(c.edit);
    // Follows the name that was stored, not the text that was typed.
    EnableControl(c.editButton, !stored.stored.IsEmpty());
}

// Runs on each change of the text. The name is not written back, as that would disturb the caret
// while the user types.
void CSetupOutputFilesPage::OnTyped(TOutputFile row)
{
    ReadControls(Values());
    const TOutputRowControls& c = kRowControls[row];
    EnableControl(c.editButton, !Text(c.edit).IsEmpty());
    Apply(gOnOutputTextTyped(Files(), row, Text(c.edit)));
}

// Switches a file on or off. The rule gets the new state of the box and may change the name, so
// the name is shown again afterwards.
void CSetupOutputFilesPage::OnFileClicked(TOutputFile row)
{
    ReadControls(Values());
    const TOutputRowControls& c = kRowControls[row];
    const TPageOutcome outcome =
        gOnOutputFileClicked(Files(), Values(), row, IsChecked(c.check), Host().PageDocumentPath());
    SetText(c.edit, Values().*c.text);
    CaretToEnd(c.edit);
    // Comes before Apply, which may focus the name: a control that is still disabled cannot take
    // the focus.
    UpdateEnables();
    Apply(outcome);
}

void CSetupOutputFilesPage::OnBrowse(TOutputFile row)
{
    const TOutputRowControls& c = kRowControls[row];
    // Brings a name just typed into the record, so that the dialog starts from it.
    StoreRow(row);
    const CStringU documentPath = Host().PageDocumentPath();
    const TBrowseStart start = gBrowseStart(gPageSetupFolder(documentPath), Files().*c.path);
    // An output file is named here, and need not exist yet: a save dialog chooses it. The run
    // asks before it replaces an existing one, so the dialog does not.
    TFileDialogRequest request;
    request.title = gOutputBrowseTitle(row);
    request.filter = gFilterText(gOutputBrowseFilters(row));
    request.folder = start.folder;
    request.fileName = start.fileName;
    request.askBeforeReplacing = false;
    CStringU chosen;
    // On cancel the block is skipped, but the name StoreRow stored above stays.
    if (gFileChooser().ChooseSaveFile(request, chosen))
    {
        Apply(gOnOutputFileChosen(Files(), Values(), row, chosen, documentPath));
        SetText(c.edit, Values().*c.text);
        UpdateEnables();
    }
    // The focus returns to the name whether a file was chosen or not, and overrides a focus set by
    // Apply.
    Control(c.edit)->SetFocus();
}

// Opens the file under its stored name, resolved against the setup's folder. With no name stored
// it does nothing.
void CSetupOutputFilesPage::OnEdit(TOutputFile row)
{
    StoreRow(row);
    const CStringU& stored = Files().*kRowControls[row].path;
    if (stored.IsEmpty())
        return;
    Host().OpenPageFile(gResolveStoredName(gPageSetupFolder(Host().PageDocumentPath()), stored),
                        gOutputEditorKind(row));
}
