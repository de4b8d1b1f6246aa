// The state of the netlist reader, in one place: everything the SPICE reader, the Verilog
// import and the netlist loader keep between one statement and the next, one netlist and
// the next, or one run and the next.
//
// Two lifetimes, one struct each:
//   - TSpiceNetlistState: what one netlist fills (subcircuits, models, .GLOBAL names, SEARCH
//     folders, the open input files, the indexes and caches over them). It is forgotten
//     before each netlist is read, after it has been flattened, and at the end of every run
//     (gSpiceForgetNetlist), so nothing of the layout netlist reaches the schematic netlist.
//   - TSpiceReaderState: what lives for a run, from the layout netlist into the schematic
//     netlist (the statement buffer, the .CONNECT and illegal-node numbers, PARHIER for a
//     Verilog netlist, the expression context, the loader's progress and "devices seen"),
//     with the netlist's state inside it. The engine reset at the start of every run
//     replaces it whole (gSpiceResetReaderState), so a run in the window application starts
//     from what a run in a fresh process starts from.
//
// Both resets replace the struct with a value-initialised one, so a member added here, with
// its start value as its default member initialiser, is reset with the rest; nothing else
// needs to know about it. Only what the state holds outside itself is released first, by
// the resets: the include files the input stack holds open and the reader pool of
// util/Memory; the record pool frees its chunks as it is replaced.
//
// The members keep the names the rest of the reader uses through the references below
// (gSpiceCurrentInput, gSubcktMap, ...). NOTE: they are constexpr references to members of
// one object of static storage, so every use compiles to the same direct access a separate
// global would; the byte source and the statement loop read several of them per byte.
//
// Not here: the flattener's walk (Flatten.cpp, DeviceCreation.cpp) lives for one pass over
// the top circuit and is held by that walk's guard, which resets it when a pass starts and
// when it ends, an exception included; its table of constant parameter texts depends on the
// text alone.
//
// Single-threaded and process-wide, like all engine state.
#pragma once

#include "netlist/VerilogMadeNets.h"
#include "strings/CStringU.h"
#include "verilog/VerilogParser.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <utility>
#include <vector>

struct GlobalNodeRec;
struct InputFileRec;
struct ModelRec;
struct SpcMemBlockRec;
struct SpiceNodeRec;
struct SpiceParamRec;
struct SubcktRec;

// ======================================================================================
// The pieces of state, by the part of the reader that uses them
// ======================================================================================

// The record pool of input files, element lists and .GLOBAL names: a bump pool over chunks
// of kSpcMemBlockSize bytes (gMemAlloc), chained from head to tail. It owns its chunks:
// replacing or destroying it frees them, through the release of the allocator in force.
struct TSpiceRecordPool
{
    SpcMemBlockRec* head = nullptr; // first chunk; null when the pool is empty
    SpcMemBlockRec* tail = nullptr; // the chunk requests are served from
    std::uint32_t chunkCount = 0;   // chunks held

    TSpiceRecordPool() = default;
    ~TSpiceRecordPool() { Release(); }
    TSpiceRecordPool(TSpiceRecordPool&& other) noexcept;
    TSpiceRecordPool& operator=(TSpiceRecordPool&& other) noexcept;
    TSpiceRecordPool(const TSpiceRecordPool&) = delete;
    TSpiceRecordPool& operator=(const TSpiceRecordPool&) = delete;

    // Frees every chunk; every record the pool gave is dead afterwards.
    void Release() noexcept;
};

// The SEARCH folders as the includes look in them: each folder once (a folder given again
// cannot hold what it did not hold the first time), only those that exist, and for a plain
// file name the first of them whose listing holds it. Rebuilt when the list of SEARCH
// folders has grown since it was made.
struct TSearchIndex
{
    std::size_t folderCount = 0;                              // entries of gSpiceSearchDirs indexed
    std::vector<CStringU> folders;                            // existing folders, first occurrences, in order
    bool isListed = true;                                     // every one of them could be listed
    std::unordered_map<std::string, std::size_t> firstHolder; // file name -> first folder listing it
};

// The files include statements opened in the running pass over a netlist, and the lines
// read again from those opened a second time; begun afresh at each pass.
struct TIncludeCount
{
    std::int64_t files = 0;
    std::int64_t linesReadAgain = 0;
    std::set<std::pair<dev_t, ino_t>> seen;
    std::set<std::string> seenByPath; // files without an identity of their own
};

