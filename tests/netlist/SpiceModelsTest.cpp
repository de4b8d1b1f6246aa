// Models and aliases: repeated .MODEL statements, R and C parameters with the newest first,
// .MALIAS (exact bytes), names that differ in case, invalid names, and the lookup index
// following the model list.
#include "netlist/SpiceModels.h"
#include "netlist/SpiceRecords.h"

#include "SpiceTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using TTexts = std::vector<std::string>;

// Follows the list from its head without sorting, so the order of the texts is the order a lookup
// meets them.
TTexts gParameters(const ModelRec* model)
{
    TTexts texts;
    for (const SpiceParamRec* p = model->parameters; p != nullptr; p = p->next)
        texts.push_back(std::string(p->name) + "=" + p->expression);
    return texts;
}

TEST(SpiceModels, FirstModelWithParametersWinsAndKindsComeFromTheType)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", ".model rmod R r=10 r=20 rsh=5 tc1 $ x=1\n.MODEL RMOD r r=30\n.model cm C(c=1)\n"
                             ".model cm C\n.model nch nmos level=1\n.model nch nmos level=2\n");
    fixture.Read("main.sp", kDialectFerrox);
    const ModelRec* rmod = gSpiceFindModel("rmod");
    ASSERT_NE(rmod, nullptr);
    EXPECT_EQ(rmod->kind, 'R');
    // Each parameter goes to the head, so both r entries remain and the later one comes first. tc1
    // has no value and is not stored, x=1 falls to the $ comment, and r=30 from the repeated
    // statement is not added.
    EXPECT_EQ(gParameters(rmod), (TTexts{"rsh=5", "r=20", "r=10"}));
    EXPECT_EQ(std::string(gFindModelParameter(rmod, "R")->expression), "20");
    EXPECT_EQ(gFindModelParameter(rmod, "tc1"), nullptr);
    // A C model without parameters reads its second statement silently.
    EXPECT_EQ(gSpiceFindModel("CM")->kind, 'C');
    // An nmos type gets no letter of its own, and its repeated statement brings no warning.
    EXPECT_EQ(gSpiceFindModel("nch")->kind, '?');
    // Three models are repeated but one warns, and the name is spelled as in the second statement.
    EXPECT_EQ(fixture.Warnings(), (TTexts{"Multiple .MODEL RMOD definitions. Using first one.\r\n"}));
}

TEST(SpiceModels, AliasesAreExactAndNamesIgnoreCase)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", ".model NCH nmos\n.model rm r\n.malias nch nch2 n3\n.malias rm rm2\n"
                             "M1 d g s nch2\nM2 d g s n3\nM3 d g s nch\nR1 a b rm2\nR2 a b RM2\n");
    fixture.Read("main.sp", kDialectFerrox);
    // Both aliases lead to NCH, and nch finds it regardless of case. RM2 is not the alias rm2 byte
    // for byte, so it becomes a model of its own with a warning. The expected list has the R lines
    // before the M lines, although the netlist has them last.
    EXPECT_EQ(TSpiceFixture::Elements(), (TTexts{"R1 a b model=rm", "R2 a b model=RM2", "M1 d g s model=NCH",
                                                 "M2 d g s model=NCH", "M3 d g s model=NCH"}));
    EXPECT_EQ(fixture.Warnings(), (TTexts{"Implicit resistor .model definition RM2"}));
}

TEST(SpiceModels, InvalidAndMissingNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {".model 1n r\n", "Model name: 1n contains invalid characters"},
        {".model\n", "Missing model name in .MODEL statement"},
        {"M1 d g s b x,y\n", "Model name: x,y contains invalid characters"},
        {"M1 d g s b _n\n", "Model name: _n contains invalid characters"},
    };
    for (const auto& [text, error] : cases)
    {
        // A fresh fixture per case keeps the errors of one stopped read out of the next check.
        TSpiceFixture fixture;
        fixture.Write("main.sp", text);
        EXPECT_THROW(fixture.Read("main.sp", kDialectFerrox), std::runtime_error) << text;
        EXPECT_EQ(fixture.Errors(), TTexts{error}) << text;
    }
    // Digits and underscores are refused as the first character, as in 1n and _n, yet an
    // underscore further in is accepted.
    EXPECT_TRUE(gIsValidModelName("n<1>[a]/b.c-d+e#f!g$h%i*j_k"));
    EXPECT_FALSE(gIsValidModelName(""));
    EXPECT_FALSE(gIsValidModelName("a=b"));
}

TEST(SpiceModels, LookupFollowsTheListWhenItIsReset)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", ".model a r\n.model b r\n");
    fixture.Read("main.sp", kDialectFerrox);
    ASSERT_NE(gSpiceFindModel("A"), nullptr);
    // The list is emptied without telling the index, which must notice by itself and not return a
    // record that has left the list.
    gModelList = nullptr;
    EXPECT_EQ(gSpiceFindModel("a"), nullptr);
    // A name that is not found gets a new record, which becomes the head of the list and can be
    // looked up at once.
    ModelRec* made = gSpiceGetModel("a");
    EXPECT_EQ(gModelList, made);
    EXPECT_EQ(gSpiceFindModel("A"), made);
}

} // namespace
