// Tests of the flat netlist writer: model words, the name edits, element lines of one side
// with whole parameter lists, and the closing of the output.
#include "run/FlatNetlistWriter.h"
#include "context/Output.h"
#include "context/OutputServices.h"
#include "context/RunState.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "strings/Translate.h"
#include "support/ModelBuilders.h"
#include "support/RecordingOutput.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace
{

TEST(FlatNetlistWriter, ModelWordsFromDefinitionNames)
{
    // An underscore after the leading letter goes with it, so "M_nch" gives "nch", while "Xinv"
    // loses just its X. "M_" stays whole, as nothing would be left after the cut, and "Z_x" and
    // "3xSERIES_M_n" also pass unchanged. An empty word means the element line carries no model.
    const std::pair<const char*, const char*> cases[] = {
        {"R", ""},
        {"C", ""},
        {"L", ""},
        {"T", "T"},
        {"X", ""},
        {"M_nch", "nch"},
        {"Q_npn", "npn"},
        {"Z_x", "Z_x"},
        {"M_", "M_"},
        {"Xinv", "inv"},
        {"R_SHORTED_VSOURCE", "SHORTED_VSOURCE"},
        {"3xSERIES_M_n", "3xSERIES_M_n"},
    };
    for (const auto& [name, word] : cases)
        EXPECT_EQ(gFlatModelWord(name), word) << name;
}

TEST(FlatNetlistWriter, NamesBecomeOneToken)
{
    // An opening bracket turns into "@" and a closing one disappears, so "n(1)(X1/)" becomes
    // "n@1@X1". The flag decides about slashes at the end: with true "a//" loses both, with false
    // "a/" keeps its one. Slashes inside a path stay either way.
    EXPECT_EQ(gFlatTokenName("5(X1/X2/)", true), "5@X1/X2");
    EXPECT_EQ(gFlatTokenName("n(1)(X1/)", true), "n@1@X1");
    EXPECT_EQ(gFlatTokenName("M1(X1/X2)", false), "M1@X1/X2");
    EXPECT_EQ(gFlatTokenName("a//", true), "a");
    EXPECT_EQ(gFlatTokenName("a/", false), "a/");
}

std::string gReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The element lines of a written file: from the first line after the configuration comments
// to ".END".
std::vector<std::string> gBodyLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Lines are chosen by their first character alone, so a comment or blank line is dropped
    // wherever it stands. Trailing spaces survive, which is why the expected element lines end in
    // one.
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line[0] != '*')
            lines.push_back(line);
    }
    return lines;
}

// Points the global run file table at a real temporary file for each test and puts the whole table
// back afterwards.
class FlatNetlistWriterFile : public testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = gRunFiles;
        // The process id keeps test processes running at the same time from sharing a file.
        m_path = std::filesystem::temp_directory_path() /
                 ("zmc-flat-writer-" + std::to_string(::getpid()) + ".sp");
        gRunFiles[kRunFileLayout].path = "lay.sp";
        gRunFiles[kRunFileSchematic].path = "sch.sp";
        gRunFiles[kRunFileFlatLayout].path = "flat.sp";
        // The output goes to the temporary file; "flat.sp" in the slot's path is only the name
        // that the log line shows.
        gRunFiles[kRunFileFlatLayout].file = std::fopen(m_path.c_str(), "w+");
    }
    void TearDown() override
    {
        // A successful write has already closed the file and cleared the handle, so closing is
        // left for a test that ends with it still open. This must come before the table is
        // restored, which would lose the handle.
        if (gRunFiles[kRunFileFlatLayout].file != nullptr)
            std::fclose(gRunFiles[kRunFileFlatLayout].file);
        gRunFiles = m_saved;
        std::filesystem::remove(m_path);
    }

    std::array<RunFileRec, kRunFileCount> m_saved;
    std::filesystem::path m_path;
};