// Where a statement of a library file begins, as a search met it: the byte offset and line
// of its first line, and the .CONNECT statements read from the file's start up to there
// (each takes the next .CONNECT number, in a skipped part of the file too).
struct TLibraryPlace
{
    std::int64_t offset = 0;
    std::int32_t line = 1;
    std::int64_t connects = 0;
};

// What the searches of one library file have found while the netlist is read: the first
// ".LIB label" statement of each label up to where the searches have read, that place, and
// whether a search read the file to its end.
struct TLibraryIndex
{
    std::int64_t fileSize = -1;
    bool isUsable = true; // false once a label's place could not be taken: searches walk
    std::map<CStringIU, TLibraryPlace> labels;
    TLibraryPlace frontier; // labels before it are all known
    bool isComplete = false;
    std::int64_t allConnects = 0; // when complete: the whole file's .CONNECT statements
};

// The .GLOBAL names of gGlobalNodeList as far as its head was when they were taken.
struct TGlobalNameIndex
{
    const GlobalNodeRec* head = nullptr;
    std::set<CStringIU> names;
};

// A (letter, parameter name) pair reported as unrecognizable; names ignore case.
using TIgnoredParameter = std::pair<char, CStringIU>;

// The index of gModelList by name, and the answers of model lookups by the name as asked.
struct TModelIndex
{
    std::map<CStringIU, ModelRec*> byName;              // case ignored; the newest model of a name
    ModelRec* indexedHead = nullptr;                    // the list head byName was built for
    std::unordered_map<std::string, ModelRec*> answers; // exact bytes -> model or null
    const ModelRec* answersHead = nullptr;              // the list head and alias count the
    std::size_t answersAliasCount = 0;                  // answers were found with
};

// What a parameter lookup takes from one long list of header defaults or call parameters
// for a name.
struct TListEntries
{
    SpiceParamRec* firstNotSelf = nullptr; // the first entry that does not refer to itself
    SpiceParamRec* last = nullptr;         // the last entry in list order
};

// A parameter's value in the scope of one instance, and how many levels deeper than its own
// its evaluation nested.
struct TScopeValue
{
    double value = 0.0;
    std::int32_t height = 0;
};

// The indexes of the parameter lookups and the values evaluated in the instances being
// expanded; every key points into the netlist's records.
struct TParamIndexes
{
    // .PARAM entries of each subcircuit by name (case ignored).
    std::unordered_map<const SubcktRec*, std::map<CStringIU, SpiceParamRec*>> bySubckt;
    // The entries of each long default or call parameter list by name, under its first entry.
    std::unordered_map<const SpiceParamRec*, std::map<CStringIU, TListEntries>> byList;
    // The values evaluated in each instance being expanded, outermost first.
    std::vector<std::unordered_map<const SpiceParamRec*, TScopeValue>> scopeValues;
};

// The parse of the last .HDL statement of pass 0, which pass 1 reads again.
struct TKeptDesign
{
    std::string path;
    std::unique_ptr<VerilogDesign::Design> design;
    TVerilogMadeNets madeNets; // the names of the nets made in the design's modules
};

// The state of the expression evaluations in progress.
struct ExprContext
{
    std::int32_t depth = 0;     // evaluations in progress (nesting); held by a guard per evaluation
    CStringU outerText;         // the expression of the outermost evaluation in progress
    std::int32_t outerLine = 0; // and its line
    CStringU currentText;       // the expression being evaluated; empty between evaluations
    CStringU file;              // file, line and device name of the outermost caller that gave a file
    std::int32_t line = 0;
    CStringU device;
    double result = 0.0; // the last value the evaluator returned
};

// ======================================================================================
// The two lifetimes
// ======================================================================================

// What one netlist fills; forgotten before each netlist, after its flattening and at the end
// of a run.
struct TSpiceNetlistState
{
    // ---- input files ----
    InputFileRec* currentInput = nullptr; // the file being read; null when none is open
    CStringU currentFolder;               // folder of the file being read (any length)
    CStringU netlistFolder;               // the netlist's own folder: each pass starts from it
    std::vector<CStringU> searchDirs;     // .OPTION SEARCH folders, absolute, in order
    TSearchIndex searchIndex;             // the SEARCH folders as includes look in them
    TIncludeCount includeCount;           // the running pass's included files
    std::map<std::pair<dev_t, ino_t>, TLibraryIndex> libraryIndexes; // by library file
    TSpiceRecordPool recordPool; // input files, element lists, .GLOBAL names

