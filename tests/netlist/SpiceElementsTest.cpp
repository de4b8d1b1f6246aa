// The element line parser: every letter's nodes, models and parameters, duplicate and
// unrecognizable parameters, implicit models and subcircuits, the device definitions made
// on first use (bulk terminals, non-polarized types and their exception lists), the
// missing-token errors, zero-volt sources and the -z model list they extend.
#include "model/ElementDefs.h"
#include "netlist/SpiceRecords.h"
#include "netlist/SpiceSubckts.h"

#include "SpiceTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using TTexts = std::vector<std::string>;

// A definition as "<terminal names> <sharing>", the sharing a letter per terminal, equal
// letters for equal codes ("D G S BULK ABAC"); "-" when there is none.
std::string gDefinition(const char* name)
{
    // Looks the definition up by its full name, prefix included: "M_nch" for a MOSFET of model
    // nch, plain "R" for a resistor without a model. The null check turns a missing definition
    // into "-", so a comparison fails with readable text instead of a crash.
    const ElementDefRec* def = gFindElementDefinition(CStringU(name));
    if (def == nullptr)
        return "-";
    std::string names;
    std::string sharing;
    // The distinct sharing codes in the order first met. A terminal's letter is its code's place
    // in this list, so the text shows which terminals share a code and does not depend on the code
    // values themselves.
    std::vector<std::int32_t> codes;
    for (const TerminalDefRec* t = def->firstTerminal; t != nullptr; t = t->next)
    {
        names += std::string(names.empty() ? "" : " ") + t->name;
        // Linear search that leaves index at codes.size() for a code not met before; pushing the
        // code then puts it at exactly that index. Codes 7, 9, 7 give the indexes 0, 1, 0 and so
        // "ABA".
        std::size_t index = 0;
        while (index < codes.size() && codes[index] != t->code)
            ++index;
        if (index == codes.size())
            codes.push_back(t->code);
        sharing += static_cast<char>('A' + index);
    }
    return names + " " + sharing;
}

// One row of the table below: a small netlist and what reading it must leave behind. Elements and
// warnings are compared as whole lists, definitions only by the names given.
struct TElementCase
{
    // Serves as the test's name too, so it must be unique and made of letters, digits and
    // underscores. A name starting with "Cdl" also selects the CDL dialect for the row.
    const char* name;
    const char* text;
    // Listed in the order the fixture returns, which is not the order of the lines: the row with
    // B1, J1 and Z1 expects Z1 first and B1 last.
    TTexts elements;
    // Complete and in order. A repeated complaint is expected once: foo on M1 and FOO=2 on M2 give
    // a single warning, and so does the implicit model n1 that both lines use.
    TTexts warnings;
    // Pairs of a definition's name and its text from gDefinition. An empty list checks nothing; it
    // does not claim that no definition was made.
    std::vector<std::pair<const char*, const char*>> definitions;
};

// Tests and failure messages name a case by its name.
void PrintTo(const TElementCase& c, std::ostream* out)
{
    *out << c.name;
}

