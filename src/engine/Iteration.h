// The iteration: refinement steps repeated until the partition is stable, in three phases.
// Phase 1 splits what is queued (all node classes from gBeginIteration, and whatever the
// prematch file queued); phase 2 starts again from every element class, phase 3 from every
// node class. Each phase repeats steps while a step splits something.
//
// The iteration runs in a refinement session (engine/RefinementSession.h), so a step costs
// time in proportion to what it changes, not to the number of classes.
#pragma once

// The banner of the iteration and the progress line.
inline constexpr const char16_t kIteratingBannerWord[] = u"__$$Translatable$$_ITERATING";
inline constexpr const char* kIteratingBannerFormat =
    "**************************** %s ******************************";
inline constexpr const char16_t kProgressDoneText[] = u"__$$Translatable$$_%s done.";
inline constexpr const char16_t kProcessRunningText[] = u"__$$Translatable$$_Process Running";

// Queues every node class (HOT and BAD ones skipped, the list not cleared first) and writes
// the banner as a detail line; false, with nothing written, when no node class list exists.
bool gBeginIteration();
// Sets the current-process bar to 0 (and the window's Result field to "Process Running"
// unless the run is a command-line run), runs the three phases with a run-continue check
// after every step, frees both work lists after each phase, runs gCheckMatchedSeriesClasses,
// and sets the current-process bar to 0 again.
void gIterateUntilStable();
// The series-chain order check (gCheckSeriesMosfetClass) of every matched chain class not yet
// checked, when -q is in force and no class mismatch was found.
void gCheckMatchedSeriesClasses();
// The progress of the iteration: nothing when the granularity (-%) is 0 or less; otherwise
// p = (element classes + node classes) / ((nodes + elements) / 2, an integer division) * 100,
// moves the bars, and writes "%3d%% done." for every granularity step reached since the last
// line. With no nodes and no elements (the divisor 0) p is 0.
void gReportIterationProgress();
// The percentage gReportIterationProgress works with, before it is kept within 100.
double gIterationProgress();
