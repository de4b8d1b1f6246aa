// Runs one comparison of two netlists written from texts: the layout as l.sp and the
// schematic as s.sp (or the names given) in a fresh working folder, with the options given,
// through the run driver, and returns the run log as the console received it.
//
//     const std::string log = gRunPairLog({layout, schematic}, {"-1", "top", "-2", "top"});
#pragma once

#include <string>
#include <utility>
#include <vector>

// Two netlists and the other files of a run, each written under its name.
struct TPairFiles
{
    std::string layout;              // its text
    std::string schematic;           // its text
    std::string layoutName = "l.sp"; // file names in the working folder
    std::string schematicName = "s.sp";
    std::vector<std::pair<std::string, std::string>> more = {}; // further files: name, text
};

// The run log of the pair compared with the options (after the two file names).
std::string gRunPairLog(const TPairFiles& files, const std::vector<std::string>& options);

// The lines of a log that start with the text, in order, without the line end.
std::vector<std::string> gLinesStartingWith(const std::string& log, const std::string& start);
