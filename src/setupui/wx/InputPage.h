// The Input page (" Input", the first tab): the layout and schematic netlists with their
// formats and cells, and the optional prematch and element description files, with Browse
// and Edit buttons. Its rules are in setupui/InputPageRules.h.
#pragma once

#include "setupui/InputPageRules.h"
#include "setupui/wx/SetupPage.h"

// Control ids of the page besides those its rules name.
enum TInputPageControl : int
{
    kInputBrowseLayoutButton = 1036,
    kInputBrowseSchematicButton = 1037,
    kInputBrowsePrematchButton = 1046,
    kInputBrowseElementDescButton = 1047,
    kInputPrematchCheck = 1050,
    kInputElementDescCheck = 1051,
    kInputEditLayoutButton = 1179,
    kInputEditSchematicButton = 1180,
    kInputEditPrematchButton = 1181,
    kInputEditElementDescButton = 1182,
};

class wxGridBagSizer;

// The controls and their places.
class TInputPageLayout : public TSetupPage
{
public:
    TInputPageLayout(wxWindow* parent, TSetupPageHost& host);

private:
    // Starts the names of both groups at one line, as the labels now measure; again after a
    // change of the interface language, whose labels have other widths.
    void AlignNameColumns();

    wxGridBagSizer* m_netlistGrid = nullptr;
};

class CSetupInputFilePage : public TInputPageLayout
{
public:
    CSetupInputFilePage(wxWindow* parent, TSetupPageHost& host);

    // The record's files section shown.
    bool TransferDataToWindow() override;
    // The four names stored, then the two cells; never refused.
    bool TransferDataFromWindow() override;
    // What leaving the page would store, into the copies (crash recovery).
    bool CollectShownValues(TSetup& setup, TSetupPageValues& values) override;

private:
    TSetupFiles& Files();
    TInputPageValues& Values();
    // The controls into the page's values.
    void ReadControls(TInputPageValues& values) const;
    // The page's values into the controls, and the enabled states that follow them.
    void WriteControls();
    void StoreRow(TInputFile row);
    void OnNetlistTyped(TInputFile row);
    void OnTextTyped(int edit);
    void OnOptionalClicked(TInputFile row);
    void OnFormatChosen(TInputFile row);
    void OnBrowse(TInputFile row);
    void OnEdit(TInputFile row);
};
