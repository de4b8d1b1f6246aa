// The run's reports as stages of the run driver: the totals, the class summary, the
// matching-results file, the verdict and its two one-line reports.
#pragma once

#include "run/RunDriver.h"

// Fills the report stages of the stages record; the others stay as they are.
void gAddReportStages(TRunStages& stages);
