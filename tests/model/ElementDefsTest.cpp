// Element definitions: the statement forms and their groups, the terminal codes drawn after
// seed 4660, repeated and case-different names, the definitions file with its comments, line
// counting and errors, names of any length, the cursor, and the terminal-names list.
#include "model/ElementDefs.h"

#include "context/Output.h"

#include "model/FlatModel.h"
#include "support/ModelBuilders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// The first codes (rand() << 16) | rand() after srand(4660).
constexpr std::int32_t kSeedCodes[] = {999843005, 313857287, 269771990, 1896044688,
                                       995970440, 310513550, 959384560, 1324225952};

ElementDefRec* gDefine(const char* statement)
{
    return gParseElementDefinition(CStringU(statement), false);
}

std::vector<std::int32_t> gCodes(const ElementDefRec* def)
{
    std::vector<std::int32_t> codes;
    for (const TerminalDefRec* t = def->firstTerminal; t != nullptr; t = t->next)
        codes.push_back(t->code);
    return codes;
}

std::vector<std::string> gTerminalNames(const ElementDefRec* def)
{
    std::vector<std::string> names;
    for (const TerminalDefRec* t = def->firstTerminal; t != nullptr; t = t->next)
        names.push_back(t->name);
    return names;
}

// Which terminals share a code, as a pattern of letters: "ABAC" means terminals 0 and 2
// share one code and 1 and 3 have their own.
std::string gSharing(const ElementDefRec* def)
{
    const std::vector<std::int32_t> codes = gCodes(def);
    std::vector<std::int32_t> seen;
    std::string pattern;
    for (std::int32_t code : codes)
    {
        auto found = std::find(seen.begin(), seen.end(), code);
        if (found == seen.end())
        {
            seen.push_back(code);
            found = seen.end() - 1;
        }
        pattern += static_cast<char>('A' + (found - seen.begin()));
    }
    return pattern;
}

