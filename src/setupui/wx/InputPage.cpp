// The Input page's layout and behaviour.
#include "setupui/wx/InputPage.h"

#include "setupui/PageFileNames.h"
#include "ui/Prompts.h"
#include "ui/wx/WindowTexts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace
{

// The controls of one file row, and the page text and record field of its name.
struct TInputRowControls
{
    TInputFile row;
    int edit;
    int browse;
    int editButton;
    int check; // optional files only
    // Doubles as the mark of a netlist row: the constructor binds the netlist handlers where it is
    // not 0.
    int combo; // netlists only
    int cell;  // netlists only
    // Pointers to members, so that one handler serves the four rows: this one finds the text the
    // page shows, the next one the name stored in the record.
    CStringU TInputPageValues::*text;
    CStringU TSetupFiles::*path;
};

// Indexed directly by TInputFile, so the rows must stand in that enum's order. A 0 means that the
// row has no such control, and the code tests for it before using check, combo or cell.
constexpr TInputRowControls kRowControls[] = {
    {kInputLayoutNetlist, kInputLayoutNetlistEdit, kInputBrowseLayoutButton, kInputEditLayoutButton, 0,
     kInputLayoutFormatCombo, kInputLayoutCellEdit, &TInputPageValues::layoutNetlist,
     &TSetupFiles::layoutNetlist},
    {kInputSchematicNetlist, kInputSchematicNetlistEdit, kInputBrowseSchematicButton,
     kInputEditSchematicButton, 0, kInputSchematicFormatCombo, kInputSchematicCellEdit,
     &TInputPageValues::schematicNetlist, &TSetupFiles::schematicNetlist},
    {kInputPrematchFile, kInputPrematchEdit, kInputBrowsePrematchButton, kInputEditPrematchButton,
     kInputPrematchCheck, 0, 0, &TInputPageValues::prematchFile, &TSetupFiles::prematchFile},
    {kInputElementDescFile, kInputElementDescEdit, kInputBrowseElementDescButton, kInputEditElementDescButton,
     kInputElementDescCheck, 0, 0, &TInputPageValues::elementDescFile, &TSetupFiles::elementDescFile},
};

const TInputRowControls& gControlsOf(TInputFile row)
{
    return kRowControls[row];
}

} // namespace