// Several rows hinge on how a token is classed. "M1 d g s nch" has no bulk because nch is a
// declared model, while in "M1 d g s b pch" b is no model and so becomes the bulk. An inductor's l
// is its value, so l=3 after 1n is a second value, and a diode's bare 7 counts as another area.
// Device parameters keep the first of duplicates (L=1 over l=2), but in the call X1 the later M=4
// replaces m=3, and what follows TEXT: is dropped.
const TElementCase kElementCases[] = {
    {"MosfetWithDefinedModelHasNoBulk",
     ".model nch nmos\nM1 d g s nch L=1u\n",
     {"M1 d g s model=nch L=1u"},
     {},
     {{"M_nch", "D G S ABC"}}},
    {"MosfetWithImplicitModelAndBulk",
     "M1 d g s b pch w=2u L=1u m=2 nrd=1 AS=3\n",
     {"M1 d g s b model=pch L=1u w=2u AS=3 nrd=1 m=2"},
     {"Implicit mosfet .model definition pch"},
     {{"M_pch", "D G S BULK ABCD"}}},
    {"MosfetParametersReportedOnceAndDuplicates",
     "M1 d g s b n1 foo=1 bar L=1 l=2 m=1 M=3\nM2 d g s b n1 FOO=2 ;x W=9\n",
     {"M1 d g s b model=n1 L=1 m=1", "M2 d g s b model=n1"},
     {"Implicit mosfet .model definition n1", "Ignoring unrecognizable M parameter foo",
      "Ignoring unrecognizable M parameter bar", "Multiple 'L=' definitions. First definition used.",
      "Multiple 'M=' definitions. First definition used."},
     {}},
    {"Resistors",
     ".model rmod r rsh=10\n.param v=1\nR1 a b 10k rmod\nR2 a b rmod 10k\nR3 a b -5\nR4 a b r=1 R=2 w=1 l=2 "
     "q=1\nR5 a b +.5\nR6 a b -v\nR7 a b -x\n",
     {"R1 a b model=rmod value=10k", "R2 a b model=rmod value=10k", "R3 a b value=-5",
      "R4 a b value=1 L=2 W=1", "R5 a b value=+.5", "R6 a b value=-v", "R7 a b"},
     {"Multiple value definitions. First definition used.", "Ignoring unrecognizable R parameter q",
      "Ignoring unrecognizable R parameter -x"},
     {{"R_rmod", "POS NEG AB"}, {"R", "POS NEG AB"}}},
    {"CapacitorValuesModelsAndParameters",
     ".model cm c\n.model cx c\n.param cval=2p\nC1 a b 1p 2p\nC2 a b cm cx\nC3 a b 1p cmim\nC4 a b cval\n",
     {"C1 a b value=1p", "C2 a b model=cm", "C3 a b model=cmim value=1p", "C4 a b value=cval"},
     {"Multiple value definitions. First definition used.",
      "Multiple .MODEL cx definitions. Using first one.\r\n", "Implicit capacitor .model definition cmim"},
     {{"C", "POS NEG AB"}, {"C_cm", "POS NEG AB"}, {"C_cmim", "POS NEG AB"}}},
    {"Inductor",
     "L1 a b 1n m=2 w=1 l=3\n",
     {"L1 a b value=1n m=2"},
     {"Ignoring unrecognizable L parameter w", "Multiple value definitions. First definition used."},
     {{"L", "POS NEG AB"}}},
    {"Diode",
     "D1 a k dmod area=1 AREA=2 p=3 pj=4 7 m=2\n",
     {"D1 a k model=dmod AREA=1 PJ=3 m=2"},
     {"Implicit diode .model definition dmod", "Multiple area definitions. First definition used.",
      "Multiple perimeter definitions. First definition used.",
      "Multiple area definitions. First definition used."},
     {{"D_dmod", "POS NEG AB"}}},
    {"BipolarWithAndWithoutSubstrate",
     ".model npn npn\nQ1 c b e npn 2 m=2\nQ2 c b e s pnp a=3\n",
     {"Q1 c b e model=npn AREA=2 m=2", "Q2 c b e s model=pnp AREA=3"},
     {"Implicit bjt .model definition pnp"},
     {{"Q_npn", "C B E ABC"}, {"Q_pnp", "C B E SUB ABCD"}}},
    {"GaasfetJfetMesfet",
     ".model bm gasfet\n.model zm mesfet\nB1 d g s bm 2\nJ1 d g s b jm\nZ1 d g s zm area=1 l=2 w=3 m=4 x=5\n",
     {"Z1 d g s model=zm AREA=1 l=2 w=3 m=4", "J1 d g s b model=jm", "B1 d g s model=bm AREA=2"},
     {"Implicit jfet .model definition jm", "Ignoring unrecognizable Z parameter x"},
     {{"B_bm", "D G S ABC"}, {"J_jm", "D G S BULK ABCD"}, {"Z_zm", "D G S ABC"}}},
    {"TransmissionLine",
     "T1 a b c d z0=50 td=1n foo Z0=75\n",
     {"T1 a b c d z0=50 td=1n"},
     {"Ignoring unrecognizable T parameter foo", "Multiple 'Z0=' definitions. First definition used."},
     {{"T", "Apos Aneg Bpos Bneg ABCD"}}},
    // Every spelling of 0 V shorts a source; any other value drops it, saying why. Every
    // missing token of a source warns, and the nodes of an ignored source are looked up too:
    // their warnings come first.
    {"ZeroVoltSourcesBecomeShorts",
     ".param z=0\nV1 a b DC 0\nV2 a b 5\nV3 a b .0\nV4 a b 0.5\nV5 c d 0V\nV6 a\nV7\nV8 GND b 5\nV9 a 0 0\n"
     "VA a b DC=0\nVB a b {0}\nVC a b '0'\nVD a b DC={0}\nVE a b dc '1-1'\nVF a b 0mV\nVG a b -0.0e3\n"
     "VH a b z\nVI a b 'z'\nVJ a b PULSE(0 1)\nVK a b 0x1\nVL a b DC\nVM a b { 0 }\nVN a b DC ' 0 ' AC 1\n",
     {"[V]R1_tobedeleted a b model=SHORTED_VSOURCE value=0",
      "[V]R3_tobedeleted a b model=SHORTED_VSOURCE value=0",
      "[V]R5_tobedeleted c d model=SHORTED_VSOURCE value=0",
      "[V]R9_tobedeleted a GROUND:g model=SHORTED_VSOURCE value=0",
      "[V]RA_tobedeleted a b model=SHORTED_VSOURCE value=0",
      "[V]RB_tobedeleted a b model=SHORTED_VSOURCE value=0",
      "[V]RC_tobedeleted a b model=SHORTED_VSOURCE value=0",
      "[V]RD_tobedeleted a b model=SHORTED_VSOURCE value=0",
      "[V]RE_tobedeleted a b model=SHORTED_VSOURCE value=0",
      "[V]RF_tobedeleted a b model=SHORTED_VSOURCE value=0",
      "[V]RG_tobedeleted a b model=SHORTED_VSOURCE value=0",
      "[V]RM_tobedeleted a b model=SHORTED_VSOURCE value=0",
      "[V]RN_tobedeleted a b model=SHORTED_VSOURCE value=0"},
     {"Zero volt voltage source converted to zero ohm resistor of type R_SHORTED_VSOURCE",
      "Ignoring device V2: its value 5 is not 0 V (only a source of 0 V is kept, as a short)",
      "Ignoring device V4: its value 0.5 is not 0 V (only a source of 0 V is kept, as a short)",
      "Missing minus node on device V6", "Missing value on V6", "Ignoring device V6",
      "Missing plus node on device V7", "Missing minus node on device V7", "Missing value on V7",
      "Ignoring device V7", "Node GND aliased to GROUND",
      "Ignoring device V8: its value 5 is not 0 V (only a source of 0 V is kept, as a short)",
      "Node 0 aliased to GROUND",
      "Ignoring device VH: its value z is not a constant number (only a source of 0 V is kept, as a short)",
      "Ignoring device VI: its value 'z' is not a constant number (only a source of 0 V is kept, as a short)",
      "Ignoring device VJ: its value PULSE(0 is not a constant number (only a source of 0 V is kept, as a "
      "short)",
      "Ignoring device VK: its value 0x1 is not a constant number (only a source of 0 V is kept, as a short)",
      "Missing value on VL", "Ignoring device VL"},
     {{"R_SHORTED_VSOURCE", "POS NEG AA"}}},
    {"Calls",
     ".subckt inv a b\n.ends\nX1 a b inv PARAMS: w=2 m=3 l=1 M=4 TEXT: x=1 y\nX2 a b\nX6 w=1 a b inv\nX3 c "
     "w=1 d\n",
     {"X1 a b -> inv M=4 l=1 w=2", "X2 a -> b", "X6 a b -> inv", "X3 -> c w=1"},
     {"Implicit Subcircuit definition: b", "Implicit Subcircuit definition: c"},
     {}},
    {"CdlSubstrateMakesACall",
     "R1 A B 1K $SUB=VSS $[RP]\nC1 A B 10P $[CMOD]\n",
     {"C1 A B model=CMOD value=10P", "XR1 A B VSS -> RP R=1K"},
     {"Implicit Subcircuit definition: RP", "Implicit capacitor .model definition CMOD"},
     {{"C_CMOD", "POS NEG AB"}}},
};