    // ---- statements ----
    // The CDL statement last read, as written before the CDL rewrite upper-cased it (empty in
    // the other dialects); lets an include be tried under the name the file gives.
    std::string statementAsWritten;
    bool dotStatementsOnly = false;          // the statement loop of pass 0 skims; held by its guard
    bool statementHasZeroByte = false;       // a byte 0 went into the statement being read
    bool skipSubcktBody = false;             // element lines are not dispatched in pass 1 while set
    std::string statementCopy;               // the dot statement being executed; empty between them
    GlobalNodeRec* globalNodeList = nullptr; // .GLOBAL names, newest first
    TGlobalNameIndex globalNameIndex;        // their names, for the global-node test
    double scale = 1.0;                      // SCALE of the netlist; 1.0 outside a netlist
    double scaleSquared = 1.0;               // its square
    // A SCALE given as an expression or a parameter (not as a number): its text and the
    // position of its .OPTION statement, evaluated once pass 0 has read every .PARAM; an
    // empty text when there is none to evaluate.
    std::string scaleExpression;
    const char* scaleFile = nullptr; // the reader pool's name of the statement's file
    int scaleLine = 0;
    // Where the last .SUBCKT statement stands (the reader pool's file name, its line), so that
    // one the input leaves open is named at its own header, a duplicate's too.
    const char* subcktHeaderFile = nullptr;
    int subcktHeaderLine = 0;

    // ---- element lines ----
    std::set<TIgnoredParameter> ignoredParameters; // reported once per netlist
    bool zeroVoltNotePending = true;               // the zero-volt note is still to be given

    // ---- models ----
    ModelRec* modelList = nullptr;                             // newest first
    std::unordered_map<std::string, std::string> modelAliases; // alias -> model, exact bytes
    TModelIndex modelIndex;

    // ---- subcircuits and nodes ----
    SubcktRec* currentSubckt = nullptr;      // the subcircuit being read
    SubcktRec* rootSubckt = nullptr;         // "ROOT_OF_SPICE_FILE"
    std::map<CStringIU, SubcktRec*> subckts; // by name, case ignored
    bool gndNotePending = true;              // the once-per-netlist notes of the ground aliases
    bool gndBangNotePending = true;
    bool zeroGroundNotePending = true;
    // The node each illegal node name was assigned in each subcircuit, by the name with its
    // ASCII case folded (gAsciiLowerCopy, as node names compare): one net per spelling and cell.
    std::unordered_map<const SubcktRec*, std::unordered_map<std::string, SpiceNodeRec*>> illegalNodes;

    // ---- parameters ----
    SubcktRec* evalSubckt = nullptr; // the scope that resolves symbols while flattening
    TParamIndexes paramIndexes;

    // ---- Verilog ----
    TKeptDesign keptDesign;
    // The cells that nothing declared and whose subcircuits the Verilog import made in this
    // netlist: true for pins put in name order, false for pins numbered P1 .. Pn. A later
    // .HDL statement that finds such a subcircuit follows it only as far as it is known.
    std::map<CStringIU, bool> hdlImplicitCells;
};

// What lives for a run; replaced whole by the engine reset at the start of every run.
struct TSpiceReaderState
{
    TSpiceNetlistState netlist; // the netlist being read

    // The dialect of the netlist being read (NetlistDialect: 0 Ferrox, 1 HSPICE, 2 PSpice,
    // 3 CDL, 4 Verilog); set as each netlist starts.
    int dialect = 0;
    int statementPass = 0;  // 0 or 1
    std::string lineBuffer; // the statement of the main statement loop; kept for the run
    // The numbers of the sources made from .CONNECT and of the names given to illegal node
    // names. They go on from the layout netlist into the schematic netlist and start again
    // with each run, so that a run names its devices and nodes as the same run in a fresh
    // process does.
    int connectCount = 0;
    int illegalNodeCounter = 1;
    // PARHIER: 0 local, 1 global; back to global as each SPICE netlist starts, while a Verilog
    // netlist keeps the mode of the netlist before it.
    int parHierMode = 1;
    ExprContext exprContext;
    // The deepest nesting level at which an evaluation began, since the outermost parameter
    // evaluation in progress began.
    std::int32_t deepestLevel = 0;

