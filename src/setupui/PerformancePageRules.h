// The rules of the Performance page: the first partitioning (normal iteration by fanout and
// element type, or fast iteration by fanout only), going on after a count mismatch, and
// detailed trial matching (the performance section).
//
// The page keeps its own copy of the section (TSetupPerformance); the view fills it when a
// setup is opened and copies it back before a run or a save, and the page copies it back
// whenever it is left. A page that never saw a setup shows normal iteration and both boxes
// clear.
#pragma once

#include "setup/Setup.h"
#include "setupui/PageCommon.h"

// The values of a page that has not been given a setup yet.
TSetupPerformance gNewPerformancePageValues();

// An iteration radio button chosen: the page takes the mode; the document is modified when
// the mode changes, so that closing the setup asks before the change is lost.
TPageOutcome gOnIterationModeChosen(TSetupPerformance& page, int mode);
// The two check boxes clicked: the value flips; the document is modified.
TPageOutcome gOnContinueClicked(TSetupPerformance& page);
TPageOutcome gOnTrialMatchingClicked(TSetupPerformance& page);

// Leaving the page: the three values into the section. Refused without a section.
TPageOutcome gLeavePerformancePage(const TSetupPerformance& page, TSetupPerformance* section);