// Carries only the table row. The reader's state belongs to the TSpiceFixture that the test body
// creates, so nothing needs setting up here.
class SpiceElements : public testing::TestWithParam<TElementCase>
{
};

// Runs once per table row: writes the text as main.sp, reads it, then compares the records, the
// warnings and the named definitions.
TEST_P(SpiceElements, RecordsWarningsAndDefinitions)
{
    const TElementCase& c = GetParam();
    TSpiceFixture fixture;
    fixture.Write("main.sp", c.text);
    // The dialect follows from the row's name, so renaming a "Cdl" row would read its $SUB and
    // $[...] tokens under the wrong dialect.
    const bool isCdl = std::string(c.name).starts_with("Cdl");
    fixture.Read("main.sp", isCdl ? kDialectCdl : kDialectFerrox);
    // Elements is static and takes no fixture, so it describes shared reader records. It has to
    // run after Read and while the fixture is still alive.
    EXPECT_EQ(TSpiceFixture::Elements(), c.elements);
    EXPECT_EQ(fixture.Warnings(), c.warnings);
    for (const auto& [name, definition] : c.definitions)
        EXPECT_EQ(gDefinition(name), definition) << name;
}

// The name generator prints each row through PrintTo, which is why a failing row shows up under a
// name such as "Resistors" instead of a number.
INSTANTIATE_TEST_SUITE_P(Letters, SpiceElements, testing::ValuesIn(kElementCases),
                         testing::PrintToStringParamName());