// The definitions file of a run: written to a temporary file and opened in the -e slot;
// the slot is restored at the end.
class TDefinitionsFile
{
public:
    explicit TDefinitionsFile(const std::string& text)
        : m_path(std::filesystem::temp_directory_path() /
                 ("zmc_defs_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".elm")),
          m_saved(gRunFiles[kRunFileElementDefs])
    {
        std::FILE* out = std::fopen(m_path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        RunFileRec& slot = gRunFiles[kRunFileElementDefs];
        slot.file = std::fopen(m_path.c_str(), "rb");
        slot.path = m_path.string();
    }
    ~TDefinitionsFile()
    {
        RunFileRec& slot = gRunFiles[kRunFileElementDefs];
        if (slot.file != nullptr)
            std::fclose(slot.file);
        slot = m_saved;
        std::filesystem::remove(m_path);
    }
    TDefinitionsFile(const TDefinitionsFile&) = delete;
    TDefinitionsFile& operator=(const TDefinitionsFile&) = delete;

    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
    RunFileRec m_saved;
};

} // namespace

TEST(ElementDefsTest, CodesAreDrawnInStatementOrderAfterTheRunSeed)
{
    TModelScope model; // seeds 4660
    ElementDefRec* mos = gDefine("|| d M_NMOS D G S BULK (D=S) ;");
    ASSERT_NE(mos, nullptr);
    EXPECT_EQ(gTerminalNames(mos), (std::vector<std::string>{"D", "G", "S", "BULK"}));
    EXPECT_EQ(mos->terminalCount, 4);
    EXPECT_EQ(gCodes(mos),
              (std::vector<std::int32_t>{kSeedCodes[4], kSeedCodes[1], kSeedCodes[4], kSeedCodes[3]}));
    EXPECT_EQ(gGetTerminalCode(mos, 3), kSeedCodes[3]);
    EXPECT_EQ(gGetTerminalCode(mos, 4), -1);
    EXPECT_EQ(gGetTerminalCode(mos, -1), -1);
    // A group naming no terminal still takes its draws.
    ElementDefRec* odd = gDefine("|| d ODD A (Z=Y) ;");
    EXPECT_EQ(gCodes(odd), (std::vector<std::int32_t>{kSeedCodes[5]}));
    EXPECT_EQ(gCodes(gDefine("|| d NEXT A ;")), (std::vector<std::int32_t>{kSeedCodes[7]}));
}

TEST(ElementDefsTest, GroupsMakeTerminalsInterchangeable)
{
    const struct
    {
        const char* statement;
        const char* sharing;
    } cases[] = {
        {"|| d res A B ;", "AB"},
        {"|| d res A B (A=B) ;", "AA"},
        {"|| d res A B (A = B) ;", "AB"}, // blanks split it into the groups A, = and B
        {"|| d res A B C D (A=B,C=D) ;", "AABB"},
        {"|| d res A B C D (A=B) (C=D) ;", "AABB"},
        {"|| d res A B C D (A=B=C) ;", "AAAB"},
        {"|| d res A B (A=B) C ;", "AA"}, // after a group, C is a group too
        {"|| d res G G G DS DS BULK BULK (G==,DS==,BULK==) ;", "AAABBCC"},
        {"|| d res a B (A=b) ;", "AA"}, // names compared without case
        {"|| D res A B ;", "AB"},
        {"  ||  d\tres\nA,B;", "AB"},
    };
    for (const auto& c : cases)
    {
        TModelScope model;
        const ElementDefRec* def = gDefine(c.statement);
        ASSERT_NE(def, nullptr) << c.statement;
        EXPECT_EQ(gSharing(def), c.sharing) << c.statement;
    }
}

TEST(ElementDefsTest, OnlyDStatementsDefine)
{
    TModelScope model;
    TRecordingOutputScope output;
    EXPECT_EQ(gDefine("||d res A B ;"), nullptr); // its second token is "res"
    EXPECT_EQ(gDefine("|| x res A B ;"), nullptr);
    EXPECT_FALSE(gHaveElementDefinitions());
    EXPECT_TRUE(output.deliveries.empty());
}

TEST(ElementDefsTest, ARepeatedNameKeepsTheFirstDefinition)
{
    TModelScope model;
    TRecordingOutputScope output;
    ElementDefRec* first = gDefine("|| d nmos D G S ;");
    EXPECT_EQ(gDefine("|| d NMOS A B ;"), first);
    EXPECT_EQ(first->terminalCount, 3);
    EXPECT_EQ(output.Texts(TDelivery::kWarning),
              (std::vector<std::string>{"Multiple definitions for element 'NMOS'. First definition used."}));
    EXPECT_EQ(gFindElementDefinition(CStringU("Nmos")), first);
    EXPECT_EQ(gElementDefinitions.size(), 1u);
}

TEST(ElementDefsTest, LongDefinitionNamesAreNotCutIntoOneDevice)
{
    TModelScope model;
    const std::string stem(40000, 'x');
    const std::string statementA = "|| d " + stem + "A P1 ;";
    const std::string statementB = "|| d " + stem + "B P1 ;";
    ElementDefRec* a = gDefine(statementA.c_str());
    ElementDefRec* b = gDefine(statementB.c_str());
    ASSERT_NE(a, b);
    EXPECT_EQ(std::string(a->name->text), stem + "A");
    EXPECT_EQ(gFindElementDefinition(CStringU((stem + "B").c_str())), b);
    EXPECT_EQ(gElementDefinitions.size(), 2u);
}

TEST(ElementDefsTest, TheDefinitionsFileDefinesCustomDevices)
{
    TModelScope model;
    TRecordingOutputScope output;
    TDefinitionsFile file("# custom devices; read first\n"
                          "|| d XINV IN OUT VDD VSS ;\n"
                          "not a definition ;\n"
                          "|| d nch D G S\n"
                          "   B (D=S) ;# continued over two lines\n"
                          "\t\n");
    gReadElementDefinitions(gRunFiles[kRunFileElementDefs]);
    EXPECT_EQ(gRunFiles[kRunFileElementDefs].file, nullptr);
    EXPECT_EQ(gRecordedLines(output, kMaskRunLog),
              (std::vector<std::string>{"Reading element definitions from file " + file.Path()}));
    EXPECT_TRUE(gHaveCustomDefinitions());
    EXPECT_TRUE(gIsCustomDefinition(CStringU("xinv")));
    EXPECT_TRUE(gIsCustomDefinition(CStringU("NCH")));
    EXPECT_EQ(gCustomElementDefinitions.size(), 2u);
    EXPECT_EQ(gSharing(gFindElementDefinition(CStringU("nch"))), "ABAC");
    // A built-in definition made later is not custom.
    gDefine("|| d R A B ;");
    EXPECT_FALSE(gIsCustomDefinition(CStringU("R")));
    // A second load finds the file closed and reads nothing.
    gReadElementDefinitions(gRunFiles[kRunFileElementDefs]);
    EXPECT_EQ(output.deliveries.size(), 1u);
}

TEST(ElementDefsTest, StatementsEndOnlyAtTheirSemicolon)
{
    const struct
    {
        const char* text;
        int errorLine;    // 0: no error
        std::size_t defs; // definitions made
    } cases[] = {
        {"|| d A P ;", 0, 1},
        {"|| d A P ;\n\n\t\n", 0, 1},                      // line feeds and tabs after the last ';'
        {"|| d A P ;  ", 1, 1},                            // blanks are text
        {"|| d A P ;\n|| d B Q", 2, 1},                    // cut off by the end of the file
        {"|| d A P # a comment; not the end\n Q ;", 0, 1}, // ';' in a comment ends nothing
        {"# one\n# two\n|| d A P", 3, 0},                  // comments count their lines
        {"# one\r# two\r|| d A P", 3, 0},                  // a CR alone ends a line
        {"# one\r\n# two\r\n|| d A P", 3, 0},              // CR LF is one line end
        {"# one\r|| d A P ;\r", 0, 1},                     // the statement after a comment
        {"|| d A P ;\n# comment without line feed", 0, 1},
        // "//" and a '*' that starts a line or a statement begin comments too; none of them
        // takes the next statement with it.
        {"// one\n|| d A P ;\n  * two\n|| d B Q ;", 0, 2},
        {"|| d A P ; // a\n|| d B Q ; * b\n|| d C R ; # c", 0, 3},
        {"|| d A P*Q ;\n|| d B Q/R ;", 0, 2}, // inside a statement '*' and '/' are text
        {"// one\n* two\n|| d A P", 3, 0},    // and count their lines
        {"\xEF\xBB\xBF|| d A P ;", 0, 1},     // a byte-order mark is no text
        {"", 0, 0},
    };
    for (const auto& c : cases)
    {
        TModelScope model;
        TRecordingOutputScope output;
        TDefinitionsFile file(c.text);
        bool stopped = false;
        try
        {
            gReadElementDefinitions(gRunFiles[kRunFileElementDefs]);
        }
        catch (const std::runtime_error&)
        {
            stopped = true;
        }
        EXPECT_EQ(stopped, c.errorLine != 0) << c.text;
        EXPECT_EQ(gElementDefinitions.size(), c.defs) << c.text;
        if (c.errorLine != 0)
        {
            ASSERT_FALSE(output.deliveries.empty());
            const TDelivery& error = output.deliveries.back();
            EXPECT_EQ(error.what, TDelivery::kError);
            EXPECT_EQ(error.kind, 0);
            EXPECT_EQ(error.file.GetRaw(), file.Path());
            EXPECT_EQ(error.line, c.errorLine) << c.text;
            EXPECT_EQ(error.text.GetRaw(), "Missing ';' at end of line");
        }
    }
}

TEST(ElementDefsTest, StatementsOfAnyKindCanBeRead)
{
    TModelScope model;
    TDefinitionsFile file("plain ;\n|| d A P ;");
    // The reader's file is set only while gReadElementDefinitions runs; without it the
    // readers have nothing to read.
    std::string statement;
    EXPECT_FALSE(gReadDefinitionStatementAny(statement));
    EXPECT_FALSE(gReadDefinitionStatement(statement));
}

TEST(ElementDefsTest, CursorWalksDefinitionsInNameOrder)
{
    TModelScope model;
    gDefine("|| d b P ;");
    gDefine("|| d C P ;");
    gDefine("|| d a P ;");
    std::vector<std::string> names;
    for (ElementDefRec* def = gFirstElementDefinition(); def != nullptr; def = gNextElementDefinition())
    {
        names.push_back(def->name->text);
        def->instanceCount = 5;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "C"}));
    EXPECT_EQ(gNextElementDefinition(), nullptr);
    gResetDefinitionInstanceCounts();
    EXPECT_EQ(gFindElementDefinition(CStringU("c"))->instanceCount, 0);
    gResetElementDefinitionState();
    EXPECT_FALSE(gHaveElementDefinitions());
    EXPECT_EQ(gFirstElementDefinition(), nullptr);
    EXPECT_EQ(gNextElementDefinition(), nullptr);
}

