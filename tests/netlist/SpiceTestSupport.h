// Support for the SPICE reader's tests: netlists written into a temporary folder, opened as
// a side's netlist file, and read statement by statement or through the whole reader, with
// every warning and error recorded. Reading starts from the default options; the scope
// leaves the reader's globals, the run files, the options and the output services as it
// found them.
//
//     TSpiceFixture fixture;
//     fixture.Write("top.sp", "R1 a b 1k\n");
//     fixture.Open("top.sp", kDialectHspice);
//     EXPECT_EQ(fixture.LogicalLines(), (TLines{{"R1 a b 1k", 1}}));
#pragma once

#include "context/RunState.h"
#include "netlist/SpiceRecords.h"
#include "support/RecordingOutput.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Statements with the line messages would name (the input's line counter less one).
using TLines = std::vector<std::pair<std::string, int>>;

class TSpiceFixture
{
public:
    TSpiceFixture();
    ~TSpiceFixture();
    TSpiceFixture(const TSpiceFixture&) = delete;
    TSpiceFixture& operator=(const TSpiceFixture&) = delete;

    // Writes a file (folders created) under the temporary folder; returns its full path.
    std::string Write(const std::string& name, const std::string& text);
    // Opens a written file as the layout netlist's stream with the dialect, its folder the
    // reader's current folder, and pushes it as the reader's input.
    void Open(const std::string& name, int dialect);
    // Every logical line of the open input, with its line number.
    TLines LogicalLines();
    // Reads a written file through both statement passes as the layout netlist (the reader's
    // entry for the loader). Fatal errors propagate as std::runtime_error.
    void Read(const std::string& name, int dialect);
    // The texts of the warnings, of the errors, and of the output lines, in order.
    std::vector<std::string> Warnings() const { return output.Texts(TDelivery::kWarning); }
    std::vector<std::string> Errors() const { return output.Texts(TDelivery::kError); }
    std::vector<std::string> Lines() const { return output.Texts(TDelivery::kOutput); }

    // The element lines of a subcircuit (the root when null), one line each in the order the
    // flattener walks them: "<letter><name> <nodes> [model=<m>] [<param>=<text>...]" with the
    // parameters in the order of the letter's row and the multiplicity last, an X line
    // "X<name> <nodes> -> <subckt> [<param>=<text>...]"; a line of a list whose letter differs
    // from the record's (a zero-volt source) starts with "[<list letter>]". Global nodes are
    // written "<name>:g", ports "<name>:p".
    static std::vector<std::string> Elements(const SubcktRec* subckt = nullptr);
    // A subcircuit's header: "<name> ports: ... defaults: ... params: ...".
    static std::string Header(const SubcktRec* subckt);

    TRecordingOutputScope output;
    std::filesystem::path dir;

private:
    std::array<RunFileRec, kRunFileCount> m_runFiles;
    EngineOptions m_options;
    int m_dialect;
};
