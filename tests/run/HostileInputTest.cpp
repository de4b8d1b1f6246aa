// Bad input as a user meets it, through the program itself: each ends with a clear message
// and, when the run cannot go on, exit status 2, never a crash or a hang.
#include "platform/AddressSanitizer.h"
#include "run/RunTestSupport.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{

// A call of an undefined subcircuit whose name holds ';' or an invalid UTF-8 byte is a
// device of that name, not "Internal error looking up 'Xfoo;1'".
TEST(HostileInput, CallOfAnUndefinedNameWithASemicolonOrAnInvalidByteIsADevice)
{
    TTempWorkFolder folder;
    gWriteWholeFile("n.sp", "* t\nR1 a b 1\nX1 a b foo;1\nX2 a b bar\xff\nX3 a b 'q r'\n.end\n");
    const TProgramRun result = gRunProgram("n.sp n.sp");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_FALSE(gContains(result.output, "Internal error")) << result.output;
    EXPECT_TRUE(gContains(result.output, "\nCircuits are equal.\n")) << result.output;
}

// A parameter's value is kept within its instance only: a top-level text that names a
// subcircuit's default has each instance's own value.
TEST(HostileInput, ParameterValuesAreEachInstancesOwn)
{
    TTempWorkFolder folder;
    gWriteWholeFile("h.sp", ".param w='v*2'\n.subckt c a b v=1\nr1 a b w\n.ends\nx1 a b c v=3\nx2 a b c v=5\n"
                            "x3 a b c\n");
    gWriteWholeFile("f.sp", "r1 a b 6\nr2 a b 10\nr3 a b 2\n");
    const TProgramRun result = gRunProgram("h.sp f.sp -c 1");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(gContains(result.output, "\nCircuits are equal.\n")) << result.output;
}

// File names are bytes: names that are not UTF-8, or hold characters beyond 16 bits, used
// to be decoded on their way and named files that do not exist.
TEST(HostileInput, FileNamesAreOpenedByTheirBytes)
{
    for (const std::string name : {"caf\xE9", "caf\xC3\xA9", "\xF0\x9F\x98\x80", "n\xFF\xFE"})
    {
        SCOPED_TRACE(name);
        TTempWorkFolder folder;
        gWriteWholeFile(name + ".sp", "* n\n.include '" + name + ".inc'\n.end\n");
        gWriteWholeFile(name + ".inc", "r1 a b 1\n");
        const TProgramRun result = gRunProgram(name + ".sp " + name + ".sp -o " + name + ".out");
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_TRUE(gContains(result.output, "\nCircuits are equal.\n")) << result.output;
        EXPECT_TRUE(gContains(gReadWholeFile(name + ".out"), "Circuits are equal."));
    }
}

// A run stopped by a signal while its outputs are being made removes the temporaries that
// stood in for them. The run is held still by its own output, a pipe that is opened for
// reading and never read; the signal comes once the three temporaries exist.
TEST(HostileInput, InterruptedRunLeavesNoTemporaries)
{
    std::string netlist = "* n\nr1 a b 1\n";
    for (int i = 0; i < 3000; ++i)
        netlist += "w" + std::to_string(i) + std::string(200, 'x') + " a b\n";
    // Every signal whose default action ends the process: requests to end, the user's own
    // signals, an alarm, a real-time signal.
    const std::pair<const char*, int> signals[] = {{"INT", SIGINT},    {"TERM", SIGTERM}, {"HUP", SIGHUP},
                                                   {"USR1", SIGUSR1},  {"USR2", SIGUSR2}, {"ALRM", SIGALRM},
                                                   {"RTMIN", SIGRTMIN}};
    for (const auto& [signalName, signalNumber] : signals)
    {
        SCOPED_TRACE(signalName);
        TTempWorkFolder folder;
        gWriteWholeFile("n.sp", netlist);
        for (const char* output : {"run.out", "run.l", "flat.t"})
            gWriteWholeFile(output, "earlier\n");
        // NOTE: a job started in the background of a script ignores SIGINT unless told.
        const std::string script =
            std::string("mkfifo pipe && { env --default-signal=") + signalName + " " + ZMC_BINARY +
            " n.sp n.sp -o run.out -l run.l -t flat.t >pipe 2>&1 & pid=$!; exec 3<pipe; n=0; "
            "while [ \"$(ls -A | grep -c -E '^[.](run[.]out|run[.]l|flat[.]t)[.]')\" -lt 3 ] && [ $n -lt "
            "3000 ]; "
            "do sleep 0.01; n=$((n+1)); done; kill -" +
            signalName + " $pid; wait $pid; echo \"status=$?\"; exec 3<&-; }";
        std::FILE* shell = popen(script.c_str(), "r");
        ASSERT_NE(shell, nullptr);
        std::string output;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;)
            output.append(buffer, n);
        pclose(shell);
        EXPECT_TRUE(gContains(output, "status=" + std::to_string(128 + signalNumber))) << output;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"flat.t", "n.sp", "pipe", "run.l", "run.out"}));
        for (const char* output : {"run.out", "run.l", "flat.t"})
            EXPECT_EQ(gReadWholeFile(output), "earlier\n") << output;
    }
}

// Bytes that are no text at all, the same on every run.
std::string gGarbage(std::size_t size)
{
    std::string bytes;
    std::uint32_t state = 4660;
    while (bytes.size() < size)
    {
        state = state * 214013u + 2531011u;
        bytes += static_cast<char>(state >> 16);
    }
    return bytes;
}

// A hierarchy of 40 levels, each cell called twice by the next, the top one a billion times.
std::string gHugeHierarchy()
{
    std::string text = ".subckt c0 a\nr1 a n 1\n.ends\n";
    for (int i = 1; i < 40; ++i)
    {
        const std::string below = "c" + std::to_string(i - 1);
        text += ".subckt c" + std::to_string(i) + " a\nx1 a " + below + "\nx2 a " + below + "\n.ends\n";
    }
    return text + "x1 top c39 m=1e9\n";
}

// A hierarchy of 41 levels, each cell called twice by the next, with instance names of 2000
// characters: a file of 160 KB whose flat netlist would hold 2^42 instances.
std::string gHierarchyOfLongNames()
{
    const std::string longName(2000, 'i');
    std::string text = ".subckt c0 a\nr1 a n 1\n.ends\n";
    for (int i = 1; i <= 41; ++i)
    {
        const std::string below = "c" + std::to_string(i - 1);
        text += ".subckt c" + std::to_string(i) + " a\nx" + longName + "1 a " + below + "\nx" + longName +
                "2 a " + below + "\n.ends\n";
    }
    return text + "x1 top c41\n";
}

// A hierarchy of the given levels, each cell calling the one below four times through instance
// names of nameLength characters, the lowest cell of eleven MOSFETs with a node of its own
// each: 11 * 4^levels elements and about as many nodes.
std::string gFourfoldHierarchy(int levels, std::size_t nameLength)
{
    std::string text = ".model nmos nmos\n.subckt c0 a b\n";
    for (int i = 0; i < 11; ++i)
        text += "m" + std::to_string(i) + " a b n" + std::to_string(i) + " b nmos\n";
    text += ".ends\n";
    const std::string name(nameLength, 'x');
    for (int i = 1; i <= levels; ++i)
    {
        const std::string below = " c" + std::to_string(i - 1) + "\n";
        text += ".subckt c" + std::to_string(i) + " a b\n";
        for (const char* nodes : {"1 a b", "2 a b", "3 a c", "4 c b"})
            text += "x" + name + nodes + below;
        text += ".ends\n";
    }
    return text + "x1 a b c" + std::to_string(levels) + "\n";
}

// .PARAM lines of prefixN='prefix<N-1>+prefix<N-1>' for N = 1 to levels: a value that
// evaluates each name at every reference takes 2^levels evaluations of prefix0.
std::string gDoublingParams(const std::string& prefix, int levels)
{
    std::string text;
    for (int i = 1; i <= levels; ++i)
    {
        const std::string before = prefix + std::to_string(i - 1);
        text += ".param " + prefix + std::to_string(i) + "='" + before + "+" + before + "'\n";
    }
    return text;
}

// Files f0.sp to f<levels>.sp, each including the next twice: 2^levels openings of the last.
std::vector<std::pair<std::string, std::string>> gIncludeDiamond(int levels, const std::string& last)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < levels; ++i)
    {
        const std::string next = "f" + std::to_string(i + 1) + ".sp";
        files.emplace_back("f" + std::to_string(i) + ".sp",
                           "* f\n.include " + next + "\n.include " + next + "\n");
    }
    files.emplace_back("f" + std::to_string(levels) + ".sp", last);
    return files;
}

