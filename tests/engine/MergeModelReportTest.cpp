// The merge model-list report: a warning for each listed name that names no element class.
#include "engine/MergeModelReport.h"

#include "context/Output.h"
#include "context/RunState.h"
#include "model/ClassList.h"
#include "support/EngineCircuits.h"
#include "support/ReductionCircuits.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Keeps only the deliveries made as warnings, in the order they were written, so the tests can
// compare wording and order at once.
std::vector<std::string> gWarnings(const TRecordingOutput& output)
{
    return output.Texts(TDelivery::kWarning);
}

TEST(MergeModelReport, NamesOfNoClassAreWarnedAboutListByList)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(kSideLayout, "R", "R1", {"a", "b"});
    engine.circuit.Device(kSideLayout, "M_N", "M1", {"a", "b", "c", "d"});
    engine.Build();
    EngineOptions& o = gEngineOptions;
    // M_N stands in the resistor list and still draws no warning: a name is satisfied by a class
    // of any device letter. Only R_POLY, which no class bears, is reported.
    o.mergeModels[kMergeResistors] = "/r/M_N/R_POLY/"; // letter case does not matter
    // The word all stands for every class, so it is not looked up as a name, and no warning
    // follows although the circuit has no capacitor.
    o.mergeModels[kMergeCapacitors] = "all";
    o.softModels = "/R_SUB/";
    o.shortModels = "/x/";
    o.polarizedFets = u"/m_n/";           // found
    o.polarizedResistors = u"/R R_DIFF/"; // two names, as the element reader takes them
    o.polarizedCapacitors = u"M_N;C_X";   // no slashes needed
    // The empty stretch between the two leading slashes is not taken for a name.
    o.seriesModels = "//M_N/";
    gReportMergeModels();
    // The warnings follow the report's own order of the lists, not the order of the assignments
    // above. Each repeats the name as the list spells it, and none proposes another form, since no
    // class has a model of that name.
    EXPECT_EQ(gWarnings(engine.Output()),
              (std::vector<std::string>{
                  "No soft connection model found: R_SUB", "No resistor model found to merge: R_POLY",
                  "No shorted parasitic model found: x", "No polarized R model exceptions found: R_DIFF",
                  "No polarized C model exceptions found: C_X"}));
}

// A listed name that takes nothing is told the list that would take the classes of that
// model (of the list's device letter), or, written without slashes, the general form.
TEST(MergeModelReport, ANameThatTakesNothingIsToldTheFormThatWorks)
{
    TEngineScope engine;
    // Xnfet has no underscore after its device letter, which shows that the model name is found in
    // that spelling too. M_N and R_N share the model name N and differ only in the letter.
    for (const char* statement :
         {"|| d M_nfet D G S B ;", "|| d Xnfet A B ;", "|| d R_N A B ;", "|| d M_N D G S B ;"})
        engine.circuit.Define(statement);
    engine.circuit.Device(kSideLayout, "M_nfet", "M1", {"a", "b", "c", "d"});
    engine.circuit.Device(kSideLayout, "Xnfet", "X1", {"a", "b"});
    engine.circuit.Device(kSideLayout, "R_N", "R1", {"a", "b"});
    engine.circuit.Device(kSideLayout, "M_N", "M2", {"a", "b", "c", "d"});
    engine.Build();
    const std::string write = "\nA model list names element classes between slashes: write ";
    const std::string general =
        "\nA model list names element classes between slashes, each the device letter, "
        "'_' and the model name, such as /M_nch/";
    // The letter narrows the proposal: nfet with M gives M_nfet alone, while NFET with 0 gives
    // M_nfet and Xnfet, both in the spelling of the class. Slashes alone do not help, since /nfet/
    // names no class, and M_N without slashes is proposed back with them. When no class has the
    // model, a list without slashes gets the general form, as nch pch does, and a list with
    // slashes, as /nch/, gets the bare warning.
    const struct
    {
        const char* list;
        char letter;
        std::vector<std::string> warnings;
    } cases[] = {
        {"nfet", 'M', {"t nfet" + write + "/M_nfet/"}},
        {"NFET", 0, {"t NFET" + write + "/M_nfet/Xnfet/"}},
        {"/nfet/", 'M', {"t nfet" + write + "/M_nfet/"}},
        {"N", 'M', {"t N" + write + "/M_N/"}},
        {"N", 'R', {"t N" + write + "/R_N/"}},
        {"M_N", 'M', {"t M_N" + write + "/M_N/"}},
        {"nch pch", 'M', {"t nch pch" + general}},
        {"/nch/", 'M', {"t nch"}},
        {"/M_N/m_nfet/", 'M', {}},
    };
    for (const auto& c : cases)
    {
        // All cases write to the same recording, so the warnings already there are counted first
        // and only those past that count are compared.
        const std::size_t before = gWarnings(engine.Output()).size();
        gReportMissingModels(CStringU(c.list), CStringU("t"), c.letter);
        // The list is held in a variable because both iterators of the slice below must come from
        // the same vector.
        const std::vector<std::string> all = gWarnings(engine.Output());
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  c.warnings)
            << c.list << " " << c.letter;
    }
}

