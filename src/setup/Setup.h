// The setup record: one verification setup, that is everything a comparison run needs
// besides the netlists themselves, in six sections (files, options, device parameters,
// merge devices, parasitics, performance). The record lives in memory only: the setup
// database stores it in .vdb files (VdbDatabase.h), the argument builder turns it into the
// engine's command line (SetupArgs.h), the validation checks its file names
// (SetupValidation.h), and the setup pages edit its sections in place.
//
// Flags are ints that hold 0 or 1 and are tested for non-zero, as the setup files store
// them; merge modes are 0 (none), 1 (all models) or 2 (the listed models). Paths and cells
// are CStringU; the option model lists and the setup folder are UTF-16 texts. Paths hold
// what the pages store, relative to the setup folder where possible; they are resolved
// against the setup folder only when a run is built.
//
// The record is complete from construction on; it is used from the one UI thread only.
#pragma once

#include "run/CommandLine.h"
#include "strings/CStringU.h"

#include <array>
#include <memory>

// Netlist formats of the files section (the engine's dialect codes).
enum TNetlistFormat : int
{
    kFormatFerrox = 0,
    kFormatHspice = 1,
    kFormatPspice = 2,
    kFormatCdl = 3,
    kFormatVerilog = 4,
};

// Merge modes of a device class and of the series-permutable MOSFETs.
enum TMergeMode : int
{
    kMergeNone = 0,   // no merging
    kMergeAll = 1,    // every model
    kMergeListed = 2, // the listed models only
};

// The ten mergeable device classes, in the engine's order; each is named by its letter.
enum TMergeClass : int
{
    kMergeClassR = 0, // resistors
    kMergeClassL,     // inductors
    kMergeClassC,     // capacitors
    kMergeClassB,     // B elements
    kMergeClassD,     // diodes
    kMergeClassJ,     // JFETs
    kMergeClassM,     // parallel MOSFETs
    kMergeClassS,     // series MOSFETs
    kMergeClassQ,     // Q elements
    kMergeClassZ,     // Z elements
    kMergeClassCount
};

// The letters of the merge classes, in TMergeClass order.
inline constexpr char kMergeClassLetters[] = "rlcbdjmsqz";

// Input and output files, netlist formats, cells and display flags.
struct TSetupFiles
{
    int prematchEnable = 0;              // read the prematch file (-p)
    int elementDescEnable = 0;           // read the element description file (-e)
    int nodeElementListEnable = 0;       // write the matching-results file (-l)
    int overwrite = 0;                   // outputs may be overwritten without asking (run-file checks)
    int layoutFormat = kFormatFerrox;    // TNetlistFormat of the layout netlist
    int schematicFormat = kFormatFerrox; // TNetlistFormat of the schematic netlist
    int outputEnable = 0;                // write the output file (-o)
    int flatLayoutEnable = 0;            // write the flattened layout netlist (-t)
    int flatSchematicEnable = 0;         // write the flattened schematic netlist (-h)
    int screenFragmented = 0;            // -v letter f
    int screenAutomorph = 0;             // -v letter a
    int screenSeriesOrder = 0;           // -v letter p: series MOSFETs that differ in order
    int screenDetails = 0;               // -v letter r: detailed processing information
    int fileFragmented = 0;              // -f letter f
    int fileSeriesOrder = 0;             // -f letter p
    int fileAutomorph = 0;               // -f letter a
    int fileDetails = 0;                 // -f letter r
    CStringU layoutNetlist;              // first positional argument
    CStringU schematicNetlist;           // second positional argument
    CStringU layoutCell;                 // -1
    CStringU schematicCell;              // -2
    CStringU prematchFile;               // -p
    CStringU elementDescFile;            // -e
    CStringU outputFile;                 // -o
    CStringU nodeElementList;            // -l
    CStringU flatLayoutNetlist;          // -t
    CStringU flatSchematicNetlist;       // -h
    CStringW setupFolder;                // folder of the setup file, the base of relative paths; not stored

    // "-v" and the letters f, p, a, r of the screen flags that are on; false (option
    // untouched) when all four are off.
    bool FormatScreenVerbosity(CStringW& option) const;
    // "-f" and the letters a, f, p, r of the output-file flags that are on; false when all
    // four are off.
    bool FormatFileVerbosity(CStringW& option) const;
};

// Terminal handling, polarity and soft connections.
struct TSetupOptions
{
    int considerBulk = 1;          // bulk and substrate terminals take part; -b when off
    int fetSwappable = 1;          // FET source and drain swappable (-n f)
    int bjtSwappable = 1;          // BJT collector and emitter swappable (-n q)
    int resistorsPolarized = 1;    // -n r when off
    int capacitorsPolarized = 1;   // -n c when off
    int inductorsPolarized = 1;    // -n l when off
    CStringW fetExceptions;        // models whose source and drain are not swappable (-df)
    CStringW bjtExceptions;        // models whose collector and emitter are not swappable (-db)
    CStringW resistorExceptions;   // exceptions to the resistor polarity (-dr)
    CStringW capacitorExceptions;  // exceptions to the capacitor polarity (-dc)
    CStringW inductorExceptions;   // exceptions to the inductor polarity (-dl)
    int findSoftConnections = 0;   // -w
    CStringW softConnectionModels; // value of -w

    // False when resistors, capacitors and inductors are all polarized and neither BJTs nor
    // FETs are swappable; otherwise "-n" and r, c, l (not polarized), q, f (swappable).
    bool FormatNonPolarized(CStringW& option) const;
};

