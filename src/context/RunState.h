// The process-wide state of a run: the nine run files, the engine's option values, the
// run-state globals of the run in progress, and the output settings of the router. The
// option parser sets the options; the engine reset brings everything back to the defaults
// at the start of every run; the end of the run closes the files.
#pragma once

#include "strings/CStringU.h"

#include <array>
#include <cstdio>
#include <vector>

// The netlist dialects of the two netlist slots.
enum NetlistDialect : int
{
    kDialectFerrox = 0,
    kDialectHspice = 1,
    kDialectPspice = 2,
    kDialectCdl = 3,
    kDialectVerilog = 4,
};

// One file of a run.
struct RunFileRec
{
    std::FILE* file = nullptr;    // the open stream, or null; closed by the end of the run
    CStringA path;                // the path as written on the command line; empty = none
    int dialect = kDialectFerrox; // netlist dialect of slots 0 and 1; 0 for the other slots
    CStringA cellName;            // cell to compare (-1, -2); empty = the netlist's own top level
    CStringA resolvedPath;        // the netlist path made absolute against the setup's folder

    bool HasPath() const { return !path.empty(); }
};

// Slots of gRunFiles.
enum RunFileSlot : int
{
    kRunFileLayout = 0,          // first positional argument
    kRunFileSchematic = 1,       // second positional argument
    kRunFileLog = 2,             // never opened; its path is the fixed name "zmc.log"
    kRunFileMatchingResults = 3, // -l, "w+"
    kRunFileOutput = 4,          // -o, the run log, "w+"
    kRunFilePrematch = 5,        // -p, "r"
    kRunFileElementDefs = 6,     // -e, "r"
    kRunFileFlatLayout = 7,      // -t, "w+"
    kRunFileFlatSchematic = 8,   // -h, "w+"
    kRunFileCount = 9,
};

// The fixed path of the log slot.
inline constexpr const char* kRunLogName = "zmc.log";

extern std::array<RunFileRec, kRunFileCount> gRunFiles;

// The 23 parameters whose comparison an option can switch on, in this order.
enum ConsiderParam : int
{
    kParamCapacitorC = 0,
    kParamInductorL,
    kParamResistorR,
    kParamMosLength,
    kParamMosWidth,
    kParamMosSourceArea,
    kParamMosDrainArea,
    kParamMosSourcePerimeter,
    kParamMosDrainPerimeter,
    kParamGaAsFetArea,
    kParamDiodeArea,
    kParamJfetArea,
    kParamBjtArea,
    kParamMesfetArea,
    kParamTlineZ0,
    kParamTlineTD,
    kParamTlineF,
    kParamTlineNL,
    kParamMosNRD,
    kParamMosNRS,
    kParamMosNRG,
    kParamMosNRB,
    kParamSubcircuit,
    kConsiderParamCount
};

// The ten merge model lists of -m<c>, in this order. The letters are the SPICE element
// letters (B GaAsFET, Q BJT, Z MESFET), except m and s: parallel and series MOSFETs.
enum MergeModelList : int
{
    kMergeResistors = 0, // -mr
    kMergeInductors,     // -ml
    kMergeCapacitors,    // -mc
    kMergeGaAsFets,      // -mb
    kMergeDiodes,        // -md
    kMergeJfets,         // -mj
    kMergeMosfets,       // -mm, parallel MOSFETs
    kMergeSeriesMosfets, // -ms, series (stacked) MOSFETs
    kMergeBjts,          // -mq
    kMergeMesfets,       // -mz
    kMergeModelListCount
};

// The engine's option values; one instance, gEngineOptions, reset at the start of every run
// and set only by the option parser.
struct EngineOptions
{
    double geometricTolerance = 0.0001;   // -dg (percent / 100)
    double valueTolerance = 0.05;         // -dv (percent / 100)
    int granularity = 5;                  // -%
    double rMin = -1;                     // -s rmin=; -1 = unset
    double rMax = -1;                     // -s rmax=
    double cMin = -1;                     // -s cmin=
    double cMax = -1;                     // -s cmax=
    bool optimizeNetwork = false;         // -O and every reduction option
    bool removeDisconnected = false;      // -k
    bool removeShorted = false;           // -x
    bool fastIteration = false;           // -i
    bool excludeBulk = false;             // -b
    bool seriesMerge = false;             // -r, -rs
    bool catchPermutedSeries = false;     // -q, -rs
    bool mergeSplitGates = false;         // -g
    bool continueOnCountMismatch = false; // -y, -y1
    bool trialMatchWithoutAsking = false; // -y, -y2
    bool prematchGiven = false;           // -p with a file
    bool writeFlatLayout = false;         // -t with a file (cleared by the parser at its start)
    bool writeFlatSchematic = false;      // -h with a file (cleared by the parser at its start)
    bool nonPolarResistors = false;       // -n, -n r
    bool nonPolarCapacitors = false;      // -n, -n c
    bool nonPolarInductors = false;       // -n, -n l
    bool swappableBjts = false;           // -n q
    bool swappableFets = false;           // -n f
    std::array<bool, kConsiderParamCount> considerParams{}; // -c groups, -s limits
    bool mosLengthWidthConsidered = false;                  // -c 0, -c 2
    std::array<CStringA, kMergeModelListCount> mergeModels; // -mr ... -mz, option texts unchanged
    CStringA seriesModels;                                  // -r, -rs
    CStringA removeModels;                                  // -u
    CStringA shortModels;                                   // -z
    CStringA softModels;                                    // -w
    CStringW polarizedFets;                                 // -df
    CStringW polarizedBjts;                                 // -db
    CStringW polarizedResistors;                            // -dr
    CStringW polarizedCapacitors;                           // -dc
    CStringW polarizedInductors;                            // -dl

