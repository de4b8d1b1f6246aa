// The totals report: the table that compares the two circuits device type by device type
// and then by total elements, total nodes and single-pin nodes, written once the netlists
// are flattened and again after the reduction; the single-pin nodes of each side and the
// devices merged by the reduction (both optimisation details, mask 0x820); and, after the
// reduction, the count-mismatch decision that may stop the run and the end of a run that
// has nothing left to compare.
//
// Reads the class lists, the element definitions table, the two netlist run files' paths,
// gMergedNameMaps, excludeBulk and the reduction flags; sets gElementCount and gNodeCount,
// the bases of the class summary and the iteration progress. One walk over all elements and
// all nodes per call.
#pragma once

#include "strings/CStringU.h"

// The table (with its heading), the single-pin section, the bulk warning and the merged
// devices. countsOk becomes true, and false only when first is false (the report after the
// reduction), the counts differ and the count-mismatch question is answered No; then the
// window's Result and Note tell why. Sets gElementCount and gNodeCount to the sums of both
// sides. After the reduction, when neither side holds an element, ends the run with the
// fatal error "Nothing left to compare: the reduction by ... removed every device of both
// netlists", naming the options given that remove devices ("Nothing to compare: neither
// netlist holds a device" when none is): a comparison of nothing must not read "equal".
void gReportTotals(bool& countsOk, bool first);

// The heading of the table for the two netlist paths as written: for one path given twice
// the "Curiosity" lines and the file name marked "(1)" and "(2)"; otherwise an empty line
// and the columns named by gDeviceColumnNames, with a "Status" column.
void gReportDeviceCounts(const CStringA& layoutPath, const CStringA& schematicPath);

// The "MERGED DEVICES" section (mask 0x820): per side with merged elements its path, then
// one line per merged element with the names of the elements merged into it.
void gReportMergedDevices();

// The shortest tails that tell two different paths apart (see the heading): both file
// names when they differ; the tails from the folder where the paths start to differ when
// the file names are equal; the short tail of a path with folders beside a path without.
// Both '\' and '/' separate folders.
void gDeviceColumnNames(const CStringA& layoutPath, const CStringA& schematicPath, CStringA& layoutName,
                        CStringA& schematicName);
