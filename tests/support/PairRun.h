// Runs one comparison of two netlists through the run driver, with the options given, and
// returns the run log as the console received it. The netlists (l.sp and s.sp, or the names
// given) and any further files are written from texts into the working folder first; a
// netlist without a text is a file already there (a fixture, a corpus file, one of the
// further files). The working folder is a fresh one, removed after the run, unless the caller
// gives its own, whose files it then reads after the run.
//
//     const std::string log = gRunPairLog({layout, schematic}, {"-1", "top", "-2", "top"});
//
//     TTempWorkFolder work;
//     const std::string log = gRunPairLog({std::nullopt, schematic, fixturePath, "s.sp",
//                                          {{"cells.def", definitions}}},
//                                         {"-e", "cells.def", "-t", "l.flat"}, &work);
//     const std::string flat = gReadWholeFile(work.Under("l.flat"));
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class TTempWorkFolder;

// Two netlists and the other files of a run, each written under its name (a name relative
// to the working folder or a whole path).
struct TPairFiles
{
    std::optional<std::string> layout;    // its text; none: the file named is there already
    std::optional<std::string> schematic; // the same
    std::string layoutName = "l.sp";      // as the command line names them
    std::string schematicName = "s.sp";
    std::vector<std::pair<std::string, std::string>> more = {}; // further files: name, text
};

// The run log of the pair compared with the options (after the two file names), run in the
// working folder given (the current one, as a TTempWorkFolder leaves it) or, without one, in a
// fresh one. A file that cannot be written, or a folder given that is not the current one,
// fails the test.
std::string gRunPairLog(const TPairFiles& files, const std::vector<std::string>& options,
                        const TTempWorkFolder* work = nullptr);

// Whether the log holds the line, whole.
bool gHasLine(const std::string& log, const std::string& line);

// The lines of a log that start with the text, in order, without the line end.
std::vector<std::string> gLinesStartingWith(const std::string& log, const std::string& start);