TEST_F(FlatNetlistWriterFile, WritesTheSidesElementsWithWholeParameterLists)
{
    TRecordingOutputScope output;
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d R POS NEG ;");
    circuit.Define("|| d M_nch D G S B ;");
    circuit.Define("|| d Xinv A Y ;");
    circuit.Device(kSideLayout, "R", "R1", {"a", "b"});
    circuit.Device(kSideLayout, "M_nch", "M1(X1/X2)", {"d(X1/X2/)", "g", "s", "b"});
    circuit.Device(kSideLayout, "Xinv", "X3", {"a", "y"});
    // Belongs to the other side and must not turn up in the output.
    circuit.Device(kSideSchematic, "R", "Rother", {"p", "q"});
    circuit.Build();
    ElementRec* mosfet = circuit.Element(kSideLayout, "M1(X1/X2)");
    gSetElementParam(kParamGeometric, mosfet, "L", 1.5e-7);
    std::string longTail;
    // Sixty parameters add 2150 characters to one element line, so a writer that cut or wrapped
    // long lines would fail the comparison.
    for (int i = 0; i < 60; ++i)
    {
        const std::string name = "PARAMETER_WITH_A_LONG_NAME_" + std::to_string(i);
        gSetElementParam(kParamValue, mosfet, name.c_str(), 1.0);
        longTail += name + "=1.000 ";
    }

    gWriteFlatNetlist(gRunFiles[kRunFileLayout], gRunFiles[kRunFileFlatLayout]);
    EXPECT_EQ(gRunFiles[kRunFileFlatLayout].file, nullptr); // closed and forgotten
    const std::string text = gReadAll(m_path);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(text.rfind("* SPICE netlist (from lay.sp) written by ZMC 2019.2\n", 0), 0u);
    EXPECT_EQ(gBodyLines(text),
              (std::vector<std::string>{"R1 a b ", "M1@X1/X2 d@X1/X2 g s b nch L=150.0n " + longTail,
                                        "X3 a y inv ", ".END"}));
    EXPECT_EQ(gRecordedLines(output, kMaskRunLog),
              (std::vector<std::string>{"", "Writing lay.sp to flat spice file: flat.sp"}));
}

// The flat netlist is compared again: a value that the settings' four digits would round
// gets the digits it needs, and one they print exactly keeps its usual form.
TEST_F(FlatNetlistWriterFile, ValuesReadBackAsTheyWereCompared)
{
    TRecordingOutputScope output;
    TModelScope model;
    TCircuitBuilder circuit;
    circuit.Define("|| d M_nch D G S B ;");
    circuit.Device(kSideLayout, "M_nch", "M1", {"d", "g", "s", "b"});
    circuit.Build();
    ElementRec* mosfet = circuit.Element(kSideLayout, "M1");
    gSetElementParam(kParamGeometric, mosfet, "L", 2.5e-7);
    // Four digits would give 10.65m and lose the final 3, whereas 250.0n above is already exact.
    gSetElementParam(kParamGeometric, mosfet, "W", 10.653e-3);
    gSetElementParam(kParamValue, mosfet, "NRD", 1.0 / 3.0);

    gWriteFlatNetlist(gRunFiles[kRunFileLayout], gRunFiles[kRunFileFlatLayout]);
    EXPECT_EQ(gBodyLines(gReadAll(m_path)),
              (std::vector<std::string>{"M1 d g s b nch L=250.0n W=10.653m NRD=333.33333333333m ", ".END"}));
}

TEST_F(FlatNetlistWriterFile, WithoutElementClassesTheDatabaseIsCorrupted)
{
    TRecordingOutputScope output;
    TModelScope model;
    // The missing class list is the condition under test, so no circuit is built here.
    ASSERT_EQ(gElementClasses, nullptr);
    EXPECT_THROW(gWriteFlatNetlist(gRunFiles[kRunFileLayout], gRunFiles[kRunFileFlatLayout]), TInternalError);
    EXPECT_EQ(output.Texts(TDelivery::kError),
              std::vector<std::string>{"Internal Error: Corrupted Database\n" +
                                       gTranslateU(kTextProgramFault).GetRaw()});
}

} // namespace
