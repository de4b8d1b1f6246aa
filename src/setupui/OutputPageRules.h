// The rules of the Output page: the output file, the node and element list, the flattened
// layout and schematic netlists, overwrite, and the eight display options of the files
// section.
//
// Switching a file on proposes a name when its entry is empty: "<setup>.out", "<setup>.lst",
// and for a flattened netlist "<netlist>_flat.<ext>" beside its netlist ("(2)" added when the
// other flattened netlist already has that name) or "<setup>_flat.spc" / ".sp" without a
// netlist. A flattened netlist typed without an extension gets "spc" (layout) or "sp"
// (schematic). Names are stored relative to the setup folder. The page cannot be left while
// a file that is on has no name; the display options reach the record only when it is left.
#pragma once

#include "setup/Setup.h"
#include "setupui/InputPageRules.h"
#include "setupui/PageCommon.h"
#include "setupui/PageFileNames.h"

#include <array>
#include <vector>

// Control ids of the page that its rules name.
enum TOutputControl : int
{
    kOutputFileEdit = 1040,
    kOutputNodeListEdit = 1041,
    kOutputFlatLayoutEdit = 1042,
    kOutputFlatSchematicEdit = 1043,
};

// The four file rows of the page, top to bottom.
enum TOutputFile : int
{
    kOutputFile = 0,
    kOutputNodeList = 1,
    kOutputFlatLayout = 2,
    kOutputFlatSchematic = 3,
};

// What the page's controls show.
struct TOutputPageValues
{
    int nodeElementListEnable = 0;
    int overwrite = 0;
    int outputEnable = 0;
    int flatLayoutEnable = 0;
    int flatSchematicEnable = 0;
    CStringU outputFile;
    CStringU nodeElementList;
    CStringU flatLayoutNetlist;
    CStringU flatSchematicNetlist;
    int screenFragmented = 0;
    int screenSeriesOrder = 0;
    int screenAutomorph = 0;
    int screenDetails = 0;
    int fileFragmented = 0;
    int fileSeriesOrder = 0;
    int fileAutomorph = 0;
    int fileDetails = 0;
};

// Which controls the page enables.
struct TOutputEnables
{
    bool overwrite = false;        // at least one file is on
    bool fileDisplayBoxes = false; // the output-file column: the output file is on
    std::array<bool, 4> entry{};   // a row's edit and Browse button: its file is on (TOutputFile order)
    std::array<bool, 4> edit{};    // a row's Edit button: its file is on and named
};

// The record's values shown by the page (on every activation).
void gLoadOutputPage(const TSetupFiles& files, TOutputPageValues& values);
// The page's values into a files section, as the view copies them before a run or a save.
void gSaveOutputPage(const TOutputPageValues& values, TSetupFiles& files);

TOutputEnables gOutputPageEnables(const TOutputPageValues& values);

// A flattened netlist's name as it is stored: with the default extension ("spc" layout, "sp"
// schematic) appended when the name is not empty, is no existing folder and has none.
CStringU gFlatNameWithExtension(const CStringU& name, TOutputFile row, const CStringU& setupFolder);

// Stores the row's text into the record (a flattened netlist with its default extension),
// relative to the setup folder; when the record changes, the entry shows the stored form.
TStoredName gStoreOutputName(TSetupFiles& files, TOutputPageValues& values, TOutputFile row,
                             const CStringU& documentPath);

// The name proposed when a row is switched on with an empty entry, relative to the setup
// folder; empty when there is nothing to propose from.
CStringU gProposeOutputName(const TSetupFiles& files, const TOutputPageValues& values, TOutputFile row,
                            const CStringU& documentPath);

// A row's box clicked, now isChecked: on with an empty entry proposes a name; off keeps the
// name. The focus stays on the box. The enable and the entry's text go into the
// record; the document is modified.
TPageOutcome gOnOutputFileClicked(TSetupFiles& files, TOutputPageValues& values, TOutputFile row,
                                  bool isChecked, const CStringU& documentPath);

// A name typed into a row's edit: the document is modified when it differs from the
// record's value; nothing is written to the record.
TPageOutcome gOnOutputTextTyped(const TSetupFiles& files, TOutputFile row, const CStringU& text);

// The overwrite box clicked: into the page and the record; the document is modified.
TPageOutcome gOnOverwriteClicked(TSetupFiles& files, TOutputPageValues& values, bool isChecked);

// A name chosen in a Browse dialog, stored at once (relative) when it differs from the record.
TPageOutcome gOnOutputFileChosen(TSetupFiles& files, TOutputPageValues& values, TOutputFile row,
                                 const CStringU& chosenPath, const CStringU& documentPath);

// The check of the record's names when the page is left, in this order: flat layout, output
// file, flat schematic, node and element list; the first file that is on without a name
// refuses with its message and the focus on its entry.
TPageOutcome gCheckOutputNames(const TSetupFiles& files);

// Leaving the page: the four names stored, the names checked, and when they pass the eight
// display options written into the record.
TPageOutcome gLeaveOutputPage(TSetupFiles& files, TOutputPageValues& values, const CStringU& documentPath);

// The editor a row's Edit button opens its file in.
TPageEditorKind gOutputEditorKind(TOutputFile row);

// The title and filters of a row's Browse dialog (translated).
CStringU gOutputBrowseTitle(TOutputFile row);
std::vector<TFileFilter> gOutputBrowseFilters(TOutputFile row);