    // Empties the model lists (the merge, series, remove, short, soft and polarized lists);
    // every other option keeps its value. The end of a run frees them this way.
    void ClearModelLists();

    // Field by field; lets a test compare the whole record with the defaults.
    bool operator==(const EngineOptions&) const = default;
};

extern EngineOptions gEngineOptions;

// Run modes (gRunMode).
enum RunMode : int
{
    kRunModeInteractive = 0,
    kRunModeQueue = 1,
    kRunModeCommandLine = 2,
};

// Run statuses (gRunStatus).
enum RunStatus : int
{
    kStatusFatalError = 0,
    kStatusPending = 1,
    kStatusRunning = 2,
    kStatusEqual = 3,
    kStatusMayBeEqual = 4,
    kStatusTopologicallyEqual = 5,
    kStatusNotEqual = 6,
    kStatusSetupUnreadable = 7,
    kStatusCanceled = 8,
    kStatusFlattenError = 9,
    kStatusParseError = 10,
    kStatusExpressionParseError = 11,
};

// One error of a run as its run log shows it.
struct TRunError
{
    CStringU text;            // its lines in the run log, joined by line feeds
    bool isOnConsole = false; // its lines reached the console (standard output) as they were written
};

// ---- run-state globals ----
// The run in progress keeps these; what a caller learns of a run that has ended comes from
// the outcome the run returns (run/RunOutcome.h).
extern int gRunMode;        // RunMode; set by the application, not reset
extern bool gRunInProgress; // true while gRunVerification runs
extern bool gRunCanceled;   // the user canceled the run in progress; its end passes it on
// RunStatus of the run in progress as its verdict, the error that stopped it or a cancel set
// it (kStatusRunning until then); its end passes it on and leaves kStatusPending.
extern int gRunStatus;
extern bool gRunNoteShown; // the window's Note field holds this run's note
extern int gWarningCount;  // warnings of the run
extern int gErrorCount;    // errors of the run
// The window's status fields (kField...Status) of the files being read now, in the order
// their reading began: set by gSetReadingStatus, a field leaves when it is set again. The
// end of the run passes them on.
extern std::vector<int> gReadingStatusFields;
// The errors of the run, in order (gNoteRunError); the end of the run passes them on.
extern std::vector<TRunError> gRunErrors;

// ---- output settings of the router ----
extern int gVerbosity;        // enabled MessageMask categories; bit 0 quiet; default 2
extern int gMessageLimit;     // screen-line limit; 0 = none; default 1000
extern int gMessageCount;     // counted messages of the run
extern int gMessageHighlight; // colour of the next screen line: 0 normal, 1 blue, 2 red, 4 green, 8 amber
extern CStringW gVersionText; // the product version, taken once per process

// Quiet mode: bit 0 of gVerbosity.
inline constexpr int kVerbosityQuiet = 0x01;
inline constexpr int kDefaultVerbosity = 0x02;
inline constexpr int kDefaultMessageLimit = 1000;

// Brings the run files, the options and the run-state globals of this layer back to their
// defaults: the four steps below in their order.
void gResetRunState();

// The steps of gResetRunState, which the engine reset interleaves with the resets of the
// other layers:
// Every run file forgotten (stream and path dropped, not closed: the end of the previous run
// closed them) and none being read, the log slot's path set to kRunLogName.
void gResetRunFiles();
// gEngineOptions to its defaults, except writeFlatLayout and writeFlatSchematic, which the
// option parser clears; gVerbosity 2 and gRunNoteShown cleared.
void gResetEngineOptions();
// gMessageCount 0 and gMessageLimit 1000.
void gResetMessageCounters();
// gWarningCount and gErrorCount 0, gRunErrors emptied.
void gResetReportCounts();

// The text as UTF-16 in result; returns result.
CStringW& gToWideString(const CStringU& text, CStringW& result);