TInputPageLayout::TInputPageLayout(wxWindow* parent, TSetupPageHost& host) : TSetupPage(parent, host)
{
    const int gap = Gap();
    auto* page = new wxBoxSizer(wxVERTICAL);

    wxStaticBoxSizer* netlists = AddGroup(u"__$$Translatable$$_Netlists", wxVERTICAL);
    wxWindow* box = netlists->GetStaticBox();
    auto* grid = new wxGridBagSizer(gap, gap);
    // Each netlist takes two grid rows, the name line and the cell line below it, so the calls
    // pass 0 and 2. A third netlist would start at 4.
    const auto addNetlist = [&](int row, const char16_t* label, const char16_t* cellLabel,
                                const TInputRowControls& c, const char16_t* browse)
    {
        grid->Add(AddLabel(box, label), {row, 0}, {1, 1}, wxALIGN_CENTER_VERTICAL);
        grid->Add(AddChoice(box, c.combo, gNetlistFormatNames()), {row, 1}, {1, 1}, wxALIGN_CENTER_VERTICAL);
        grid->Add(AddEdit(box, c.edit), {row, 2}, {1, 1}, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        grid->Add(AddButton(box, c.browse, browse), {row, 3}, {1, 1}, wxALIGN_CENTER_VERTICAL);
        grid->Add(AddButton(box, c.editButton, u"__$$Translatable$$_Edit"), {row, 4}, {1, 1},
                  wxALIGN_CENTER_VERTICAL);
        grid->Add(AddLabel(box, cellLabel), {row + 1, 0}, {1, 1}, wxALIGN_CENTER_VERTICAL);
        // The cell edit spans the format and name columns, so it ends level with the name edit
        // above it.
        grid->Add(AddEdit(box, c.cell), {row + 1, 1}, {1, 2}, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    };
    addNetlist(0, u"__$$Translatable$$_Layout netlist:", u"__$$Translatable$$_Layout cell:",
               kRowControls[kInputLayoutNetlist], u"__$$Translatable$$_&Browse...");
    addNetlist(2, u"__$$Translatable$$_Schematic netlist:", u"__$$Translatable$$_Schematic cell:",
               kRowControls[kInputSchematicNetlist], u"__$$Translatable$$_B&rowse...");
    // Column 2 holds the name edits, which take up the extra width when the page grows.
    grid->AddGrowableCol(2);
    netlists->Add(grid, 0, wxEXPAND | wxALL, gap);
    page->Add(netlists, 0, wxEXPAND | wxALL, GroupGap());

    wxStaticBoxSizer* optional = AddGroup(u"__$$Translatable$$_Optional input files", wxVERTICAL);
    // The variable is reused for the second group. Both lambdas capture it by reference, so
    // addNetlist must not be called after this line, or its controls would get the wrong parent.
    box = optional->GetStaticBox();
    auto* rows = new wxFlexGridSizer(4, gap, gap);
    const auto addOptional = [&](const char16_t* label, const TInputRowControls& c)
    {
        rows->Add(AddCheckBox(box, c.check, label), 0, wxALIGN_CENTER_VERTICAL);
        rows->Add(AddEdit(box, c.edit), 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        rows->Add(AddButton(box, c.browse, u"__$$Translatable$$_Browse..."), 0, wxALIGN_CENTER_VERTICAL);
        rows->Add(AddButton(box, c.editButton, u"__$$Translatable$$_Edit"), 0, wxALIGN_CENTER_VERTICAL);
    };
    addOptional(u"__$$Translatable$$_&Prematch file:", kRowControls[kInputPrematchFile]);
    addOptional(u"__$$Translatable$$_Element &description file:", kRowControls[kInputElementDescFile]);
    rows->AddGrowableCol(1);
    optional->Add(rows, 0, wxEXPAND | wxALL, gap);
    // Must be set before AlignNameColumns, which walks this grid to measure the labels. That call
    // also looks up the check boxes and format lists by id, so it has to follow the creation of
    // both groups.
    m_netlistGrid = grid;
    AlignNameColumns();
    page->Add(optional, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, GroupGap());
    SetPageSizer(page);
    // NOTE: the windows are laid out again after this event, with the widths set here.
    Bind(EVT_LANGUAGE_CHANGED,
         [this](TLanguageChangedEvent& event)
         {
             // Without Skip the event would end here, and the handlers after this one would not
             // get it.
             event.Skip();
             AlignNameColumns();
         });
}

void TInputPageLayout::AlignNameColumns()
{
    // The names of both groups start at one line: the optional files' boxes are as wide as
    // the netlists' labels and format lists together.
    // NOTE: a control's best size answers at least the least size it was given; the widths
    // set for the last language are taken back before the controls are measured.
    const int checks[] = {kRowControls[kInputPrematchFile].check, kRowControls[kInputElementDescFile].check};
    const int combos[] = {kInputLayoutFormatCombo, kInputSchematicFormatCombo};
    for (int id : checks)
        FindWindow(id)->SetMinSize(wxDefaultSize);
    for (int id : combos)
        FindWindow(id)->SetMinSize(wxDefaultSize);
    const int gap = Gap();
    int labelWidth = 0;
    // Column 0 holds nothing but the four labels, so each item there has a window to measure. The
    // cast holds because a wxGridBagSizer keeps its items as wxGBSizerItem.
    for (wxSizerItem* item : m_netlistGrid->GetChildren())
        if (auto* gridItem = static_cast<wxGBSizerItem*>(item); gridItem->GetPos().GetCol() == 0)
            labelWidth = std::max(labelWidth, gridItem->GetWindow()->GetBestSize().x);
    // Measuring one format list is enough, since both are filled from gNetlistFormatNames.
    const int netlistStart = labelWidth + gap + FindWindow(kInputLayoutFormatCombo)->GetBestSize().x;
    int checkWidth = 0;
    for (int id : checks)
        checkWidth = std::max(checkWidth, FindWindow(id)->GetBestSize().x);
    // The wider group decides. With labels of 90, a gap of 6 and lists of 100, the netlist names
    // start at 196. Check boxes of 150 are widened to 196; check boxes of 230 move the start to
    // 230, and the lists grow to 134.
    const int start = std::max(netlistStart, checkWidth);
    for (int id : checks)
        FindWindow(id)->SetMinSize(wxSize(start, -1));
    // What remains of the common start once the label column and the gap after it are taken off;
    // -1 leaves the height free.
    for (int id : combos)
        FindWindow(id)->SetMinSize(wxSize(start - labelWidth - gap, -1));
}

CSetupInputFilePage::CSetupInputFilePage(wxWindow* parent, TSetupPageHost& host)
    : TInputPageLayout(parent, host)
{
    // Control ids and rows are captured by value, as the handlers run long after this loop. One
    // set of handlers serves the table, and the row tells it which file is meant.
    for (const TInputRowControls& c : kRowControls)
    {
        const TInputFile row = c.row;
        const bool isNetlist = c.combo != 0;
        Control(c.edit)->Bind(wxEVT_TEXT, [this, row, isNetlist, edit = c.edit](wxCommandEvent&)
                              { isNetlist ? OnNetlistTyped(row) : OnTextTyped(edit); });
        Control(c.browse)->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) { OnBrowse(row); });
        Control(c.editButton)->Bind(wxEVT_BUTTON, [this, row](wxCommandEvent&) { OnEdit(row); });
        if (isNetlist)
        {
            Control(c.combo)->Bind(wxEVT_CHOICE, [this, row](wxCommandEvent&) { OnFormatChosen(row); });
            Control(c.cell)->Bind(wxEVT_TEXT, [this, cell = c.cell](wxCommandEvent&) { OnTextTyped(cell); });
        }
        else
            Control(c.check)->Bind(wxEVT_CHECKBOX, [this, row](wxCommandEvent&) { OnOptionalClicked(row); });
    }
}

// Dereferences the section without a test, so the setup must have its files section whenever this
// page is shown or handles an event.
TSetupFiles& CSetupInputFilePage::Files()
{
    return *Host().PageSetup().files;
}

TInputPageValues& CSetupInputFilePage::Values()
{
    return Host().PageValues().input;
}

// Fills the values it is given, so the same code serves the page's own values and the copies of
// CollectShownValues. The two netlist formats are not read here: OnFormatChosen passes a selection
// on when it is made.
void CSetupInputFilePage::ReadControls(TInputPageValues& values) const
{
    values.prematchEnable = IsChecked(kInputPrematchCheck) ? 1 : 0;
    values.elementDescEnable = IsChecked(kInputElementDescCheck) ? 1 : 0;
    values.layoutNetlist = Text(kInputLayoutNetlistEdit);
    values.schematicNetlist = Text(kInputSchematicNetlistEdit);
    values.layoutCell = Text(kInputLayoutCellEdit);
    values.schematicCell = Text(kInputSchematicCellEdit);
    values.prematchFile = Text(kInputPrematchEdit);
    values.elementDescFile = Text(kInputElementDescEdit);
}

void CSetupInputFilePage::WriteControls()
{
    const TInputPageValues& values = Values();
    SetChecked(kInputPrematchCheck, values.prematchEnable != 0);
    SetChecked(kInputElementDescCheck, values.elementDescEnable != 0);
    SetSelection(kInputLayoutFormatCombo, values.layoutFormat);
    SetSelection(kInputSchematicFormatCombo, values.schematicFormat);
    SetText(kInputLayoutNetlistEdit, values.layoutNetlist);
    SetText(kInputSchematicNetlistEdit, values.schematicNetlist);
    SetText(kInputLayoutCellEdit, values.layoutCell);
    SetText(kInputSchematicCellEdit, values.schematicCell);
    SetText(kInputPrematchEdit, values.prematchFile);
    SetText(kInputElementDescEdit, values.elementDescFile);

    // The enabled states come from what the controls now show, so this has to follow the writes
    // above.
    for (const TInputRowControls& c : kRowControls)
    {
        if (c.check)
        {
            // An optional row follows its check box as a whole, whether or not it has a name yet.
            const bool isOn = IsChecked(c.check);
            EnableControl(c.edit, isOn);
            EnableControl(c.browse, isOn);
            EnableControl(c.editButton, isOn);
        }
        else
        {
            // A netlist's name is always open to typing; the Edit button and the cell make sense
            // once there is a name.
            const bool isNamed = !Text(c.edit).IsEmpty();
            EnableControl(c.editButton, isNamed);
            EnableControl(c.cell, isNamed);
        }
        CaretToEnd(c.edit);
    }
}

bool CSetupInputFilePage::TransferDataToWindow()
{
    // Reloads the page's values from the record on each activation, so whatever was changed in the
    // files section meanwhile is what shows.
    gLoadInputPage(Files(), Values());
    WriteControls();
    return true;
}

bool CSetupInputFilePage::TransferDataFromWindow()
{
    // The rule works on the page's values, not on the controls, so the edits must be read first.
    ReadControls(Values());
    const bool isAccepted = Apply(gLeaveInputPage(Files(), Values(), Host().PageDocumentPath()));
    // The layout entry shows the stored form.
    SetText(kInputLayoutNetlistEdit, Values().layoutNetlist);
    // The answer is kept until the entry has been rewritten, which happens after a refusal too.
    return isAccepted;
}

bool CSetupInputFilePage::CollectShownValues(TSetup& setup, TSetupPageValues& values)
{
    ReadControls(values.input);
    // Runs the same rule as leaving the page, but on the caller's copies and without Apply. Of the
    // outcome, just the modified flag goes back to the caller.
    return gLeaveInputPage(*setup.files, values.input, Host().PageDocumentPath()).isModified;
}

// Brings one row's name from the edit into the record. Browse and Edit call it first, as both go
// on to read the name from the record.
void CSetupInputFilePage::StoreRow(TInputFile row)
{
    ReadControls(Values());
    const TInputRowControls& c = gControlsOf(row);
    const TStoredName stored = gStoreInputName(Files(), Values(), row, Host().PageDocumentPath());
    if (stored.isModified)
        Host().MarkPageModified();
    // Just the layout entry is rewritten in its stored form. For a setup in /work/chip, a typed
    // /work/chip/net/top.sp becomes net/top.sp; the other entries keep the text as typed.
    if (row == kInputLayoutNetlist)
        SetText(c.edit, stored.stored);
    CaretToEnd(c.edit);
    // Decided by the stored name, which is what the Edit button will open.
    EnableControl(c.editButton, !stored.stored.IsEmpty());
    if (c.cell)
        EnableControl(c.cell, !stored.stored.IsEmpty());
}

// Runs at each change of the text, so the button and the cell follow the first character typed and
// the last one deleted.
void CSetupInputFilePage::OnNetlistTyped(TInputFile row)
{
    ReadControls(Values());
    const TInputRowControls& c = gControlsOf(row);
    const bool isNamed = !Text(c.edit).IsEmpty();
    EnableControl(c.editButton, isNamed);
    EnableControl(c.cell, isNamed);
    Apply(gOnNetlistTyped(Files(), Values(), row));
    // The format list is set again from the values because the rule is given them to change and
    // may pick another format for the new name.
    SetSelection(c.combo, row == kInputLayoutNetlist ? Values().layoutFormat : Values().schematicFormat);
}

// Serves four edits: the two cells and the two optional file names. A cell has no button to
// update, so neither branch applies to it.
void CSetupInputFilePage::OnTextTyped(int edit)
{
    ReadControls(Values());
    if (edit == kInputPrematchEdit)
        EnableControl(kInputEditPrematchButton, !Text(edit).IsEmpty());
    else if (edit == kInputElementDescEdit)
        EnableControl(kInputEditElementDescButton, !Text(edit).IsEmpty());
    // The id goes along with the text because the rule has to tell the four edits apart.
    Apply(gOnInputTextTyped(Files(), edit, Text(edit)));
}

// The box has already changed when this runs, so isOn is the new state. It drives the row's
// controls and is handed to the rule.
void CSetupInputFilePage::OnOptionalClicked(TInputFile row)
{
    ReadControls(Values());
    const TInputRowControls& c = gControlsOf(row);
    const bool isOn = IsChecked(c.check);
    EnableControl(c.edit, isOn);
    EnableControl(c.browse, isOn);
    EnableControl(c.editButton, isOn);
    const TPageOutcome outcome =
        gOnOptionalInputClicked(Files(), Values(), row, isOn, Host().PageDocumentPath());
    // Shows the value as the rule left it, which need not be the text read at the top.
    SetText(c.edit, Values().*c.text);
    CaretToEnd(c.edit);
    Apply(outcome);
}

void CSetupInputFilePage::OnFormatChosen(TInputFile row)
{
    // The selection is passed in directly because ReadControls leaves the formats out.
    Apply(gOnNetlistFormatChosen(Files(), Values(), row, Selection(gControlsOf(row).combo)));
}

void CSetupInputFilePage::OnBrowse(TInputFile row)
{
    const TInputRowControls& c = gControlsOf(row);
    // Stores the typed name first, so the dialog starts from what the edit shows. This stays in
    // effect even if the dialog is cancelled.
    StoreRow(row);
    const CStringU documentPath = Host().PageDocumentPath();
    // For a setup in /work/chip, the entry net/top.sp opens /work/chip/net and proposes top.sp. An
    // entry that names a folder opens inside it with no proposal, and an empty one opens
    // /work/chip.
    const TBrowseStart start = gBrowseStart(gPageSetupFolder(documentPath), Files().*c.path);
    TFileDialogRequest request;
    request.title = gInputBrowseTitle(row);
    request.filter = gFilterText(gInputBrowseFilters(row));
    request.folder = start.folder;
    request.fileName = start.fileName;
    CStringU chosen;
    if (gFileChooser().ChooseOpenFile(request, chosen))
    {
        // Uses the document path taken before the dialog, so the start folder and the stored name
        // rest on the same setup folder.
        Apply(gOnInputFileChosen(Files(), Values(), row, chosen, documentPath));
        SetText(c.edit, Values().*c.text);
        const bool isNamed = !Text(c.edit).IsEmpty();
        EnableControl(c.editButton, isNamed);
        // Optional rows have neither a cell nor a format list, and their ids of 0 must not be
        // looked up.
        if (c.combo)
        {
            EnableControl(c.cell, isNamed);
            SetSelection(c.combo,
                         row == kInputLayoutNetlist ? Values().layoutFormat : Values().schematicFormat);
        }
    }
    // Reached after a cancel as well, so the user is back at the name in both cases.
    Control(c.edit)->SetFocus();
}

void CSetupInputFilePage::OnEdit(TInputFile row)
{
    // Without this the editor would open the name last stored instead of the one now in the edit.
    StoreRow(row);
    const CStringU& stored = Files().*gControlsOf(row).path;
    // An empty entry names no file, so nothing is opened and no message appears.
    if (stored.IsEmpty())
        return;
    // A netlist's editor is chosen from its stored name by gNetlistEditorKind; prematch and
    // element description files go by their extension.
    const TPageEditorKind kind = row == kInputLayoutNetlist || row == kInputSchematicNetlist
                                     ? gNetlistEditorKind(stored)
                                     : kPageEditorByExtension;
    // The stored name may be relative, so it is resolved against the setup folder: net/top.sp in
    // /work/chip opens /work/chip/net/top.sp, whatever the working folder of the process is.
    Host().OpenPageFile(gResolveStoredName(gPageSetupFolder(Host().PageDocumentPath()), stored), kind);
}