TEST(ElementDefsTest, TerminalNamesAreCollectedPerCode)
{
    TModelScope model;
    ElementDefRec* mos = gDefine("|| d M D G S BULK (D=S) ;");
    gDefine("|| d R A B (A=B) ;");
    gCollectAllTerminalNames();
    EXPECT_STREQ(gFindTerminalNames(gGetTerminalCode(mos, 0)), "D/S");
    EXPECT_STREQ(gFindTerminalNames(gGetTerminalCode(mos, 1)), "G");
    EXPECT_STREQ(gFindTerminalNames(gGetTerminalCode(mos, 3)), "BULK");
    // Newest first: M's records, then R's "A/B" in front.
    std::vector<std::string> listed;
    for (const TerminalNamesRec* r = gTerminalNamesList; r != nullptr; r = r->next)
        listed.push_back(r->names);
    EXPECT_EQ(listed, (std::vector<std::string>{"A/B", "BULK", "G", "D/S"}));
    EXPECT_EQ(gFindTerminalNames(12345), nullptr);
    // Collecting all again does nothing once the list exists; a chain definition adds itself.
    gCollectAllTerminalNames();
    ElementDefRec* chain = gDefine("|| d 2xSERIES_M G G DS DS (G==,DS==) ;");
    gCollectTerminalNames(chain);
    EXPECT_STREQ(gFindTerminalNames(gGetTerminalCode(chain, 2)), "DS");
    EXPECT_EQ(gFindTerminalNamesRec(gGetTerminalCode(chain, 0))->code, gGetTerminalCode(chain, 1));
    gFreeTerminalNames();
    EXPECT_EQ(gTerminalNamesList, nullptr);
    EXPECT_EQ(gFindTerminalNames(gGetTerminalCode(mos, 1)), nullptr);
}

TEST(ElementDefsTest, TooManyNamesForOneCodeStopTheRun)
{
    TModelScope model;
    TRecordingOutputScope output;
    // 700 distinct names of six bytes in one group: far more than 4096 bytes joined.
    std::string statement = "|| d WIDE ";
    std::string group = "(";
    for (int i = 0; i < 700; ++i)
    {
        const std::string name = "T" + std::to_string(10000 + i);
        statement += name + " ";
        group += (i ? "=" : "") + name;
    }
    statement += group + ") ;";
    ElementDefRec* def = gDefine(statement.c_str());
    ASSERT_EQ(def->terminalCount, 700);
    EXPECT_THROW(gCollectTerminalNames(def), std::runtime_error);
    ASSERT_EQ(output.Texts(TDelivery::kError),
              (std::vector<std::string>{"Internal table overflow: device name size"}));
    EXPECT_TRUE(output.deliveries.back().file.IsEmpty());
}
