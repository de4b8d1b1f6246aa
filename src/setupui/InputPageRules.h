// The rules of the Input page: the layout and schematic netlists with their formats and
// cells, and the optional prematch and element description files of the files section.
//
// The page picks a netlist's format from its extension as the user types (v... Verilog,
// cdl CDL, anything else Ferrox unless HSPICE or PSpice was chosen by hand), proposes
// "<setup>.pre" and "<setup>.elm" when an optional file is switched on, and stores names
// relative to the setup folder. The formats and the two enables reach the record at once;
// names when they are stored (leaving the page, Edit, Browse); cells when the page is left.
// Leaving the page never fails.
#pragma once

#include "setup/Setup.h"
#include "setupui/PageCommon.h"
#include "setupui/PageFileNames.h"

#include <vector>

// Control ids of the page that its rules name.
enum TInputControl : int
{
    kInputLayoutNetlistEdit = 1038,
    kInputSchematicNetlistEdit = 1039,
    kInputLayoutCellEdit = 1040,
    kInputSchematicCellEdit = 1041,
    kInputPrematchEdit = 1042,
    kInputElementDescEdit = 1043,
    kInputLayoutFormatCombo = 1172,
    kInputSchematicFormatCombo = 1173,
};

// The four file rows of the page.
enum TInputFile : int
{
    kInputLayoutNetlist = 0,
    kInputSchematicNetlist = 1,
    kInputPrematchFile = 2,
    kInputElementDescFile = 3,
};

// The editor the Edit buttons of the setup pages open a file in.
enum TPageEditorKind : int
{
    kPageEditorByExtension = -1, // chosen from the file's extension
    kPageEditorLog = 0,          // the log editor
    kPageEditorSpice = 5,        // the SPICE netlist editor
    kPageEditorPlainText = 9,    // the plain text editor
};

// What the page's controls show.
struct TInputPageValues
{
    int prematchEnable = 0;
    int elementDescEnable = 0;
    int layoutFormat = kFormatFerrox;    // TNetlistFormat, the index in the format combo
    int schematicFormat = kFormatFerrox; // TNetlistFormat
    CStringU layoutNetlist;
    CStringU schematicNetlist;
    CStringU layoutCell;
    CStringU schematicCell;
    CStringU prematchFile;
    CStringU elementDescFile;
};

// The names of the five netlist formats, in TNetlistFormat order (the combo's items).
const std::vector<CStringU>& gNetlistFormatNames();

// The record's values shown by the page (on every activation).
void gLoadInputPage(const TSetupFiles& files, TInputPageValues& values);
// The page's enables and six texts into a files section, as the view copies them before a
// run or a save; the formats reach the record when they change, so they are not copied.
void gSaveInputPage(const TInputPageValues& values, TSetupFiles& files);

// The format for a netlist name: Verilog when its extension begins with 'v' or 'V'; CDL when
// it is "cdl" in any letter case; otherwise Ferrox when the current format is Verilog or
// CDL, else the current format (HSPICE or PSpice chosen by hand survive typing).
int gFormatForNetlistName(const CStringU& name, int currentFormat);

// A netlist name typed: unless the text equals the record's path, the format follows the
// name (into the page and the record) and the document is modified. The path itself is
// stored later.
TPageOutcome gOnNetlistTyped(TSetupFiles& files, TInputPageValues& values, TInputFile netlist);

// A text typed into one of the page's six edits (TInputControl): the document is modified
// when it differs from the record's value; nothing is written to the record.
TPageOutcome gOnInputTextTyped(const TSetupFiles& files, int edit, const CStringU& text);

// A format chosen in a combo: into the record; the document is modified.
TPageOutcome gOnNetlistFormatChosen(TSetupFiles& files, TInputPageValues& values, TInputFile netlist,
                                    int format);

// Stores the row's text into the record in its stored form (relative to the setup folder);
// the layout netlist's text then shows the stored form. isModified when the record changed.
TStoredName gStoreInputName(TSetupFiles& files, TInputPageValues& values, TInputFile row,
                            const CStringU& documentPath);

// The prematch or element description box clicked, now isChecked. Off empties the entry;
// on with an empty entry proposes the setup's name with "pre" or "elm" (nothing for an
// untitled setup) and puts the focus on the entry. The enable and the entry's text go into
// the record; the document is modified.
TPageOutcome gOnOptionalInputClicked(TSetupFiles& files, TInputPageValues& values, TInputFile row,
                                     bool isChecked, const CStringU& documentPath);

// A name chosen in a Browse dialog: netlists take it into the page and follow it with their
// format (the path is stored later); the optional files store it at once.
TPageOutcome gOnInputFileChosen(TSetupFiles& files, TInputPageValues& values, TInputFile row,
                                const CStringU& chosenPath, const CStringU& documentPath);

// Leaving the page: the four names stored, then the two cells. Always accepted.
TPageOutcome gLeaveInputPage(TSetupFiles& files, TInputPageValues& values, const CStringU& documentPath);

// The editor an Edit button opens a netlist in: plain text for a Verilog name, else SPICE.
TPageEditorKind gNetlistEditorKind(const CStringU& path);

// The title and filters of a row's Browse dialog (translated).
CStringU gInputBrowseTitle(TInputFile row);
std::vector<TFileFilter> gInputBrowseFilters(TInputFile row);
