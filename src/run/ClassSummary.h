// The class summary: after the iteration and the classification, what the partition means.
// Lists the classes that are not perfectly matched (through the class listings), counts the
// perfectly matched, automorphic, fragmented and order-swapped classes, writes the summary
// lines with their intermediate verdicts into the run log, the window's Result and Note and
// the run's status, and tells the run driver whether automorphic classes remain.
//
// Reads the class lists and their flags, gClassMismatchFound, gSwizzleFound, gElementCount,
// gNodeCount and the element definitions table; changes no class. One walk over all
// elements and nodes for the count bases, plus what the listings cost.
#pragma once

// Writes nothing and sets summaryDone when every class of both kinds is perfectly matched.
// Otherwise writes the report and sets summaryDone to false exactly when automorphic element
// or node classes were counted (fragmented classes alone leave it true). second is true for
// the summary after trial matching.
void gReportClassSummary(bool& summaryDone, bool second);