TEST(SpiceElementErrors, MissingTokensAndModels)
{
    // The message depends on how far the nodes got. In "M1 d g s b" the b is taken as the bulk,
    // which leaves no model. In "M1 d g s nch L=1u" nch is not declared, so it becomes the bulk
    // and L=1u is tried as the model name. In "X7 TEXT: a b" the keyword ends the call before a
    // node is seen.
    const std::pair<const char*, const char*> cases[] = {
        {"M1\n", "Missing drain node on device M1"},
        {"M1 d\n", "Missing gate node on device M1"},
        {"M1 d g\n", "Missing source node on device M1"},
        {"M1 d g s\n", "Missing model reference for device M1"},
        {"M1 d g s b\n", "Missing model reference for device M1"},
        {"M1 d g s nch L=1u\n", "Model name: L=1u contains invalid characters"},
        {"J1 d g s\n", "Missing model name for device J1"},
        {"J1 d g s b\n", "Missing model reference for device J1"},
        {"Q1 c\n", "Missing base node on device Q1"},
        {"Q1\n", "Missing collector node on device Q1"},
        {"Q1 c b\n", "Missing emitter node on device Q1"},
        {"R1 a\n", "Missing minus node on device R1"},
        {"C1\n", "Missing plus node on device C1"},
        {"D1 a k\n", "Missing model reference for device D1"},
        {"D1 a k 1n\n", "Model name: 1n contains invalid characters"},
        {"T1 a b c\n", "Missing negative B node on device T1"},
        {"T1\n", "Missing positive A node on device T1"},
        {"X7\n", "Missing nodes in subckt call \"X7\""},
        {"X7 TEXT: a b\n", "Missing nodes in subckt call \"X7\""},
    };
    for (const auto& [text, error] : cases)
    {
        // Made anew for each case, because the previous read stopped halfway through its
        // statement.
        TSpiceFixture fixture;
        fixture.Write("main.sp", text);
        EXPECT_THROW(fixture.Read("main.sp", kDialectFerrox), std::runtime_error) << text;
        // Comparing the whole list also proves that the error is reported once, with no follow-up
        // error before the exception leaves Read.
        EXPECT_EQ(fixture.Errors(), TTexts{error}) << text;
        // Must be an ASSERT: back() on an empty list is undefined. It leaves the whole test, so
        // the cases after a failing one are not run.
        ASSERT_FALSE(fixture.output.deliveries.empty());
        // The statement is the first line of its file, and the last message delivered must point
        // there.
        EXPECT_EQ(fixture.output.deliveries.back().line, 1) << text;
    }
}

