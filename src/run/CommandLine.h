// The engine command line: the argument vector of a run (two netlist paths and options of
// one or a few letters) parsed into gEngineOptions, gVerbosity and gRunFiles; the output
// files opened; the output file's header written; the command line echoed into the run log.
//
// Options are tested in one fixed order and matched as case-insensitive prefixes, so the
// order decides which option an argument is: "-help" is -h with the value "elp", "-Ofile"
// is -O (recognised by its capital) and not -o. An option written alone takes the next
// argument as its value when that does not begin with '-', even an option that needs no
// value, which then warns that it ignores it. An argument of at least seven characters
// ending in "SPICE" is the dialect option (-TTSPICE), unless it names an existing file
// (cell.spice). A list option given again adds to its list. Missing values (a model list
// too) and unknown letters are warnings, and so is an argument read otherwise than it is
// written: an option spelt in letters of another case (-Z is -z), a dialect argument that is
// not a dash, two dialect letters and "SPICE" (-hxSPICE is -hhSPICE). An unrecognised option,
// a missing netlist and a file that cannot be opened are fatal errors
// (std::runtime_error("fatal error") from the error reporter).
// Cost: each argument is tested against at most some fifty option names.
#pragma once

#include "strings/CStringU.h"

#include <cstddef>
#include <vector>

// The argument vector of a run: argv[0] is the program name (echoed, not parsed).
using TArgumentVector = std::vector<CStringW>;

// What the command line needs of the setup a run was built from.
struct TCommandLineSetup
{
    CStringU folder;          // the setup's base folder, against which -e and -p files are found
    CStringU documentPath;    // the setup document's path, named in the output file's header
    bool* busyFlag = nullptr; // the setup's busy flag, set while a run of it goes on; not owned
};

// Parses the arguments (gParseCommandLineOptions), marks the output file "Writing..." in a
// window run, writes the output file's header and echoes every argument, argv[0] included,
// on one run-log line "Command line:" followed by each argument and a blank. Outside a
// command-line run (gRunMode 2) each argument is released after its echo (left empty).
// setup may be null. Throws std::runtime_error on the fatal errors of the parser.
void gProcessCommandLine(TArgumentVector& argv, const TCommandLineSetup* setup);

// Clears writeFlatLayout and writeFlatSchematic, then parses argv[1] on into the options and
// the run files, opening the -e, -p files ("r", tried as written and then against the
// setup's folder), and at the end the -o, -l, -t, -h files (gOpenRunOutputFiles). Ends the
// run on an unrecognised option, on fewer than two netlist paths (the error names the
// netlists given and every argument taken as the dialect option for want of a file), on an
// input that is a pipe or a device, on an output that is an input or another output, and on
// a file that cannot be opened.
void gParseCommandLineOptions(const TArgumentVector& argv, const TCommandLineSetup* setup);

// Does argument index start with the option name (compared upper-cased)? When it is longer
// than the name, value receives the rest; when it is the name alone and a next argument
// exists that does not begin with '-', value receives that argument and index moves onto
// it; otherwise value is left as it was. No match leaves value and index unchanged.
bool gMatchOption(const TArgumentVector& argv, std::size_t& index, const char16_t* name, CStringU& value);

// gMatchOption with the list as the value: a match with a value replaces the list, a match
// without one leaves it as it was. (The parser itself adds a value to its list.)
bool gMatchOptionWide(const TArgumentVector& argv, std::size_t& index, const char16_t* name, CStringW& list);

// The -c groups: each digit 0-8 switches on the comparison of its parameter group in
// considerParams (0 and 2 also set mosLengthWidthConsidered); any other character warns
// "Ignoring parameter consideration option %c" with it.
void gParseConsiderOption(const CStringU& value);

// The names of the command-line options in the order an argument is tested against them;
// the dialect option is named by its help form, "-<layout_type><schematic_type>SPICE".
std::vector<const char16_t*> gCommandLineOptionNames();

// The name of the option (as gCommandLineOptionNames gives it) that takes argument index,
// with value and index as its match leaves them (see gMatchOption); null when no option
// does, for a netlist path or an unrecognised option. An existing file is looked for from
// the working folder. Changes no option.
const char16_t* gFindCommandLineOption(const TArgumentVector& argv, std::size_t& index, CStringU& value);

// The netlist paths of the arguments as the parser takes them: the first two arguments that
// no option takes and that do not begin with '-', unquoted (an empty one is no path); fewer
// when fewer are given. Changes no option.
std::vector<CStringU> gCommandLineNetlistPaths(const TArgumentVector& argv);

// One line of the help text of -?, as written before translation.
struct TCommandLineHelpLine
{
    enum TKind
    {
        kUsage,   // the usage line; %s stands for the program name
        kHeading, // the heading of a group of options
        kOption,  // an option, its value and what it does, after a TAB
    };
    TKind kind;
    const char16_t* text; // translatable text (gTranslateU gives what is shown)
};

// The help text of -? (after its first, empty line) in its order: the usage line, then each
// group's heading followed by its options. The manual page is made from the same lines.
std::vector<TCommandLineHelpLine> gCommandLineHelp();

// The help text as --help prints it: the lines of gCommandLineHelp translated, the usage
// line with the program's name, each line ending in a line feed.
CStringU gCommandLineHelpText();

// The line --version prints: the program's name and its version ("zmc64 2019.2").
CStringU gCommandLineVersionLine();
