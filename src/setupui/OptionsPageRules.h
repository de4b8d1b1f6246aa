// The rules of the Options page: terminal handling, polarity with their exception model
// lists, and soft connections of the options section.
//
// The page keeps its own copy of the section (TSetupOptions); the view fills it when a
// setup is opened and copies it back before a run or a save, and the page copies it back
// whenever it is left. A page that never saw a setup starts with bulk terminals considered
// and FET source and drain swappable, everything else off. Each exception list has a tool
// tip that tells what the list means under the state of the check box beside it.
#pragma once

#include "setup/Setup.h"
#include "setupui/PageCommon.h"

// Control ids of the page that its rules name.
enum TOptionsControl : int
{
    kOptionsConsiderBulkCheck = 1053,
    kOptionsCapacitorsCheck = 1060,
    kOptionsInductorsCheck = 1061,
    kOptionsResistorsCheck = 1105,
    kOptionsFetExceptionsEdit = 1190,
    kOptionsBjtExceptionsEdit = 1191,
    kOptionsResistorExceptionsEdit = 1192,
    kOptionsCapacitorExceptionsEdit = 1193,
    kOptionsInductorExceptionsEdit = 1194,
    kOptionsFetSwappableCheck = 1200,
    kOptionsBjtSwappableCheck = 1201,
    kOptionsSoftConnectionsCheck = 1209,
    kOptionsSoftConnectionsEdit = 1210,
};

// The values of a page that has not been given a setup yet.
TSetupOptions gNewOptionsPageValues();

// The check box whose state chooses the tool tip of a control; 0 when the control has no
// tool tip.
int gOptionsToolTipCheckBox(int controlId);
// The tool tip of a control (translated) under the state of its check box; empty when the
// control has none.
CStringU gOptionsToolTip(int controlId, bool isCheckBoxChecked);

// An exception or soft-connection list's edit lost the focus with the typed text: the
// document is modified when the text differs from the page's list other than in letter
// case, and only then does the list take the text (a change of case alone reaches the
// list when the page is left).
TPageOutcome gOnOptionsListFocusLost(CStringW& pageList, const CStringU& typed);

// Leaving the page: the page's values into the section. Refused without a section. The
// document is modified when a list differs from the section other than in letter case, as
// when its edit had lost the focus: a list typed and left by a command (F5, Save, closing
// the setup) is not lost.
TPageOutcome gLeaveOptionsPage(const TSetupOptions& page, TSetupOptions* section);