// A token starting with '$' or ';' that the dialect's comment rules leave ends the statement
// in every position, for every letter but V and X: "R1 a ;b 10" is no resistor to a node
// ";b", and "M1 d g $x b nmos" no MOSFET with the source "$x".
TEST(SpiceElementErrors, CommentTokenEndsTheStatementInEveryPosition)
{
    struct TCase
    {
        int dialect;
        const char* text;
        const char* error; // null: read without error
        // Compared only when error is null; the failing cases leave it empty.
        TTexts elements;
    };
    // The cases place the token at different points. After "D1 a" it leaves the minus node
    // missing, after the three nodes of "M1 d g s" it leaves the model missing, and after "C1 a b
    // 1p" the statement is already complete, so it ends without an error.
    const TCase cases[] = {
        {kDialectHspice, "R1 a ;b 10\n", "Missing minus node on device R1", {}},
        {kDialectPspice, "M1 d g $x b nmos\n", "Missing source node on device M1", {}},
        {kDialectHspice, "M1 d g s ;b nmos\n", "Missing model reference for device M1", {}},
        {kDialectHspice, "C1 a b 1p ;c2\n", nullptr, {"C1 a b value=1p"}},
        {kDialectPspice, "Q1 c b e $q npn\n", "Missing model reference for device Q1", {}},
        {kDialectHspice, "D1 a ;k dm\n", "Missing minus node on device D1", {}},
        // A PSpice global node is a node, and calls and sources keep such tokens.
        {kDialectPspice, "R1 $G_VDD b 1\n", nullptr, {"R1 $G_VDD:g b value=1"}},
        {kDialectFerrox, "X1 a ;b sub\n", nullptr, {"X1 a ;b -> sub"}},
    };
    for (const TCase& c : cases)
    {
        // Adds the netlist text to any failure in this round, so the checks below need no text of
        // their own.
        SCOPED_TRACE(c.text);
        TSpiceFixture fixture;
        fixture.Write("main.sp", c.text);
        // The continue matters beyond skipping the checks: below, c.error is turned into a
        // std::string, which must not be done with a null pointer.
        if (c.error == nullptr)
        {
            fixture.Read("main.sp", c.dialect);
            EXPECT_EQ(TSpiceFixture::Elements(), c.elements);
            continue;
        }
        EXPECT_THROW(fixture.Read("main.sp", c.dialect), std::runtime_error);
        EXPECT_EQ(fixture.Errors(), TTexts{c.error});
    }
}

TEST(SpiceElementErrors, BulkTerminalMustAgreeWithTheDeviceType)
{
    // The adjacent literals join into one text. The line break at its start is part of the same
    // error message, not a second message.
    const std::string hint = "\nUse \"Device Terminals\" settings in \"Option Tab\" to ignore bulk nodes (-b "
                             "option when running from "
                             "command line).";
    // The first device of a model fixes the terminals of its definition, and a later device that
    // differs is an error. MOSFETs are tried both ways round. The .model lines matter: without
    // one, nch in "M1 d g s nch" would be taken as the bulk node.
    const std::pair<const char*, std::string> cases[] = {
        {".model nch nmos\nM1 d g s nch\nM2 d g s b nch\n", "Inconsistent presence of bulk node." + hint},
        {".model nch nmos\nM1 d g s b nch\nM2 d g s nch\n", "MOSFET is missing bulk terminal." + hint},
        {".model q1 npn\nQ1 c b e s q1\nQ2 c b e q1\n", "BJT is missing substrate terminal." + hint},
        {".model j1 njf\nJ1 d g s b j1\nJ2 d g s j1\n", "JFET is missing substrate terminal." + hint},
    };
    for (const auto& [text, error] : cases)
    {
        TSpiceFixture fixture;
        fixture.Write("main.sp", text);
        EXPECT_THROW(fixture.Read("main.sp", kDialectFerrox), std::runtime_error) << text;
        EXPECT_EQ(fixture.Errors(), TTexts{error}) << text;
        EXPECT_EQ(fixture.output.deliveries.back().line, 3) << text;
    }

    // With -b both forms are accepted and the bulk token is passed over.
    TSpiceFixture fixture;
    // Set before Read, since the terminals of a definition are settled while the lines are read.
    gEngineOptions.excludeBulk = true;
    // M1 and M2 use the same model with and without a bulk node, the mix that fails above. M3 has
    // an undeclared model, so its b must be recognized as the bulk by position and still be
    // dropped.
    fixture.Write("main.sp", ".model nch nmos\nM1 d g s nch\nM2 d g s b nch\nM3 d g s b pch\n");
    fixture.Read("main.sp", kDialectFerrox);
    EXPECT_EQ(TSpiceFixture::Elements(),
              (TTexts{"M1 d g s model=nch", "M2 d g s model=nch", "M3 d g s model=pch"}));
    EXPECT_EQ(gDefinition("M_nch"), "D G S ABC");
    EXPECT_EQ(gDefinition("M_pch"), "D G S ABC");
}