// A library whose sections each include the next section twice.
std::string gLibraryDiamond(int levels)
{
    std::string text = "* lib\n";
    for (int i = 0; i <= levels; ++i)
    {
        const std::string label = "s" + std::to_string(i);
        const std::string next = "s" + std::to_string(i + 1);
        text += ".lib " + label + "\n";
        text += i < levels ? ".lib lib.sp " + next + "\n.lib lib.sp " + next + "\n" : "r1 a b 1\n";
        text += ".endl " + label + "\n";
    }
    return text;
}

// The text as UTF-16 with its byte-order mark, as a Windows editor saves it.
std::string gUtf16(const std::string& text)
{
    std::string bytes = "\xff\xfe";
    for (char c : text)
    {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// Hostile inputs of every kind a user meets: each ends with a clear message naming what is
// wrong and exit status 2, never a crash, a hang or memory without bound, and the input
// stays as it was.
TEST(HostileInput, EachEndsWithAClearErrorAndStatusTwo)
{
    struct TFile
    {
        std::string name;
        std::string text;
    };
    struct TCase
    {
        const char* what;
        std::vector<TFile> files;
        std::string arguments; // after the program's name, a shell text
        std::string message;   // a line of the output, in part
    };
    const std::string noTopLevel = "Error: No relevant top-level circuitry to flatten.";
    const std::string tooManyIncludes =
        "Too many includes: more than 50000 files opened by .INCLUDE, .LIB and "
        ".HDL statements in one reading of the netlist, at ";
    std::vector<TFile> includeDiamond{{"d.sp", "* d\n.include f0.sp\n"}};
    for (const auto& [name, text] : gIncludeDiamond(40, "* leaf\nr1 a b 1\n"))
        includeDiamond.push_back({name, text});
    // A diamond of 12 levels whose last file reads a Verilog file 40 times.
    std::vector<TFile> verilogDiamond{{"d.sp", "* d\n.include f0.sp\n"},
                                      {"c.v", "module c(a); input a; endmodule\n"}};
    std::string verilogReads = "* leaf\n";
    for (int i = 0; i < 40; ++i)
        verilogReads += ".hdl c.v\n";
    for (const auto& [name, text] : gIncludeDiamond(12, verilogReads))
        verilogDiamond.push_back({name, text});
    // A diamond of 11 levels whose last file holds 10,000 lines: 2^11 readings of it.
    std::vector<TFile> largeDiamond{{"d.sp", "* d\n.include f0.sp\n"}};
    std::string largeFile = "* leaf\n";
    for (int i = 0; i < 10000; ++i)
        largeFile += "* comment " + std::to_string(i) + "\n";
    for (const auto& [name, text] : gIncludeDiamond(11, largeFile + "r1 a b 1\n"))
        largeDiamond.push_back({name, text});

    const std::string notRegular = "it is a pipe or a device, not a regular file";
    // NOTE: the pipe is a here-document's (the shell's "<(...)" of a script); the shell's
    // status is then the program's through "exit $?".
    const TCase cases[] = {
        {"garbage",
         {{"g.sp", gGarbage(3000)}},
         "g.sp ok.sp",
         "Parse Error: g.sp(2)  Unexpected byte 0x00 (NUL) in a statement: this is no netlist text"},
        {"truncated statement",
         {{"t.sp", ".subckt inv a y\nm1 y a"}},
         "t.sp ok.sp",
         "Parse Error: t.sp(2)  Missing source node on device M1"},
        {"truncated subcircuit",
         {{"t.sp", "x1 a inv\n.subckt inv a\nr1 a b 1\n.end"}},
         "t.sp ok.sp",
         "Missing '.ENDS' before end of file"},
        {"empty file", {{"e.sp", ""}}, "e.sp ok.sp", noTopLevel},
        {"huge line", {{"h.sp", std::string(2000000, 'a')}}, "h.sp ok.sp", noTopLevel},
        {"recursive hierarchy",
         {{"r.sp", ".subckt a x\nxa x a\n.ends\nx1 n a\n"}},
         "r.sp ok.sp",
         "Error: r.sp(2)  recursive call to subcircuit: a"},
        {"huge hierarchy",
         {{"d.sp", gHugeHierarchy()}},
         "d.sp ok.sp",
         "Flat netlist too large: more than 100000000 elements and subcircuit instances at X1"},
        // The size is counted once per subcircuit, not per instance: the message comes at once.
        {"hierarchy of long names",
         {{"d.sp", gHierarchyOfLongNames()}},
         "d.sp ok.sp",
         "Flat netlist too large: more than 100000000 elements and subcircuit instances at X"},
        // A hierarchy within the count's limit is weighed before flattening against the memory
        // the run can be given. Names of thousands of characters in each of 11 levels: 46,137,344 elements
        // whose names alone take terabytes, more than any machine gives.
        {"hierarchy of names beyond any memory",
         {{"d.sp", gFourfoldHierarchy(11, 4000)}},
         "d.sp ok.sp",
         "Flat netlist too large: about 46137344 elements need at least "},
        {"huge multiplicity",
         {{"m.sp", "m1 d g s b n m=1e9\n"}},
         "m.sp ok.sp",
         "Flat netlist too large: more than 100000000 elements and subcircuit instances at M1"},
        {"multiplicity beyond any count",
         {{"m.sp", "t1 a b c d m=3e9\n"}},
         "m.sp ok.sp",
         "Incomplete or illegal multiplicity parameter."},
        {"self include", {{"i.sp", "r1 a b 1\n.include i.sp\n"}}, "i.sp ok.sp", "Include cycle: "},
        {"include of a device", {{"z.sp", ".include /dev/zero\n"}}, "z.sp ok.sp", notRegular},
        {"netlist from a device", {}, "/dev/zero ok.sp", "Error: Can't read file /dev/zero: " + notRegular},
        // The Verilog import refuses /dev/zero rather than read it until memory runs out.
        {"Verilog from a device",
         {{"v.sp", ".hdl /dev/zero\n"}},
         "v.sp ok.sp",
         "Parse Error: v.sp(1)  Can't read file /dev/zero: " + notRegular},
        // A folder opens for reading, and its end lies at the largest offset a file system
        // hands out: the Verilog import refuses it rather than ask for that much memory.
        {"Verilog from a folder",
         {{"v.sp", ".hdl /\n"}},
         "v.sp ok.sp",
         "Parse Error: v.sp(1)  Can't open file /"},
        {"Verilog netlist from a device",
         {},
         "-vfSPICE /dev/zero ok.sp",
         "Can't read file /dev/zero: " + notRegular},
        {"netlist from a pipe",
         {},
         "/dev/fd/3 ok.sp 3<<'EOF'\nr1 a b 1\nEOF\nexit $?",
         "Error: Can't read file /dev/fd/3: " + notRegular},
        {"UTF-16 netlist",
         {{"w.sp", std::string("\xff\xfe*\0 \0a\0\n\0r\0 \0", 12)}},
         "w.sp ok.sp",
         "w.sp is UTF-16 text; netlists are read as ASCII or UTF-8"},
        {"impossible number",
         {{"n.sp", "r1 a b 1e999\n"}},
         "n.sp ok.sp -c 1",
         "Number out of range at position 1 while resolving expr: 1e999"},
        {"unbalanced quote",
         {{"q.sp", "r1 a b '1+2\n"}},
         "q.sp ok.sp -c 1",
         "Syntax error at position 5: ''' expected"},
        {"unbalanced brace",
         {{"q.sp", "r1 a b {1+2\nr2 a b 1\n"}},
         "q.sp ok.sp -c 1",
         "Syntax error at position 5: '}' expected"},
        {"missing cell", {}, "ok.sp ok.sp -1 nope", "Error: No circuit nope to flatten."},
        {"missing include",
         {{"i.sp", ".include nope.sp\n"}},
         "i.sp ok.sp",
         "Parse Error: i.sp(1)  Can't open file nope.sp: No such file or directory"},
        {"missing netlist", {}, "nope.sp ok.sp", "Error: Can't open file nope.sp"},
        // A folder is named as given and as a folder, "." and "./" too.
        {"netlist that is the current folder", {}, ". ok.sp", "Error: Can't open file .: it is a folder"},
        {"netlist that is a folder", {}, "ok.sp ./", "Error: Can't open file ./: it is a folder"},
        {"prematch file that is a folder",
         {},
         "ok.sp ok.sp -p .",
         "Error: Can't open file .: it is a folder"},
        {"element definitions that are a folder",
         {},
         "ok.sp ok.sp -e /",
         "Error: Can't open file /: it is a folder"},
        {"output into a folder", {}, "ok.sp ok.sp -l .", "Error: Can't open file .: it is a folder"},
        {"output into a missing folder",
         {},
         "ok.sp ok.sp -o no/run.out",
         "Error: Can't open file no/run.out: the folder no does not exist"},
        {"matching results into a missing folder",
         {},
         "ok.sp ok.sp -l no/deeper/run.lst",
         "Error: Can't open file no/deeper/run.lst: the folder no/deeper does not exist"},
        // Line ends of old Macintosh files (a CR alone) end lines, and lines are counted by them.
        {"netlist with CR line ends",
         {{"t.sp", "* t\r.subckt inv a y\rm1 y a"}},
         "t.sp ok.sp",
         "Parse Error: t.sp(3)  Missing source node on device M1"},
        {"Verilog with CR line ends",
         {{"v.v", "// m\rmodule m(a);\rinput a;\rwire [-2147483648:2147483647] w;\rendmodule\r"}},
         "-vfSPICE v.v ok.sp",
         "Parse Error: v.v(4)  the range of 'w' is wider than 1048576 bits"},
        {"output over the netlist",
         {},
         "ok.sp ok.sp -t ./ok.sp",
         "Error: Output file ./ok.sp (-t) is the same file as ok.sp (layout netlist); refusing to overwrite "
         "it"},
        {"output on a full device", {}, "ok.sp ok.sp -h /dev/full", "Error: Can't write file /dev/full"},
        // NOTE: the run log is opened before the netlists are read; neither it nor the
        // matching results may replace a file the netlists include.
        {"log over an included file",
         {{"top.sp", ".include cells.inc\n"}, {"cells.inc", "r1 a b 1\n"}},
         "top.sp ok.sp -o cells.inc",
         "Error: Output file cells.inc (-o) is the same file as cells.inc (included file); refusing to "
         "overwrite it"},
        {"matching results over a library",
         {{"top.sp", ".lib lib.sp tt\n"}, {"lib.sp", ".lib tt\nr1 a b 1\n.endl tt\n"}},
         "top.sp ok.sp -l lib.sp",
         "Error: Output file lib.sp (-l) is the same file as lib.sp (included file)"},
        {"log over a Verilog file",
         {{"v.sp", ".hdl cell.v\n"}, {"cell.v", "module m(a); input a; endmodule\n"}},
         "v.sp ok.sp -o cell.v",
         "Error: Output file cell.v (-o) is the same file as cell.v (included file)"},
        // A range across the sign is as wide as it is, not passed as a narrow one.
        {"Verilog range across the sign",
         {{"v.v", "module m(w);\ninout [-2147483648:2147483646] w;\nendmodule\n"}},
         "-vfSPICE v.v ok.sp",
         "Parse Error: v.v(2)  the range of 'w' is wider than 1048576 bits"},
        {"Verilog wire across the sign",
         {{"v.v", "module m(a);\ninput a;\nwire [-2147483648:2147483647] w;\nendmodule\n"}},
         "-vfSPICE v.v ok.sp",
         "Parse Error: v.v(3)  the range of 'w' is wider than 1048576 bits"},
        // A select outside the declared bits is an error, not a net of its own.
        {"Verilog bit above the range",
         {{"v.v", "module m(a, y);\ninput [3:0] a;\noutput y;\nand g1(y, a[100], a[0]);\nendmodule\n"}},
         "-vfSPICE v.v ok.sp",
         "Parse Error: v.v(4)  module 'm': bit 100 of 'a' is outside its range [3:0]"},
        {"Verilog bit below the range",
         {{"v.v", "module m(a, y);\ninput [3:0] a;\noutput y;\nassign y = a[-1];\nendmodule\n"}},
         "-vfSPICE v.v ok.sp",
         "Parse Error: v.v(4)  module 'm': bit -1 of 'a' is outside its range [3:0]"},
        {"Verilog part beyond the range",
         {{"v.v", "module m(a, y);\ninput [3:0] a;\noutput [1:0] y;\nassign y = a[5:4];\nendmodule\n"}},
         "-vfSPICE v.v ok.sp",
         "Parse Error: v.v(4)  module 'm': bit 5 of 'a' is outside its range [3:0]"},
        // UTF-16 files are named as such, not read byte by byte (a prematch file of one-letter
        // names, "Ignoring match attempt between I and I.", and a "Circuits are equal." verdict).
        {"UTF-16 prematch file",
         {{"p.txt", gUtf16("I1 I1\n")}},
         "ok.sp ok.sp -p p.txt",
         "Error: p.txt is UTF-16 text; prematch files are read as ASCII or UTF-8"},
        {"UTF-16 element definitions",
         {{"e.txt", gUtf16("|| d XINV A Y ;\n")}},
         "ok.sp ok.sp -e e.txt",
         "Error: e.txt is UTF-16 text; element definition files are read as ASCII or UTF-8"},
        {"UTF-16 Verilog file",
         {{"v.v", gUtf16("module m(a); input a; endmodule\n")}},
         "-vfSPICE v.v ok.sp",
         "v.v is UTF-16 text; netlists are read as ASCII or UTF-8"},
        {"Verilog from the current folder",
         {{"v.sp", ".hdl \".\"\n"}},
         "v.sp ok.sp",
         "Parse Error: v.sp(1)  Can't open file ."},
        // Every bit of an assign is a zero-volt source: three assigns of 2^20-bit buses in a
        // file of 178 bytes are refused by the bound on bits per byte of the file.
        {"assigns of wide buses",
         {{"v.v", "module top;\nwire [1048575:0] a, b, c, d;\nassign b = a;\nassign c = b;\nassign d = c;\n"
                  "endmodule\n"}},
         "-vvSPICE v.v v.v -1 top -2 top",
         "Parse Error: v.v(3)  Module top: the assigns of the file join more than 262144 bits, "
         "the most a file of its size may join"},
        // One instance of an undefined cell on a 2^20-bit bus, in 58 bytes, would be a device
        // of a million pins. A module's ports and the pins of its instances count.
        {"instance on a wide bus",
         {{"v.v", "module top;\nwire [1048575:0] a;\nwirle u1(a, y);\nendmodule\n"}},
         "-vvSPICE v.v v.v -1 top -2 top",
         "Parse Error: v.v(3)  Module top: the modules and instances of the file have more than 262144 pins, "
         "the most a file of its size may have"},
        {"module of a wide port",
         {{"v.v", "module top(a);\ninput [1048575:0] a;\nendmodule\n"}},
         "-vvSPICE v.v v.v -1 top -2 top",
         "Parse Error: v.v(1)  Module top: the modules and instances of the file have more than 262144 pins"},
        // The assigns are refused before the module's instances are converted.
        {"assigns of wide buses after a wide instance",
         {{"v.v", "module top;\nwire [1048575:0] a, b;\ncell u1(a);\nassign b = a;\nendmodule\n"}},
         "-vvSPICE v.v v.v -1 top -2 top",
         "Parse Error: v.v(4)  Module top: the assigns of the file join more than 262144 bits"},
        // A negative tolerance is refused naming the option, not taken as the default.
        {"negative value tolerance",
         {},
         "ok.sp ok.sp -dv -50%",
         "Error: Illegal value tolerance -50% after -dv option: a tolerance cannot be negative"},
        {"negative value tolerance in one argument",
         {},
         "ok.sp ok.sp -dv-50%",
         "Error: Illegal value tolerance -50% after -dv option: a tolerance cannot be negative"},
        // Option values that are no number, or lie outside the range, are refused: "abc" is not
        // 0, 1e999 not an infinite tolerance (every value equal), a negative -dg not taken.
        {"value tolerance that is no number",
         {},
         "ok.sp ok.sp -dv abc",
         "Error: Illegal value tolerance abc after -dv option: a tolerance is a number of percent from 0 to "
         "100"},
        {"geometric tolerance that is no number",
         {},
         "ok.sp ok.sp -dg abc",
         "Error: Illegal geometric tolerance abc after -dg option: a tolerance is a number of percent from 0 "
         "to "
         "100"},
        {"infinite geometric tolerance",
         {},
         "ok.sp ok.sp -dg 1e999",
         "Error: Illegal geometric tolerance 1e999 after -dg option"},
        {"negative geometric tolerance",
         {},
         "ok.sp ok.sp -dg-50",
         "Error: Illegal geometric tolerance -50 after -dg option: a tolerance cannot be negative"},
        {"parasitic limit that is no number",
         {},
         "ok.sp ok.sp -s rmin=abc",
         "Error: Illegal parasitic tolerance rmin=abc after -s option: a limit is a number of at least 0"},
        {"parasitic limit that is not a number",
         {},
         "ok.sp ok.sp -s cmax=nan",
         "Error: Illegal parasitic tolerance cmax=nan after -s option"},
        {"number below the range",
         {{"n.sp", "r1 a b r=-1e309\n"}},
         "n.sp ok.sp -c 1",
         "Number out of range at position 2 while resolving expr: -1e309"},
        // Files that each include the next twice, 41 levels deep: 2^40 openings of the last,
        // which neither the depth bound nor the cycle check stops; the bound on openings does.
        {"include diamond", includeDiamond, "d.sp ok.sp",
         "Parse Error: f37.sp(2)  " + tooManyIncludes + "f38.sp"},
        {"library diamond",
         {{"d.sp", "* d\n.lib lib.sp s0\n"}, {"lib.sp", gLibraryDiamond(40)}},
         "d.sp ok.sp",
         tooManyIncludes + "lib.sp"},
        {"Verilog file in an include diamond", verilogDiamond, "d.sp ok.sp", tooManyIncludes + "c.v"},
        {"include diamond of a large file", largeDiamond, "d.sp ok.sp",
         "Too much included text read again: more than 10000000 lines of files included before in one "
         "reading of the netlist, at f11.sp"},
        // An output into standard output would mix its text into the run log's lines there or,
        // when standard output is a file, replace the run log at the end.
        {"matching results into standard output",
         {},
         "ok.sp ok.sp -l /dev/stdout",
         "Error: Output file /dev/stdout (-l) is standard output, which receives the run log; refusing to "
         "write "
         "both into it (-Q keeps the run log off standard output)"},
        {"run log into standard output as well", {}, "ok.sp ok.sp -o /dev/fd/1", "(-o) is standard output"},
        {"flat netlist over the file of the run log",
         {},
         "ok.sp ok.sp -t /proc/self/fd/1 >log.txt; status=$?; cat log.txt; exit $status",
         "Error: Output file /proc/self/fd/1 (-t) is standard output"},
        {"matching results over the file of the run log by its name",
         {},
         "ok.sp ok.sp -l log.txt >log.txt; status=$?; cat log.txt; exit $status",
         "Error: Output file log.txt (-l) is standard output"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TTempWorkFolder folder;
        gWriteWholeFile("ok.sp", "* ok\nr1 a b 1\n.end\n");
        for (const TFile& file : c.files)
            gWriteWholeFile(file.name, file.text);
        const TProgramRun result = gRunProgramBounded(c.arguments, kMostProcessorSeconds, kMostMegabytes);
        EXPECT_EQ(result.status, 2) << result.output;
        EXPECT_TRUE(gContains(result.output, c.message)) << result.output;
        EXPECT_EQ(gReadWholeFile("ok.sp"), "* ok\nr1 a b 1\n.end\n");
        for (const TFile& file : c.files)
            EXPECT_EQ(gReadWholeFile(file.name), file.text) << file.name;
    }
}

// Pairs of netlists whose connections can be checked by hand, each with the verdict it must
// get, or the error that ends it without one: a pair that differs is never "equal", and the
// same pair made equal still is.
TEST(HostileInput, EachPairGetsTheVerdictOfItsConnections)
{
    struct TCase
    {
        const char* what;
        std::string layout;
        std::string schematic;
        std::string options;
        int status;       // the exit status
        std::string line; // a line of the output, whole
    };
    // Two stacks of three NMOS transistors from out to ground drawn as one split transistor,
    // their gates from out down as given; out also has a load resistor.
    auto splitGates = [](const std::string& first, const std::string& second)
    {
        std::string text = "* split gates\nR1 out vdd 10k\n";
        for (const auto& [prefix, gates] : {std::pair{"P", first}, std::pair{"Q", second}})
        {
            for (std::size_t i = 0; i < gates.size(); ++i)
            {
                const std::string upper = i == 0 ? "out" : prefix + std::to_string(i);
                const std::string lower = i + 1 == gates.size() ? "0" : prefix + std::to_string(i + 1);
                text += "M" + std::string(prefix) + std::to_string(i) + " " + upper + " " + gates[i] + " " +
                        lower + " 0 nch W=1u L=1u\n";
            }
        }
        return text;
    };
    // Resistors that the reduction removes: the two netlists join their nets differently.
    const std::string layoutRs = "* l\nR1 a b 100\nR2 b c 200\nR3 c a 300\n";
    const std::string schematicRs = "* s\nR1 a b 100\nR2 a c 200\nR3 b c 300\n";
    const std::string notEqual = "Circuits are not equal.";
    const std::string equal = "Circuits are equal.";
    const TCase cases[] = {
        // One stack's gates are A, A, B and the other's A, B, B: not one split transistor.
        {"split gates on other inputs", splitGates("AAB", "ABB"), splitGates("AAB", "AAB"), "-n f -r ALL -g",
         0, notEqual},
        {"split gates on the same inputs", splitGates("AAB", "BAA"), splitGates("AAB", "AAB"),
         "-n f -r ALL -g", 0, equal},
        // The reduction removes every device of both netlists: nothing is compared.
        {"every resistor removed as open", layoutRs, schematicRs, "-s rmax=10", 2,
         "Error: Nothing left to compare: the reduction by -s rmax=10 removed every device of both netlists"},
        {"every resistor shorted", layoutRs, schematicRs, "-s rmin=1e6", 2,
         "Error: Nothing left to compare: the reduction by -s rmin=1e+06 removed every device of both "
         "netlists"},
        {"every model removed", layoutRs, schematicRs, "-u ALL", 2,
         "Error: Nothing left to compare: the reduction by -u ALL removed every device of both netlists"},
        {"every model shorted", layoutRs, schematicRs, "-z ALL", 2,
         "Error: Nothing left to compare: the reduction by -z ALL removed every device of both netlists"},
        {"every device disconnected", "* l\nR1 a b 1\nR2 c d 2\n", "* s\nR1 a b 1\n", "-k -x", 2,
         "Error: Nothing left to compare: the reduction by -x, -k removed every device of both netlists"},
        // What the reduction leaves is still compared, and an empty side is not equal.
        {"one resistor left on both sides", layoutRs + "R4 a b 5\n", schematicRs + "R4 a b 5\n", "-s rmax=10",
         0, equal},
        {"one resistor left on one side", layoutRs, schematicRs + "R4 a b 5\n", "-s rmax=10", 0, notEqual},
        // A tolerance in percent: 104 lies within 5 % of 100, not within 3 %.
        {"values within the tolerance", "* l\nR1 a b 100\n", "* s\nR1 a b 104\n", "-c 1 -dv 5%", 0, equal},
        {"values beyond the tolerance", "* l\nR1 a b 100\n", "* s\nR1 a b 104\n", "-c 1 -dv 3%", 0,
         "Circuits are only topologically equal."},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TTempWorkFolder folder;
        gWriteWholeFile("l.sp", c.layout);
        gWriteWholeFile("s.sp", c.schematic);
        const TProgramRun result =
            gRunProgramBounded("l.sp s.sp " + c.options, kMostProcessorSeconds, kMostMegabytes);
        EXPECT_EQ(result.status, c.status) << result.output;
        EXPECT_TRUE(gContains(result.output, "\n" + c.line + "\n")) << result.output;
        if (c.line != equal)
        {
            EXPECT_FALSE(gContains(result.output, "\n" + equal + "\n")) << result.output;
        }
    }
}

// A file of 900 bytes flattening into 11.5 million elements, within the count's limit, is
// refused before flattening, naming the memory it needs and the memory there is, instead of
// running until the memory of its bounded address space runs out (or, unbounded, until the
// system ends it without a word).
TEST(HostileInput, AHierarchyBeyondTheAddressSpaceIsRefusedBeforeItIsFlattened)
{
#if defined(ZMC_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address space is not bounded under AddressSanitizer";
#endif
    TTempWorkFolder folder;
    gWriteWholeFile("d.sp", gFourfoldHierarchy(10, 1));
    gWriteWholeFile("ok.sp", "* ok\nr1 a b 1\n.end\n");
    const TProgramRun result = gRunProgramBounded("d.sp ok.sp", kMostProcessorSeconds, kMostMegabytes);
    EXPECT_EQ(result.status, 2) << result.output;
    const std::size_t at =
        result.output.find("Error: Flat netlist too large: about 11534336 elements need at least ");
    ASSERT_NE(at, std::string::npos) << result.output;
    // The need, and less than the 1 GB the address space was bounded to.
    double need = 0;
    double available = 0;
    char needUnit[3] = {};
    ASSERT_EQ(
        std::sscanf(result.output.c_str() + at,
                    "Error: Flat netlist too large: about 11534336 elements need at least %lf %2s of memory, "
                    "more than the %lf MB available",
                    &need, needUnit, &available),
        3)
        << result.output;
    EXPECT_EQ(std::string(needUnit), "GB");
    EXPECT_GT(need, 3.5);
    EXPECT_GT(available, 0);
    EXPECT_LT(available, kMostMegabytes);
}

// Seven levels of cells, each calling the one below twice with the multiplicity given (none
// when empty), the lowest one three resistors on nets of its own, the first of them with the
// device multiplicity given; first is the line after the title, cellParams the parameters
// of the highest cell, top the line that calls it.
std::string gSevenLevels(const std::string& multiplicity, const std::string& first, const std::string& top,
                         const std::string& cellParams = "", const std::string& deviceMultiplicity = "")
{
    const std::string m = multiplicity.empty() ? "" : " m=" + multiplicity;
    std::string text = "* seven levels, each cell calling the one below twice\n" + first + "\n";
    text += ".subckt c0 a b\nr1 a m 1" + (deviceMultiplicity.empty() ? "" : " m=" + deviceMultiplicity) +
            "\nr2 m n 1\nr3 n b 1\n.ends\n";
    for (int i = 1; i <= 7; ++i)
    {
        const std::string below = " c" + std::to_string(i - 1) + m + "\n";
        text += ".subckt c" + std::to_string(i) + " a b" + (i == 7 ? cellParams : "") + "\nx1 a m" + below +
                "x2 m b" + below + ".ends\n";
    }
    return text + top + "\n.end\n";
}

// The first error line of a run's output, or an empty text.
std::string gFirstErrorLine(const std::string& output)
{
    const std::size_t at = output.find("Error: ");
    return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
}

// A multiplicity is counted before the flattener's walk however it is written: as a
// parameter, an expression of one, a value passed down the calls, or on a device. Each
// hierarchy of 10^10 elements or more is refused as its literal twin is, naming the same
// line and instance, at once. (Before the walk only a constant was counted: the flattener
// then ran out of an address space of 4 GB in minutes, "Out of memory in malloc".) Within
// 1 GB of address space the walk could not count far enough to name that place itself.
TEST(HostileInput, AMultiplicityIsCountedBeforeTheWalkHoweverItIsWritten)
{
    struct TCase
    {
        const char* what;
        std::string spelled;
        std::string literal;
    };
    const std::string noParameter = "* no parameter";
    const TCase cases[] = {
        {"parameter", gSevenLevels("n", ".param n=10", "x1 a b c7 m=n"),
         gSevenLevels("10", noParameter, "x1 a b c7 m=10")},
        {"expression", gSevenLevels("'2*n/2'", ".param n=10", "x1 a b c7 m={n}"),
         gSevenLevels("10", noParameter, "x1 a b c7 m=10")},
        {"parameter passed down the calls", gSevenLevels("n", noParameter, "x1 a b c7 n=10"),
         gSevenLevels("10", noParameter, "x1 a b c7")},
        {"default replaced by the call", gSevenLevels("n", noParameter, "x1 a b c7 n=10", " n=2"),
         gSevenLevels("10", noParameter, "x1 a b c7")},
        {"device", gSevenLevels("", ".param n=1e9", "x1 a b c7", "", "n"),
         gSevenLevels("", noParameter, "x1 a b c7", "", "1e9")},
    };
    const std::string tooLarge =
        "Flat netlist too large: more than 100000000 elements and subcircuit instances at ";
    ASSERT_EQ(std::count(cases[0].spelled.begin(), cases[0].spelled.end(), '\n'), 37);
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TTempWorkFolder folder;
        gWriteWholeFile("ok.sp", "* ok\nr1 a b 1\n.end\n");
        gWriteWholeFile("spelled.sp", c.spelled);
        gWriteWholeFile("literal.sp", c.literal);
        const TProgramRun spelled =
            gRunProgramBounded("spelled.sp ok.sp", kMostProcessorSeconds, kMostMegabytes);
        const TProgramRun literal =
            gRunProgramBounded("literal.sp ok.sp", kMostProcessorSeconds, kMostMegabytes);
        EXPECT_EQ(spelled.status, 2) << spelled.output;
        EXPECT_EQ(literal.status, 2) << literal.output;
        EXPECT_TRUE(gContains(literal.output, tooLarge)) << literal.output;
        // The same error at the same line of the other file.
        std::string error = gFirstErrorLine(spelled.output);
        if (const std::size_t file = error.find("spelled.sp("); file != std::string::npos)
            error.replace(file, 7, "literal");
        EXPECT_EQ(error, gFirstErrorLine(literal.output)) << spelled.output;
    }
}

// What the count before the walk cannot know (a device's multiplicity, counted as one device,
// or multiplicities of instances that each see values of their own, more than the count
// follows) the walk weighs as it goes: it stops with the same error as that count, naming
// at least the memory it has counted, before its address space of 1 GB runs out.
TEST(HostileInput, AMultiplicityTheCountCannotKnowStopsTheWalkBeforeTheMemoryRunsOut)
{
#if defined(ZMC_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address space is not bounded under AddressSanitizer";
#endif
    // 2^14 instances of a cell whose first resistor has 1000 copies.
    std::string deviceCopies = ".subckt c0 a b\nr1 a m 1 m=1000\nr2 m b 1\n.ends\n";
    for (int i = 1; i <= 14; ++i)
    {
        const std::string below = " c" + std::to_string(i - 1) + "\n";
        deviceCopies +=
            ".subckt c" + std::to_string(i) + " a b\nx1 a m" + below + "x2 m b" + below + ".ends\n";
    }
    deviceCopies += "x1 a b c14\n";
    // 2^15 instances of c1, each seeing its own values of s2 to s16 (1 or 2), down which a cell
    // of two resistors is called 300 times and once for each s that is 2.
    std::string ownValues = ".subckt c0 a b\nr1 a m 1\nr2 m b 1\n.ends\n.subckt c1 a b\nx1 a b c0 m='0";
    for (int i = 2; i <= 16; ++i)
        ownValues += "+s" + std::to_string(i) + "-1";
    ownValues += "'\nx2 a b c0 m='s2*0+300'\n.ends\n";
    for (int i = 2; i <= 16; ++i)
    {
        const std::string call = " a b c" + std::to_string(i - 1) + " s" + std::to_string(i);
        ownValues += ".subckt c" + std::to_string(i) + " a b\nx1" + call + "=1\nx2" + call + "=2\n.ends\n";
    }
    ownValues += "x1 a b c16\n";
    for (const auto& [what, netlist] :
         {std::pair{"device", deviceCopies}, std::pair{"own values", ownValues}})
    {
        SCOPED_TRACE(what);
        TTempWorkFolder folder;
        gWriteWholeFile("ok.sp", "* ok\nr1 a b 1\n.end\n");
        gWriteWholeFile("d.sp", netlist);
        const TProgramRun result = gRunProgramBounded("d.sp ok.sp", kMostProcessorSeconds, kMostMegabytes);
        EXPECT_EQ(result.status, 2) << result.output;
        const std::size_t at = result.output.find("Error: Flat netlist too large: about ");
        ASSERT_NE(at, std::string::npos) << result.output;
        double elements = 0;
        double need = 0;
        double available = 0;
        char needUnit[3] = {};
        char availableUnit[3] = {};
        ASSERT_EQ(std::sscanf(result.output.c_str() + at,
                              "Error: Flat netlist too large: about %lf elements need at least %lf %2s of "
                              "memory, more than the %lf %2s available",
                              &elements, &need, needUnit, &available, availableUnit),
                  5)
            << result.output;
        auto megabytes = [](double size, const std::string& unit)
        { return unit == "GB" ? size * 1024 : size; };
        EXPECT_GT(megabytes(need, needUnit), megabytes(available, availableUnit));
        EXPECT_LT(megabytes(available, availableUnit), kMostMegabytes);
        // Counted by the walk: the count before it found fewer than a million elements.
        EXPECT_GT(elements, 1e6);
        EXPECT_FALSE(gContains(result.output, "Flattening netlist (second pass)")) << result.output;
    }
}

// A Verilog module of one gate whose inputs are all the same net.
std::string gGateOfManyInputs(int inputs)
{
    std::string text = "module top(a, y);\ninput a;\noutput y;\nand g1(y";
    for (int i = 0; i < inputs; ++i)
        text += ", a";
    return text + ");\nendmodule\n";
}

// A SPICE call of an undefined cell whose nodes are all the same net.
std::string gCallOfManyPins(int pins)
{
    std::string text = "* t\nx1";
    for (int i = 0; i < pins; ++i)
        text += " a";
    return text + " cell\n.end\n";
}

// Inputs that are valid but ask for much work or reach the ends of the number range: each
// ends with its verdict, "Circuits are equal." for a netlist compared with itself, and the
// warnings named, well within the bounds of a run.
TEST(HostileInput, EachEndsWithItsVerdictWithinBounds)
{
    struct TCase
    {
        const char* what;
        std::string text;                                            // the netlist, compared with itself
        const char* name;                                            // its file name
        std::string options;                                         // after the two netlists
        std::vector<std::string> warnings;                           // lines of the output, in part
        std::vector<std::pair<std::string, std::string>> files = {}; // beside it: name, text
    };
    const std::string outOfRange = "because a merged value is out of range";
    // Lines that end in a CR alone (old Macintosh files), or in CR LF and CR mixed: the
    // warning names the line of X1, so every line was read as one.
    const std::string crLines = "* t\rr1 a b 1\rx1 a c sub m=0\r.subckt sub p q\rr1 p q 1\r.ends\r";
    const std::string mixedLines = "* t\r\nr1 a b 1\rx1 a c sub m=0\r\n.subckt sub p q\rr1 p q 1\r\n.ends";
    const std::string lineThreeWarning = "Warning: n.sp(3) Multiplicity 0 of X1 makes no instance";
    const TCase cases[] = {
        {"Ferrox netlist with CR line ends", crLines, "n.sp", "", {lineThreeWarning}},
        {"HSPICE netlist with CR line ends", crLines, "n.sp", "-hhSPICE", {lineThreeWarning}},
        {"PSpice netlist with CR line ends", crLines, "n.sp", "-ppSPICE", {lineThreeWarning}},
        {"CDL netlist with CR line ends", crLines, "n.sp", "-ccSPICE", {lineThreeWarning}},
        {"netlist with CR LF and CR line ends", mixedLines, "n.sp", "", {lineThreeWarning}},
        {"Verilog with CR line ends",
         "// top\rmodule top(y);\routput y;\rand g1(y);\rendmodule\r",
         "n.v",
         "-vvSPICE -1 top -2 top",
         {"Module top, instance g1: the and gate has a single terminal"}},
        // Merged values at the top of the range stay finite (no inf or nan, which made a
        // netlist compared with itself "Circuits are only topologically equal.").
        {"parallel resistors at the top of the range",
         "r1 a b 1e308\nr2 a b 1e308\n",
         "n.sp",
         "-mr ALL -c 12",
         {}},
        {"parallel inductors at the top of the range",
         "l1 a b 1e308\nl2 a b 1e308\n",
         "n.sp",
         "-ml ALL -c 1",
         {}},
        {"series capacitors at the top of the range",
         "c1 a b 1e308\nc2 b c 1e308\n",
         "n.sp",
         "-mc ALL -c 1",
         {}},
        {"parallel capacitors beyond the range",
         "c1 a b 1e308\nc2 a b 1e308\n",
         "n.sp",
         "-mc ALL -c 1",
         {"Unable to merge parallel devices " + outOfRange}},
        {"series resistors beyond the range",
         "r1 a b 1e308\nr2 b c 1e308\n",
         "n.sp",
         "-mr ALL -c 1",
         {"Unable to merge series devices " + outOfRange}},
        {"parallel MOSFET widths beyond the range",
         "m1 d g s b n w=1e308 l=1u\nm2 d g s b n w=1e308 l=1u\n",
         "n.sp",
         "-mm ALL -c 2",
         {"Unable to merge parallel devices " + outOfRange}},
        // Names over 530,000 bytes are read whole, without "Requested Spc_MemAlloc too large".
        {"name of a megabyte", "r1 a " + std::string(1 << 20, 'b') + " 1\n", "n.sp", "", {}},
        {"gate of a single terminal",
         "module top(y);\noutput y;\nand g1(y);\nendmodule\n",
         "n.v",
         "-vvSPICE -1 top -2 top",
         {"Module top, instance g1: the and gate has a single terminal"}},
        // Pins of one device on one net cost time in proportion to their number.
        {"gate of 100,000 inputs on one net", gGateOfManyInputs(100000), "n.v", "-vvSPICE -1 top -2 top", {}},
        {"call of 40,000 pins on one net", gCallOfManyPins(40000), "n.sp", "", {}},
        // Devices whose values are equal within the tolerance only through others (1050 equals
        // 1000 and 1100, which differ) are paired by equal values, not in the order met, so a
        // netlist compared with itself is equal.
        {"parallel resistors equal through each other",
         "r1 a b 1000\nr2 a b 1050\nr3 a b 1100\n",
         "n.sp",
         "-c 1",
         {}},
        {"parallel MOSFET widths equal through each other",
         "m1 d g s b n w=1u l=1u\nm2 d g s b n w=1.0001u l=1u\nm3 d g s b n w=1.0002u l=1u\n",
         "n.sp",
         "-c 2",
         {}},
        // Parallel devices of as many sizes split in near-linear time, each value not compared
        // with every part found so far.
        {"20,000 parallel resistors of values 5 % apart",
         []
         {
             std::string text;
             for (int i = 0; i < 20000; ++i)
                 text += "r" + std::to_string(i) + " a b " + std::to_string(1000 + 50 * i) + "\n";
             return text;
         }(),
         "n.sp",
         "-c 1",
         {}},
        {"50,000 parallel MOSFETs of as many sizes",
         []
         {
             std::string text;
             for (int i = 0; i < 50000; ++i)
                 text += "m" + std::to_string(i) + " d g s b n w=" + std::to_string(1 + i % 100) +
                         "u l=" + std::to_string(1 + i / 100) + "u\n";
             return text;
         }(),
         "n.sp",
         "-c 2",
         {}},
        // Parallel devices that may not merge are grouped before they are tried, each group
        // reported once: 8,192 MOSFETs of as many lengths from 1 KB, tried pair by pair, would
        // write 33 million warnings for minutes.
        {"8,192 parallel MOSFETs of as many lengths",
         []
         {
             std::string text =
                 ".model n nmos\n.subckt c0 d g s b k0=1\nm1 d g s b n w=1u l='k0*k0*1e-15'\n.ends\n";
             for (int i = 1; i <= 13; ++i)
             {
                 const std::string k = "k" + std::to_string(i);
                 const std::string below = std::to_string(i - 1);
                 text += ".subckt c" + std::to_string(i) + " d g s b " + k + "=1\nx1 d g s b c" + below +
                         " k" + below + "='2*" + k + "'\nx2 d g s b c" + below + " k" + below + "='2*" + k +
                         "+1'\n.ends\n";
             }
             return text + "x1 d g s b c13 k13=1\n";
         }(),
         "n.sp",
         "-mm ALL -c 2",
         {"Unable to merge parallel MOSFETS due to gate length mismatch", "0 errors, 16382 warnings"}},
        // The count before the walk sizes a cell once for each value its multiplicities see:
        // the one that makes no copy is 10^10 elements, the other 384.
        {"cell counted with the values of each call",
         gSevenLevels("n", "* values of the calls", "xa a b c7 n=10 m=0\nxb a b c7 n=1"),
         "n.sp",
         "",
         {"Multiplicity 0 of Xa makes no instance"}},
        // Each name of a value is evaluated once, not at every reference: a chain of 30
        // parameters, each naming the one before twice, reads at once.
        {"resistor value of doubled parameters",
         ".param p0=1\n" + gDoublingParams("p", 30) + "r1 a b p30\n",
         "n.sp",
         "-c 1",
         {}},
        {"multiplicity of doubled parameters",
         ".param p0=1\n" + gDoublingParams("p", 30) +
             ".subckt c a b\nr1 a b 1\n.ends\nx1 a b c m='p30/p30'\n",
         "n.sp",
         "",
         {}},
        {"doubled parameters of a subcircuit",
         ".subckt c a b q0=2\n" + gDoublingParams("q", 30) + "r1 a b q30\n.ends\nx1 a b c q0=3\n",
         "n.sp",
         "-c 1",
         {}},
        {"doubled call parameters down a hierarchy under global PARHIER",
         []
         {
             std::string text = ".option parhier=global\n.subckt c0 a b\nr1 a b w0\n.ends\n";
             for (int i = 1; i <= 30; ++i)
                 text += ".subckt c" + std::to_string(i) + " a b\nx1 a b c" + std::to_string(i - 1) + " w" +
                         std::to_string(i - 1) + "='w" + std::to_string(i) + "+w" + std::to_string(i) +
                         "'\n.ends\n";
             return text + "x1 a b c30 w30=1\n";
         }(),
         "n.sp",
         "-c 1",
         {}},
        // A local net whose made name a netlist writes, with 20,000 suffixed forms of it, met
        // by 20,000 instances: each must not try every suffix again.
        {"20,000 names written in the suffixed forms of a local net",
         []
         {
             std::string text = ".subckt leaf a\nr1 a 0 1\n.ends\n.subckt mid b\n";
             for (int i = 1; i <= 20000; ++i)
                 text += "x" + std::to_string(i) + " n leaf\n";
             text += ".ends\nxm p mid\nr1 n(Xm/) p 1\n";
             for (int i = 1; i < 20000; ++i)
                 text += "r" + std::to_string(i + 1) + " n(Xm/)#" + std::to_string(i) + " p 1\n";
             return text;
         }(),
         "n.sp",
         "",
         {"Net n of instance Xm is named n(Xm/)#20000: n(Xm/) is the name of another net"}},
        // Each library section is found without reading the library from its start.
        {"library of 8,000 sections",
         []
         {
             std::string text;
             for (int i = 0; i < 8000; ++i)
                 text += ".lib lib.sp s" + std::to_string(i) + "\n";
             return text;
         }(),
         "n.sp",
         "",
         {},
         {{"lib.sp",
           []
           {
               std::string text = "* lib\n";
               for (int i = 0; i < 8000; ++i)
               {
                   const std::string n = std::to_string(i);
                   text += ".lib s" + n + "\n.model n" + n + " nmos level=1\nr" + n + " a b 1\n.endl s" + n +
                           "\n";
               }
               return text;
           }()}}},
        // Each .GLOBAL name is found through an index, not sought in a list.
        {"50,000 global names",
         []
         {
             std::string text;
             for (int i = 0; i < 50000; ++i)
                 text += ".global g" + std::to_string(i) + "\n";
             for (int i = 0; i < 50000; ++i)
                 text += "r" + std::to_string(i) + " g" + std::to_string(i) + " x 1\n";
             return text;
         }(),
         "n.sp",
         "",
         {}},
        // Each include is tried only in the SEARCH folders that hold it.
        {"3,000 includes through 3,000 search folders",
         []
         {
             std::string text = ".option search='";
             for (int i = 0; i < 3000; ++i)
                 text += "nope" + std::to_string(i) + ";";
             text += "sub'\n";
             for (int i = 0; i < 3000; ++i)
                 text += ".include x.sp\n";
             return text + "r1 a b 1\n";
         }(),
         "n.sp",
         "",
         {},
         {{"sub/x.sp", "* x\n"}}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TTempWorkFolder folder;
        gWriteWholeFile(c.name, c.text);
        for (const auto& [name, text] : c.files)
        {
            if (const std::filesystem::path folder = std::filesystem::path(name).parent_path();
                !folder.empty())
                std::filesystem::create_directories(folder);
            gWriteWholeFile(name, text);
        }
        const std::string arguments = std::string(c.name) + " " + c.name + " " + c.options;
        const TProgramRun result = gRunProgramBounded(arguments, kMostProcessorSeconds, kMostMegabytes);
        EXPECT_EQ(result.status, 0) << result.output.substr(0, 4000);
        EXPECT_TRUE(gContains(result.output, "\nCircuits are equal.\n")) << result.output.substr(0, 4000);
        for (const std::string& warning : c.warnings)
            EXPECT_TRUE(gContains(result.output, warning)) << result.output.substr(0, 4000);
    }
}

// Names a netlist writes that are spelled like the names the readers and the flattener make
// join no nets or instances: a top-level net "n(X1/)" stays apart from X1's local net n, an
// instance "X1<0>" from copy 0 of "X1 ... M=2", a Verilog net "\a<0> " from bit 0 of the
// vector a. Each netlist is compared with two written by hand without such names: one
// connected as the netlist is (equal), and one in which the made name joins the written one
// (not equal).
TEST(HostileInput, NamesSpelledLikeMadeOnesJoinNothing)
{
    struct TCase
    {
        const char* what;
        std::string options;   // after the two netlists
        std::string extension; // of the three files
        std::string netlist;
        std::string same;   // connected as the netlist is
        std::string joined; // connected as the made name would join it
    };
    const std::string resistorCell = ".subckt c a b\nr1 a n 1\nr2 n b 2\n.ends\n";
    const std::string capacitorCell = ".subckt d a b\nc1 a n 1p\nc2 n b 1p\n.ends\n";
    // X1's local net n between p and q, and a net of its own between p and q.
    const std::string netApart = "r1 p n1 1\nr2 n1 q 2\nr3 z q 5\nr4 z p 7\n";
    const std::string netJoined = "r1 p n1 1\nr2 n1 q 2\nr3 n1 q 5\nr4 n1 p 7\n";
    const std::string spelledNet = resistorCell + "x1 p q c\nr3 n(X1/) q 5\nr4 n(X1/) p 7\n";
    // Two copies of the resistor cell and one capacitor cell, each between p and q.
    const std::string copiesApart = "r1 p n1 1\nr2 n1 q 2\nr3 p n2 1\nr4 n2 q 2\nc1 p n3 1p\nc2 n3 q 1p\n";
    const std::string copiesJoined = "r1 p n1 1\nr2 n1 q 2\nr3 p n2 1\nr4 n2 q 2\nc1 p n1 1p\nc2 n1 q 1p\n";
    // The resistor cell and the capacitor cell, each between p and q.
    const std::string cellsApart = "r1 p n1 1\nr2 n1 q 2\nc1 p n2 1p\nc2 n2 q 1p\n";
    const std::string cellsJoined = "r1 p n1 1\nr2 n1 q 2\nc1 p n1 1p\nc2 n1 q 1p\n";
    const std::string verilog = "-vvSPICE -1 top -2 top";
    const TCase cases[] = {
        {"net spelled like a local net", "", ".sp", spelledNet, netApart, netJoined},
        {"net spelled like a local net, HSPICE", "-hhSPICE", ".sp", spelledNet, netApart, netJoined},
        {"net spelled like a local net, PSpice", "-ppSPICE", ".sp", spelledNet, netApart, netJoined},
        {"net spelled like a local net, CDL", "-ccSPICE", ".cdl", spelledNet, netApart, netJoined},
        {"net spelled like a local net two levels down, before the instance", "-hhSPICE", ".sp",
         "r3 n(X2/X1/) q 5\nr4 n(X2/X1/) p 7\n" + resistorCell + ".subckt e a b\nx1 a b c\n.ends\nx2 p q e\n",
         netApart, netJoined},
        {"global net spelled like a local net", "-ccSPICE", ".cdl",
         ".global n(X1/)\n" + resistorCell +
             ".subckt g a\nr3 a n(X1/) 5\nr4 n(X1/) a 7\n.ends\nx1 p q c\nx5 q g\n",
         "r1 p n1 1\nr2 n1 q 2\nr3 q z 5\nr4 z q 7\n", "r1 p n1 1\nr2 n1 q 2\nr3 q n1 5\nr4 n1 q 7\n"},
        {"instance spelled like a copy, after the call", "", ".sp",
         resistorCell + capacitorCell + "x1 p q c m=2\nX1<0> p q d\n", copiesApart, copiesJoined},
        {"instance spelled like a copy, before the call, inside an instance", "-ppSPICE", ".sp",
         resistorCell + capacitorCell + ".subckt e a b\nx1<1> a b d\nx1 a b c m=2\n.ends\nx5 p q e\n",
         copiesApart, copiesJoined},
        {"device call spelled like a copy", "", ".sp", "x1 a b pad m=2\nx1<0> a c pad\nr1 b c 1\n",
         "x1 a b pad\nx2 a b pad\nx3 a c pad\nr1 b c 1\n", "x1 a b pad\nx2 a b pad\nx3 a b pad\nr1 b c 1\n"},
        {"instance spelled like a path two levels down", "", ".sp",
         resistorCell + capacitorCell + ".subckt e a b\nx1 a b c\n.ends\nx2 p q e\nx2/X1 p q d\n", cellsApart,
         cellsJoined},
        {"instance and net names holding parentheses", "", ".sp",
         resistorCell + ".subckt d a b\nc1 a n(Xp 1p\nc2 n(Xp b 1p\n.ends\nxq p q d\nxp(Xq p q c\n",
         cellsApart, cellsJoined},
        {"Verilog net spelled like a bit", verilog, ".v",
         "module top(a, y, z); input [1:0] a; output y, z; wire \\a<0> ;\n"
         "cell u1(.i(a[0]), .o(y)); cell u2(.i(\\a<0> ), .o(z)); cell u3(.i(\\a<0> ), .o(y));\nendmodule\n",
         "module top(a, y, z); input [1:0] a; output y, z; wire w;\n"
         "cell u1(.i(a[0]), .o(y)); cell u2(.i(w), .o(z)); cell u3(.i(w), .o(y));\nendmodule\n",
         "module top(a, y, z); input [1:0] a; output y, z;\n"
         "cell u1(.i(a[0]), .o(y)); cell u2(.i(a[0]), .o(z)); cell u3(.i(a[0]), .o(y));\nendmodule\n"},
        {"Verilog nets spelled like a constant and an open pin", verilog, ".v",
         "module top(y, z); output y, z; wire \\1'b1 ;\n"
         "cell u1(.i(1'b1), .o(y)); cell u2(.i(\\1'b1 ), .o(z)); cell u3(.i(\\1'b1 ), .o(y));\n"
         "cell u4(.i(NoConn1), .o()); cell u5(.i(NoConn1), .o(z));\nendmodule\n",
         "module top(y, z); output y, z; wire w, x;\n"
         "cell u1(.i(1'b1), .o(y)); cell u2(.i(w), .o(z)); cell u3(.i(w), .o(y));\n"
         "cell u4(.i(x), .o()); cell u5(.i(x), .o(z));\nendmodule\n",
         "module top(y, z); output y, z; wire x;\n"
         "cell u1(.i(1'b1), .o(y)); cell u2(.i(1'b1), .o(z)); cell u3(.i(1'b1), .o(y));\n"
         "cell u4(.i(x), .o(x)); cell u5(.i(x), .o(z));\nendmodule\n"},
        {"Verilog net spelled like a bit of a port, in a module below the top", verilog, ".v",
         "module sub(a, y); input [1:0] a; output y; wire \\a<1> ;\n"
         "cell u1(.i(a[1]), .o(y)); cell u2(.i(\\a<1> ), .o(y)); cell u3(.i(\\a<1> ), .o(a[0]));\nendmodule\n"
         "module top(p, q, y); input p, q; output y; sub s1(.a({p, q}), .y(y)); endmodule\n",
         "module sub(a, y); input [1:0] a; output y; wire w;\n"
         "cell u1(.i(a[1]), .o(y)); cell u2(.i(w), .o(y)); cell u3(.i(w), .o(a[0]));\nendmodule\n"
         "module top(p, q, y); input p, q; output y; sub s1(.a({p, q}), .y(y)); endmodule\n",
         "module sub(a, y); input [1:0] a; output y;\n"
         "cell u1(.i(a[1]), .o(y)); cell u2(.i(a[1]), .o(y)); cell u3(.i(a[1]), .o(a[0]));\nendmodule\n"
         "module top(p, q, y); input p, q; output y; sub s1(.a({p, q}), .y(y)); endmodule\n"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TTempWorkFolder folder;
        const bool isSpice = c.extension != ".v";
        gWriteWholeFile("n" + c.extension, isSpice ? "* netlist\n" + c.netlist + ".end\n" : c.netlist);
        gWriteWholeFile("same" + c.extension, isSpice ? "* same\n" + c.same + ".end\n" : c.same);
        gWriteWholeFile("joined" + c.extension, isSpice ? "* joined\n" + c.joined + ".end\n" : c.joined);
        for (const char* other : {"same", "joined"})
        {
            const TProgramRun result =
                gRunProgramBounded("n" + c.extension + " " + other + c.extension + " " + c.options,
                                   kMostProcessorSeconds, kMostMegabytes);
            EXPECT_EQ(result.status, 0) << other << "\n" << result.output;
            EXPECT_EQ(gContains(result.output, "\nCircuits are equal.\n"), std::string(other) == "same")
                << other << "\n"
                << result.output;
        }
    }
}

// A run whose standard output goes away (its reader gone, a full device, a closed
// descriptor) goes on to its end: it is not ended by SIGPIPE at its next line, its run log is
// whole and holds its verdict once (a closed standard output must not become the run log's
// descriptor), every output is written, and it fails with one line on standard error, unless
// -Q kept the run log off standard output.
TEST(HostileInput, ConsoleThatGoesAwayLosesNoFile)
{
    struct TCase
    {
        const char* what;
        TLostConsole console;
    };
    const TCase cases[] = {
        {"pipe without a reader", TLostConsole::kPipeWithoutReader},
        {"full device", TLostConsole::kFullDevice},
        {"closed", TLostConsole::kClosed},
    };
    const std::string lost = "zmc64: the run log could not be written to standard output: ";
    for (const TCase& c : cases)
    {
        for (const char* quiet : {"", " -Q"})
        {
            SCOPED_TRACE(std::string(c.what) + quiet);
            TTempWorkFolder folder;
            gWriteWholeFile("n.sp", "* n\nr1 a b 1\nr2 b c 2\n.end\n");
            const TProgramRun result = gRunProgramToLostConsole(
                std::string("n.sp n.sp -o run.out -l run.lst -t flat.t -h flat.h") + quiet, c.console);
            if (*quiet == '\0')
            {
                EXPECT_EQ(result.status, 2);
                EXPECT_EQ(result.output.rfind(lost, 0), 0u) << result.output;
                EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
            }
            else
            {
                EXPECT_EQ(result.status, 0);
                EXPECT_EQ(result.output, "");
            }
            const std::string log = gReadWholeFile("run.out");
            EXPECT_EQ(log.rfind("File written by ZMC ", 0), 0u) << log;
            EXPECT_EQ(log.find("Circuits are equal."), log.rfind("Circuits are equal.")) << log;
            EXPECT_TRUE(gContains(log, "\nCircuits are equal.\nRun time: ")) << log;
            EXPECT_TRUE(gContains(gReadWholeFile("run.lst"), "R2")) << gReadWholeFile("run.lst");
            EXPECT_TRUE(gContains(gReadWholeFile("flat.t"), "R2 b c")) << gReadWholeFile("flat.t");
            EXPECT_TRUE(gContains(gReadWholeFile("flat.h"), "R2 b c")) << gReadWholeFile("flat.h");
        }
    }
}

// With -Q standard output takes one output in place of the run log, a pipe or a file alike;
// two outputs into one pipe would mix and are refused.
TEST(HostileInput, QuietRunWritesOneOutputIntoStandardOutput)
{
    TTempWorkFolder folder;
    gWriteWholeFile("n.sp", "* n\nr1 a b 1\nr2 b c 2\n.end\n");
    TProgramRun result = gRunProgram("n.sp n.sp -Q -l /dev/stdout");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(gContains(result.output, "R2")) << result.output;
    EXPECT_FALSE(gContains(result.output, "Circuits are")) << result.output;

    result = gRunProgram("n.sp n.sp -Q -o /dev/fd/1 >log.txt; status=$?; cat log.txt; exit $status");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.rfind("File written by ZMC ", 0), 0u) << result.output;
    EXPECT_TRUE(gContains(result.output, "\nCircuits are equal.\n")) << result.output;

    // The refusal goes to standard error alone, -Q keeping the run log off standard output.
    result = gRunProgram("n.sp n.sp -Q -o /dev/stdout -l /dev/stdout");
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_EQ(result.output,
              "zmc64: Error: Output file /dev/stdout (-l) is the same file as /dev/stdout (-o); "
              "refusing to overwrite it\n");
}

} // namespace
