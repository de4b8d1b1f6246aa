// The verdict of a run: the "FINAL RESULT" block with its notes and one of "Circuits are
// equal.", "Circuits are only topologically equal.", "Circuits may be equal." and "Circuits
// are not equal.", in the run log (the verdict line coloured), the window's Result and Note
// fields and the run's status; and the two one-line reports that precede it in some runs.
//
// Reads the class lists' flags, the result and reduction flags, the count of ports connected
// differently, gReportedPercent, the options granularity, excludeBulk,
// mosLengthWidthConsidered and catchPermutedSeries, and whether any definition came from the
// element definitions file.
#pragma once

inline constexpr const char16_t* kTextOptimizedAway =
    u"__$$Translatable$$_All elements of the two netlist files have been optimized away.";

// The verdict. postIteration makes an undecided result read "Circuits may be equal."
// instead of "Circuits are not equal.", unless ports were found connected differently
// (gDifferingPortCount), which makes every run "Circuits are not equal.". The run driver notes
// in the run's outcome that the verdict was written.
void gReportFinalResult(bool postIteration);

// After trial matching left classes unresolved: an empty line and the two lines that blame
// unconnected devices.
void gReportUnconnectedAutomorphism();

// The reduction left a class list without classes: kTextOptimizedAway. (A reduction that
// removed every device ends the run in the totals report before, with an error.)
void gReportAllOptimizedAway();