    // ---- loading ----
    // The overall progress bar's position while loading: 0 when the layout netlist starts, 2
    // more at each loading step.
    int overallProgress = 0;
    // Some element definition exists: the "no devices" warning is given for no later netlist
    // of the run.
    bool definitionsSeen = false;

    // ---- Verilog ----
    // The cells that nothing declared, whose pins a Verilog netlist of the run put in name
    // order (its instances connect them by name): the device definition made of those pins
    // gives no order that a call by position in a later netlist could follow.
    std::set<CStringIU> hdlNameOrderedCells;
};

// The reader's state; its one owner.
extern TSpiceReaderState gSpiceReader;

// ======================================================================================
// The names the reader uses
// ======================================================================================

inline constexpr int& gSpiceDialect = gSpiceReader.dialect;

// ---- input files ----
inline constexpr InputFileRec*& gSpiceCurrentInput = gSpiceReader.netlist.currentInput;
inline constexpr CStringU& gSpiceCurrentFolder = gSpiceReader.netlist.currentFolder;
inline constexpr std::vector<CStringU>& gSpiceSearchDirs = gSpiceReader.netlist.searchDirs;
inline constexpr TSpiceRecordPool& gSpiceRecordPool = gSpiceReader.netlist.recordPool;

// ---- statements ----
inline constexpr std::string& gSpiceLineBuffer = gSpiceReader.lineBuffer;
inline constexpr int& gSpiceConnectCount = gSpiceReader.connectCount;
inline constexpr std::string& gSpiceStatementAsWritten = gSpiceReader.netlist.statementAsWritten;
inline constexpr int& gStatementPass = gSpiceReader.statementPass;
inline constexpr bool& gSkipSubcktBody = gSpiceReader.netlist.skipSubcktBody;
inline constexpr bool& gSpiceStatementHasZeroByte = gSpiceReader.netlist.statementHasZeroByte;
inline constexpr std::string& gSpiceStatementCopy = gSpiceReader.netlist.statementCopy;
inline constexpr GlobalNodeRec*& gGlobalNodeList = gSpiceReader.netlist.globalNodeList;
inline constexpr double& gSpiceScale = gSpiceReader.netlist.scale;
inline constexpr double& gSpiceScaleSquared = gSpiceReader.netlist.scaleSquared;

// ---- element lines ----
inline constexpr std::set<TIgnoredParameter>& gIgnoredParameters = gSpiceReader.netlist.ignoredParameters;
inline constexpr bool& gZeroVoltNotePending = gSpiceReader.netlist.zeroVoltNotePending;

// ---- models ----
inline constexpr ModelRec*& gModelList = gSpiceReader.netlist.modelList;
inline constexpr std::unordered_map<std::string, std::string>& gModelAliasMap =
    gSpiceReader.netlist.modelAliases;

// ---- subcircuits and nodes ----
inline constexpr SubcktRec*& gCurrentSubckt = gSpiceReader.netlist.currentSubckt;
inline constexpr SubcktRec*& gRootSubckt = gSpiceReader.netlist.rootSubckt;
inline constexpr std::map<CStringIU, SubcktRec*>& gSubcktMap = gSpiceReader.netlist.subckts;
inline constexpr int& gIllegalNodeCounter = gSpiceReader.illegalNodeCounter;
inline constexpr bool& gGndNotePending = gSpiceReader.netlist.gndNotePending;
inline constexpr bool& gGndBangNotePending = gSpiceReader.netlist.gndBangNotePending;
inline constexpr bool& gZeroGroundNotePending = gSpiceReader.netlist.zeroGroundNotePending;
inline constexpr auto& gIllegalNodes = gSpiceReader.netlist.illegalNodes;

// ---- parameters ----
inline constexpr int& gParHierMode = gSpiceReader.parHierMode;
inline constexpr SubcktRec*& gEvalSubckt = gSpiceReader.netlist.evalSubckt;
inline constexpr ExprContext& gExprContext = gSpiceReader.exprContext;

// ======================================================================================
// The resets
// ======================================================================================

// Forgets the netlist: the include files of the input stack closed and their byte sources
// released, the reader pool (Spc_MemAlloc) freed, and every member of TSpiceNetlistState
// back to its start value (the record pool's chunks freed with it).
void gSpiceForgetNetlist();
// The reader's part of the engine reset: the netlist forgotten as above, and every member of
// TSpiceReaderState back to its start value.
void gSpiceResetReaderState();
