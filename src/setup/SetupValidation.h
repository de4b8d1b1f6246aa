// The checks of a setup's file names before it is run, queued or exported: both netlists
// named, every enabled file named, no name with a character that breaks the engine's
// command line or a batch file, no file named twice, relative names resolvable. The
// members TSetup::CheckFiles and TSetup::Validate live in SetupValidation.cpp.
//
// Two names are the same file when their paths, resolved against the setup folder to the
// canonical form (symbolic links of the existing part followed), are equal byte for byte:
// file names on Linux differ by letter case, and "./out.log" or a link to it is the same
// file as "out.log". Whether inputs exist and outputs can be written is checked when a run
// starts, not here.
#pragma once

#include "setup/Setup.h"

#include <cstdint>

// The problem codes of TSetup::CheckFiles, first failure first.
enum TSetupProblem : unsigned
{
    kSetupValid = 0,
    kSetupNetlistMissing = 1,     // a netlist is not named (full check)
    kSetupOutputIsLayout = 2,     // the output file is the layout netlist (full check)
    kSetupOutputIsSchematic = 3,  // the output file is the schematic netlist (full check)
    kSetupPrematchUsed = 4,       // the prematch file is another file of the setup
    kSetupElementDescUsed = 5,    // the element description file is another file
    kSetupNodeListUsed = 6,       // the node and element list is another file
    kSetupInvalidChar = 7,        // a name holds '#', '%' or ';'
    kSetupNameMissing = 8,        // an enabled file has no name
    kSetupFlatLayoutUsed = 9,     // the flat layout netlist is another file
    kSetupUnresolvable = 10,      // a relative name and no setup folder (full check)
    kSetupFlatSchematicUsed = 99, // the flat schematic netlist is another file
};

// The file names of a setup, in the order the checks and the run's file checks visit them.
enum TSetupFileKind : int
{
    kSetupFileNone = -1,         // no file
    kSetupFileLayout = 0,        // layout netlist (input, always used)
    kSetupFileSchematic = 1,     // schematic netlist (input, always used)
    kSetupFilePrematch = 2,      // prematch file (input)
    kSetupFileElementDesc = 3,   // element description file (input)
    kSetupFileOutput = 4,        // output file (output)
    kSetupFileNodeList = 5,      // node and element list (output)
    kSetupFileFlatLayout = 6,    // flattened layout netlist (output)
    kSetupFileFlatSchematic = 7, // flattened schematic netlist (output)
    kSetupFileKindCount = 8,
};

// What the check of a setup's file names found: the problem code, the field at fault with
// its name as stored, and for a name used twice the field that holds it first.
struct TSetupFinding
{
    unsigned code = kSetupValid;     // TSetupProblem
    int field = kSetupFileNone;      // TSetupFileKind of the name at fault
    CStringU name;                   // that name as stored; empty when it has none
    int otherField = kSetupFileNone; // the file it is the same as, for a name used twice
    CStringU otherName;              // that file's name as stored
};

// The path of the kind as stored in the files section (not resolved); empty for a kind
// outside the table.
CStringU gSetupFilePath(int kind, const TSetupFiles& files);

// The checks of TSetup::CheckFiles with the field they refuse.
TSetupFinding gCheckSetupFiles(const TSetup& setup, bool full);

// The byte position (after the marker) of the first '#', '%', ';' or '/' of a file name,
// or the name's byte length when it holds none of them.
std::int64_t gFindInvalidNameChar(const CStringU& name);

// True when the path cannot be passed on the engine's command line or in a batch file:
// '#', '%' or ';' anywhere, or a forbidden character in its file name. '/' and '\' are
// separators of the path, not characters of a name.
bool gHasInvalidNameChar(const CStringU& path);

// The message about a file name with a character to avoid, with the list of those characters.
CStringU gInvalidNameCharText();

// The message a box shows for a problem code: "Invalid setup :" and the code's text.
CStringU gSetupProblemText(unsigned code);
// The same, followed by the field at fault and its name ("Output file (Output page):
// run.out"), and for a name used twice the field that holds it first; in the language
// applied now.
CStringU gSetupProblemText(const TSetupFinding& finding);