// Each -m list's warning proposes the classes of the letter whose merge reads the list, in
// the report's order of the lists.
TEST(MergeModelReport, EachMergeListProposesTheClassesOfItsOwnLetter)
{
    TEngineScope engine;
    // Makes one class per letter, all with the model name N: B gives the definition of B_N and a
    // device B1. A proposal that ignored the letter would therefore list all nine classes.
    for (const char letter : std::string("BCDJLMQRZ"))
    {
        const std::string cls = std::string(1, letter) + "_N";
        engine.circuit.Define(("|| d " + cls + " A B ;").c_str());
        engine.circuit.Device(kSideLayout, cls, std::string(1, letter) + "1", {"a", "b"});
    }
    engine.Build();
    // Written without slashes, N takes no class in any list, so each merge list has to give a
    // warning.
    gEngineOptions.mergeModels.fill("N");
    gReportMergeModels();
    const std::string write = ": N\nA model list names element classes between slashes: write /";
    // Nine letters give ten warnings, because the parallel and the stacked MOSFET lists both
    // propose M_N. The inductor list comes before the capacitor list, although the classes were
    // made in alphabetical order.
    EXPECT_EQ(gWarnings(engine.Output()),
              (std::vector<std::string>{"No resistor model found to merge" + write + "R_N/",
                                        "No inductor model found to merge" + write + "L_N/",
                                        "No capacitor model found to merge" + write + "C_N/",
                                        "No parallel MOSFET model found to merge" + write + "M_N/",
                                        "No stacked MOSFET model found to merge" + write + "M_N/",
                                        "No diode model found to merge" + write + "D_N/",
                                        "No BJT model found to merge" + write + "Q_N/",
                                        "No GaAsFET model found to merge" + write + "B_N/",
                                        "No MESFET model found to merge" + write + "Z_N/",
                                        "No JFET model found to merge" + write + "J_N/"}));
}

// A name of an existing class that the list does not hold between slashes is passed over by
// every pass, so it is reported as a name that is not found.
TEST(MergeModelReport, ANameNotBetweenSlashesIsWarnedAboutThoughItsClassExists)
{
    TEngineScope engine;
    gDefineReductionDevices(engine.circuit);
    engine.circuit.Device(kSideLayout, "R", "R1", {"a", "b"});
    engine.circuit.Device(kSideLayout, "M_N", "M1", {"a", "b", "c", "d"});
    engine.Build();
    const std::string kWriteR = "\nA model list names element classes between slashes: write /R/";
    // R lacks both slashes, /R lacks the closing one and R/M_N/ the opening one, and all three get
    // the same proposal. In the third, M_N has a slash on each side and is accepted, so one badly
    // written name does not spoil its neighbour. The last two rows show that letter case matters
    // neither for class names nor for the word ALL.
    const struct
    {
        const char* list;
        std::vector<std::string> warnings;
    } cases[] = {
        {"R", {"title R" + kWriteR}},
        {"/R", {"title R" + kWriteR}},
        {"R/M_N/", {"title R" + kWriteR}},
        {"/r/m_n/", {}},
        {"ALL", {}},
    };
    for (const auto& c : cases)
    {
        const std::size_t before = gWarnings(engine.Output()).size();
        // No device letter is passed here, and the proposal still names R alone, because M_N has
        // another model name.
        gReportMissingModels(CStringU(c.list), CStringU("title"));
        const std::vector<std::string> all = gWarnings(engine.Output());
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  c.warnings)
            << c.list;
    }
}

// The scope is never built, so there is no element class list in which to look up R. The report
// throws in that state, where a warning would wrongly blame the model list.
TEST(MergeModelReport, AMissingClassListIsACorruptedDatabase)
{
    TEngineScope engine;
    EXPECT_THROW(gReportMissingModels(CStringU("/R/"), CStringU("title")), std::runtime_error);
    EXPECT_NO_THROW(gReportMissingModels(CStringU(""), CStringU("title")));
}

} // namespace