// Swappable terminals show as equal letters: "ABA" means drain and source share a code, "AA" that
// both ends do. An exception list names definitions that keep distinct codes although the option
// is on.
TEST(SpiceElementOptions, NonPolarizedTypesAndTheirExceptionLists)
{
    TSpiceFixture fixture;
    gEngineOptions.swappableFets = true;
    // Entries are definition names with their prefix, not bare model names. The case differs from
    // the netlist on purpose, to show where it counts and where it does not.
    gEngineOptions.polarizedFets = u"m_NCH;Z_ZM/other";
    gEngineOptions.nonPolarResistors = true;
    gEngineOptions.polarizedResistors = u"r_RPOLY";
    // No exception list is set for inductors, so L becomes non-polar. Nothing is set for
    // capacitors either way, and C is expected to stay polarized.
    gEngineOptions.nonPolarInductors = true;
    fixture.Write("main.sp", ".model nch nmos\n.model pch pmos\n.model zm mesfet\n.model npn npn\nM1 d g s "
                             "nch\nM2 d g s pch\nZ1 d g s zm\n"
                             "R1 a b 1 rpoly\nR2 a b 1 rdiff\nL1 a b 1n\nC1 a b 1p\nQ1 c b e npn\n");
    fixture.Read("main.sp", kDialectFerrox);
    EXPECT_EQ(gDefinition("M_nch"), "D G S ABC"); // named in the exceptions (case ignored)
    EXPECT_EQ(gDefinition("M_pch"), "D G S ABA"); // swappable
    EXPECT_EQ(gDefinition("Z_zm"), "D G S ABA");  // MESFET names compare exactly: Z_ZM is another name
    EXPECT_EQ(gDefinition("R_rpoly"), "POS NEG AB");
    // The same option is on for both resistor models; rdiff is not in the exception list, so its
    // two ends share a code.
    EXPECT_EQ(gDefinition("R_rdiff"), "POS NEG AA");
    EXPECT_EQ(gDefinition("L"), "POS NEG AA");
    EXPECT_EQ(gDefinition("C"), "POS NEG AB");
    EXPECT_EQ(gDefinition("Q_npn"), "C B E ABC");
}

TEST(SpiceElementOptions, ZeroVoltSourceExtendsTheShortModelList)
{
    struct TCase
    {
        const char* before;
        const char* after;
        // Expected true exactly in the rows where the list grows. When the list already covers the
        // short model, the source leaves the flag alone.
        bool optimizeNetwork; // set by the source
    };
    // The list is kept between slashes: "/A/B" lacks the closing one, so it is added before the
    // new name and the result equals that of "/A/B/". ALL in either case already covers the model,
    // and so does its own name in lower case, so those rows stay as written.
    const TCase cases[] = {
        {"", "/R_SHORTED_VSOURCE/", true},
        {"/A/B/", "/A/B/R_SHORTED_VSOURCE/", true},
        {"/A/B", "/A/B/R_SHORTED_VSOURCE/", true},
        {"ALL", "ALL", false},
        {"all", "all", false},
        {"/a/r_shorted_vsource/", "/a/r_shorted_vsource/", false},
    };
    for (const TCase& c : cases)
    {
        TSpiceFixture fixture;
        // Set anew in each round, because reading a source writes to this same global option.
        gEngineOptions.shortModels = c.before;
        // Cleared first, so that a true value afterwards can only come from the reading.
        gEngineOptions.optimizeNetwork = false;
        // Two sources, so that the second one meets the list already extended by the first; the
        // expected lists hold the name once.
        fixture.Write("main.sp", "V1 a b 0\nV2 c d 0\n");
        fixture.Read("main.sp", kDialectFerrox);
        EXPECT_EQ(gEngineOptions.shortModels, c.after) << c.before;
        EXPECT_EQ(gEngineOptions.optimizeNetwork, c.optimizeNetwork) << c.before;
        // Both sources must still be recorded as shorts, whether or not the list had to change.
        EXPECT_EQ(TSpiceFixture::Elements().size(), 2u);
    }
}

} // namespace