// The device parameters to compare and their tolerances.
struct TSetupDeviceParams
{
    int elementValues = 0;           // R, C and L values (-c 1)
    int mosLengthWidth = 0;          // MOSFET lengths and widths (-c 2)
    int mosAreaPerimeter = 0;        // MOSFET source and drain areas and perimeters (-c 3)
    int mosSquares = 0;              // MOSFET diffusion squares of gate, bulk, source, drain (-c 7)
    int deviceAreas = 0;             // areas of B, D, J, Q and Z elements (-c 4)
    int lineImpedance = 0;           // transmission-line impedance (-c 5)
    int lineDelay = 0;               // transmission delay, frequency, wavelengths (-c 6)
    int subcircuitParams = 0;        // parameters of X elements (-c 8)
    double valueTolerance = 5.0;     // element-value tolerance in percent (-dv)
    double geometricTolerance = 5.0; // geometric tolerance in percent (-dg)

    // False when no group is on; otherwise "-c" and the digits 1, 2, 3, 4, 6, 5, 7, 8 of
    // the groups that are on, in that order.
    bool FormatConsider(CStringW& option) const;
    // "-dv" and the element-value tolerance with three decimals; always true.
    bool FormatValueTolerance(CStringW& option) const;
    // "-dg" and the geometric tolerance with three decimals; always true.
    bool FormatGeometricTolerance(CStringW& option) const;
};

// Merging and removal of devices.
struct TSetupMergeDevices
{
    std::array<int, kMergeClassCount> mergeMode{};    // TMergeMode per class (-mr ... -mz)
    std::array<CStringU, kMergeClassCount> modelList; // models per class, used in mode 2
    int seriesMode = kMergeNone;                      // TMergeMode of the series-permutable MOSFETs (-r)
    CStringW seriesModels;                            // used in mode 2
    int findSeriesDiffering = 0; // find series MOSFETs that differ in order or values (-q)
    int mergeSplitGates = 0;     // merge split-gate series MOSFETs (-g)
    int removeShorted = 0;       // remove shorted devices (-x)
    int removeDisconnected = 0;  // remove disconnected devices (-k)
};

// Parasitic thresholds and model lists.
struct TSetupParasitics
{
    int rminEnable = 0;         // -s rmin=
    int rmaxEnable = 0;         // -s rmax=
    int cmaxEnable = 0;         // -s cmax=
    int cminEnable = 0;         // -s cmin=
    int shortModelsEnable = 0;  // -z
    int removeModelsEnable = 0; // -u
    double rmin = 0.0;
    double rmax = 0.0;
    double cmax = 0.0;
    double cmin = 0.0;
    CStringW shortModels;  // models to short out (-z)
    CStringW removeModels; // models to remove (-u)
};

// Iteration and mismatch handling.
struct TSetupPerformance
{
    int iterationMode = 1;         // 0 normal iteration, 1 fast iteration (-i)
    int detailedTrialMatching = 0; // resolve automorph classes without asking (-y 2)
    int continueOnMismatch = 0;    // go on when node or element counts differ (-y 1)

    // False when both flags are off; otherwise "-y", then 1 (continue) and 2 (trial matching).
    bool FormatContinue(CStringW& option) const;
};

class TTextFile;

// The most entries an engine argument vector holds; the builder appends at most 75 (76
// with the batch line's "start /w").
inline constexpr std::size_t kCommandArgsCapacity = 100;
// A batch command line reaching this many characters is refused.
inline constexpr std::size_t kBatchLineLimit = 2000;

class TSetup
{
public:
    TSetup();
    ~TSetup();
    TSetup(const TSetup&) = delete;
    TSetup& operator=(const TSetup&) = delete;

    // True when all six sections are present; operations refuse a record without them.
    bool HasSections() const;

    // ---- argument vector (SetupArgs.cpp) and batch lines (SetupBatch.cpp) ----
    // Appends the engine's argument vector of this setup to args: "zmc64", the two quoted
    // netlist paths resolved against the setup folder, then the options. False, with
    // nothing appended, when a section is missing or args would exceed
    // kCommandArgsCapacity entries.
    bool BuildCommandArgs(TArgumentVector& args) const;
    // Writes the batch file's lines with CR LF line ends: "REM " and the setup's path (cut
    // to fit kBatchLineLimit bytes with its line end), "chcp" with the code page the file is
    // written in (gBatchCodePage), and "start /w" followed by the argument vector. The last
    // line is refused with a message when it would reach kBatchLineLimit characters or when
    // an entry would not stay one argument of the command (a line break, a '%', a stray
    // double quote, a command separator outside quotes), and left out when the record lacks
    // a section. Line breaks in the path of the first line become blanks.
    void WriteBatchLines(TTextFile& file) const;

    // ---- validation (SetupValidation.cpp) ----
    // The first problem of the file names (TSetupProblem), 0 for none; full adds the checks
    // that only a run needs.
    unsigned CheckFiles(bool full) const;
    // CheckFiles, and for a problem its message in a box; true when there is none.
    bool Validate(bool full) const;

    CStringU path; // the setup file this record was loaded from or saved to
    std::unique_ptr<TSetupFiles> files;
    std::unique_ptr<TSetupOptions> options;
    std::unique_ptr<TSetupDeviceParams> deviceParams;
    std::unique_ptr<TSetupMergeDevices> mergeDevices;
    std::unique_ptr<TSetupParasitics> parasitics;
    std::unique_ptr<TSetupPerformance> performance;
    bool runInProgress = false; // set by the run driver while it runs with this record
};

// Non-zero when any element-value parameter (values, line impedance, line delay,
// subcircuit parameters) is compared.
int gAnyElementValueCheck(const TSetupDeviceParams& params);
// Non-zero when any geometric parameter (lengths and widths, areas and perimeters,
// diffusion squares, device areas) is compared.
int gAnyGeometricCheck(const TSetupDeviceParams& params);

// A copy of the files section's setup folder: the base of relative paths.
CStringW gCopySetupFolder(const TSetupFiles& files);
