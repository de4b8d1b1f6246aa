// The Output page ("Output", the second tab): the output file, the node and element list and
// the flattened netlists, each switched on by its box with a name, Browse and Edit; overwrite;
// and the display options of the output file and the screen. Its rules are in
// setupui/OutputPageRules.h.
#pragma once

#include "setupui/OutputPageRules.h"
#include "setupui/wx/SetupPage.h"

// Control ids of the page besides those its rules name.
enum TOutputPageControl : int
{
    kOutputScreenFragmentedCheck = 1023,
    kOutputScreenSeriesCheck = 1024,
    kOutputScreenAutomorphCheck = 1025,
    kOutputScreenDetailsCheck = 1026,
    kOutputBrowseFileButton = 1044,
    kOutputBrowseNodeListButton = 1045,
    kOutputBrowseFlatLayoutButton = 1046,
    kOutputBrowseFlatSchematicButton = 1047,
    kOutputNodeListCheck = 1049,
    kOutputFlatLayoutCheck = 1050,
    kOutputFlatSchematicCheck = 1051,
    kOutputOverwriteCheck = 1052,
    kOutputFileCheck = 1171,
    kOutputFileFragmentedCheck = 1173,
    kOutputFileAutomorphCheck = 1174,
    kOutputFileSeriesCheck = 1175,
    kOutputFileDetailsCheck = 1176,
    kOutputEditFileButton = 1183,
    kOutputEditNodeListButton = 1184,
    kOutputEditFlatLayoutButton = 1185,
    kOutputEditFlatSchematicButton = 1186,
};

class TOutputPageLayout : public TSetupPage
{
public:
    TOutputPageLayout(wxWindow* parent, TSetupPageHost& host);
};

class CSetupOutputFilesPage : public TOutputPageLayout
{
public:
    CSetupOutputFilesPage(wxWindow* parent, TSetupPageHost& host);

    // The record's files section shown.
    bool TransferDataToWindow() override;
    // The names stored and checked; a file that is on without a name keeps the page.
    bool TransferDataFromWindow() override;
    // What leaving the page would store, into the copies (crash recovery).
    bool CollectShownValues(TSetup& setup, TSetupPageValues& values) override;

private:
    TSetupFiles& Files();
    TOutputPageValues& Values();
    void ReadControls(TOutputPageValues& values) const;
    void WriteControls();
    void UpdateEnables();
    void StoreRow(TOutputFile row);
    void OnTyped(TOutputFile row);
    void OnFileClicked(TOutputFile row);
    void OnBrowse(TOutputFile row);
    void OnEdit(TOutputFile row);
};
