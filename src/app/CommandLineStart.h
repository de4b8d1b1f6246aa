// How the program decides, from its arguments, between opening the window application and
// running one comparison without a window, and the command-line run itself.
#pragma once

#include "run/CommandLine.h"
#include "run/RunOutcome.h"
#include "ui/DocumentKinds.h"

#include <cstdint>

// What a start with these arguments does.
enum TStartKind : int
{
    kStartWindow = 0,      // no argument, "-l"/"-L", "/Embedding", a lone netlist
    kStartSetupFile = 1,   // a setup file (vdb, vdo): opens it in the window
    kStartCommandLine = 2, // anything else: an engine command line
    kStartHelp = 3,        // an argument "--help": the help text on standard output
    kStartVersion = 4,     // an argument "--version": the version on standard output
};

// The program's arguments as its start reads them: each argument's bytes as UTF-16 that
// gives the same bytes back (gWideFromBytes), so that a file name that is not UTF-8 opens.
TArgumentVector gProgramArguments(int argc, char** argv);

// Classifies the arguments (argv[0] is the program): any argument that is exactly "--help"
// or "--version" asks for the help or the version (the first of them decides); otherwise
// the first argument decides.
TStartKind gClassifyCommandLine(const TArgumentVector& argv);

// Prints the help text (kStartHelp) or the version line (kStartVersion) on standard output
// and returns the exit status: 0, or 2 when standard output did not take the text.
int gPrintHelpOrVersion(TStartKind kind);

// What a window start opens: nothing, a setup file or a lone SPICE netlist (kind kDocSetup
// or kDocSpice), and whether a setup file was followed by arguments that are ignored.
struct TWindowStartPlan
{
    TStartKind kind = kStartWindow;
    CStringU file;                      // the first argument when it is opened; else empty
    TDocKind fileKind = kDocSetup;      // the kind the file opens as
    bool extraArgumentsIgnored = false; // a setup file followed by more arguments
};

// The plan of a start that opens the window (kind kStartCommandLine for any other start).
TWindowStartPlan gPlanWindowStart(const TArgumentVector& argv);

// The box shown when a setup file is followed by more arguments; it names the argument.
CStringU gExtraArgumentsMessage(const CStringU& argument);

// The least size of the two netlists, in bytes, for which a command-line run starts again
// with its heap on huge pages (platform/HeapTuning.h). Measured on generated logic pairs
// (whole runs, each against a run on small pages): the huge pages must be found and cleared,
// which cost as much as they saved up to the pair of 1.5 MB; from there on they save more (a
// tenth at 2.4 MB, a fifth at 4 MB, a third at 85 MB). The start again itself costs a few
// milliseconds, since a command-line run loads no window library.
inline constexpr std::uint64_t kHugePageHeapLeastNetlistBytes = 2000000;

// The size of the netlists the arguments name (gCommandLineNetlistPaths), as found from the
// working folder: their files' sizes added, 0 for a path that names no regular file. The
// files they include are not counted: they are known only as they are read.
std::uint64_t gCommandLineNetlistBytes(const TArgumentVector& argv);

// Runs the comparison of an engine command line in run mode 2 with a setup record holding
// default values: its path is the first argument as written and its folder is empty, so
// relative paths are taken from the working folder. Returns the process exit status, the
// outcome's: 0 when the run wrote its verdict, whatever the verdict, every file of the run was
// closed and standard output took every line written to it; 2 when it ended without a verdict
// (a fatal error, a cancel), lost the end of a file or could not write its run log to standard
// output.
// Every error of the run (the one that stopped it, a file it could not close) is written on
// standard error as well, "zmc64: " before its first line, with -Q or without, unless its
// lines went to standard output while that writes into standard error's file (a terminal,
// "2>&1"); standard output carries the run log as ever. Standard output that stops taking
// lines (its reader gone: SIGPIPE is ignored from here on; a full device; a closed
// descriptor) gets no more, the run goes on to its end and its files, and one line on
// standard error then says that the run log was not delivered.
int gRunCommandLine(TArgumentVector& argv);
