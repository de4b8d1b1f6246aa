// Parameters and expressions: .PARAM statements, PARHIER local and global lookups through the
// chain of instances, evaluation with suffixes and quotes, the depth-56 failure with its red
// line and messages, the expression parse error with its device and outer expression, and the
// nesting depth restored on every exit and cleared by the engine reset.
#include "netlist/SpiceParams.h"
#include "context/Output.h"
#include "context/RunState.h"
#include "netlist/SpiceReader.h"
#include "netlist/SpiceRecords.h"
#include "netlist/SpiceSubckts.h"
#include "run/EngineReset.h"

#include "SpiceTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using TTexts = std::vector<std::string>;

// The value of a name seen from the subcircuit, evaluated in its scope.
double gValue(SubcktRec* scope, const char* name)
{
    gEvalSubckt = scope;
    const SpiceParamRec* parameter = gSpiceLookupParam(scope, name);
    EXPECT_NE(parameter, nullptr) << name;
    return parameter != nullptr ? gSpiceEvaluateParam(parameter) : 0.0;
}

// Sets up the flattener's links for an instance of called made by the X line of caller.
void gEnter(SubcktRec* caller, SubcktRec* called)
{
    for (ElementListRec* list = caller->elementLists; list != nullptr; list = list->next)
        if (list->letter == 'X')
            for (SpiceElementRec* e = list->head; e != nullptr; e = e->next)
                if (static_cast<SpiceCallRec*>(e)->subckt == called)
                    called->currentCall = static_cast<SpiceCallRec*>(e);
    called->caller = caller;
}

TEST(SpiceParams, ParamStatements)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp",
                  ".param w=1 l=2u\n.PARAM W=2 q a='w*l'\n.subckt s x\n.param w=5\n.ends\n.param e=\n");
    fixture.Read("main.sp", kDialectHspice);
    EXPECT_EQ(TSpiceFixture::Header(gRootSubckt),
              "ROOT_OF_SPICE_FILE ports: defaults: params: e= a='w*l' l=2u w=2");
    EXPECT_EQ(TSpiceFixture::Header(gSpiceFindSubckt("s")), "s ports: x:p defaults: params: w=5");
    EXPECT_EQ(fixture.Warnings(), (TTexts{"Incomplete parameter statement, q, "}));
    EXPECT_DOUBLE_EQ(gValue(gRootSubckt, "A"), 4e-6);
    EXPECT_DOUBLE_EQ(gValue(gSpiceFindSubckt("s"), "w"), 2); // global mode: the top level wins
}

// The names of one netlist's .PARAM statements are gone when the next netlist is read, even
// where the new netlist's subcircuits reuse the released records' memory.
TEST(SpiceParams, NamesOfTheLastNetlistAreForgotten)
{
    TSpiceFixture fixture;
    fixture.Write("a.sp", ".param only_in_a=1 both=2\n");
    fixture.Write("b.sp", ".param both=3\n");
    fixture.Read("a.sp", kDialectHspice);
    fixture.Read("b.sp", kDialectHspice);
    EXPECT_EQ(gSpiceLookupParam(gRootSubckt, "ONLY_IN_A"), nullptr);
    EXPECT_DOUBLE_EQ(gValue(gRootSubckt, "Both"), 3);
}

TEST(SpiceParams, LocalModeInnermostFirstAndSelfReferencesPassedOver)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", ".option parhier=local\n.param w=7 top=1\n"
                             ".subckt inner a w=1\n.param w='w'\n.ends\n"
                             ".subckt outer a\n.param w=3\nX1 a inner w=w\n.ends\n"
                             "X0 n outer\n");
    fixture.Read("main.sp", kDialectHspice);
    SubcktRec* inner = gSpiceFindSubckt("inner");
    SubcktRec* outer = gSpiceFindSubckt("outer");
    gEnter(gRootSubckt, outer);
    gEnter(outer, inner);
    // The call's w=w and the .PARAM w='w' refer to themselves; the default w=1 is next.
    EXPECT_DOUBLE_EQ(gValue(inner, "w"), 1);
    inner->defaults = nullptr;
    EXPECT_DOUBLE_EQ(gValue(inner, "w"), 3);
    EXPECT_DOUBLE_EQ(gValue(inner, "top"), 1);
    EXPECT_EQ(gSpiceLookupParam(inner, "none"), nullptr);
    // Before the flattener links them only the subcircuit itself and the root are seen.
    inner->caller = nullptr;
    inner->currentCall = nullptr;
    EXPECT_EQ(gSpiceLookupParam(inner, "w"), gRootSubckt->parameters->next);
}

TEST(SpiceParams, GlobalModeOutermostWins)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", ".subckt inner a w=1 v=1\n.param u=2\n.ends\n"
                             ".subckt outer a w=4\nX1 a inner v=6 u=8\n.ends\n"
                             "X0 n outer\n.param w=5\n");
    fixture.Read("main.sp", kDialectHspice);
    SubcktRec* inner = gSpiceFindSubckt("inner");
    SubcktRec* outer = gSpiceFindSubckt("outer");
    gEnter(gRootSubckt, outer);
    gEnter(outer, inner);
    EXPECT_DOUBLE_EQ(gValue(inner, "w"), 5); // the top level's .PARAM overrides all
    EXPECT_DOUBLE_EQ(gValue(inner, "v"), 6); // the call's parameter over the default
    EXPECT_DOUBLE_EQ(gValue(inner, "u"), 8); // the call's parameter over the .PARAM
    EXPECT_DOUBLE_EQ(gValue(outer, "w"), 5);
}

// A chain p0 = p1 + 1, ..., p(n-1) = 1 at the top level: p0 nests n evaluations.
std::string gChain(int n)
{
    std::string text;
    for (int i = 0; i + 1 < n; ++i)
        text += ".param p" + std::to_string(i) + "='p" + std::to_string(i + 1) + "+1'\n";
    text += ".param p" + std::to_string(n - 1) + "=1\n";
    return text;
}

TEST(SpiceParams, FiftySixNestedEvaluationsFitAndOneMoreFails)
{
    TSpiceFixture fixture;
    fixture.Write("ok.sp", gChain(56));
    fixture.Read("ok.sp", kDialectHspice);
    EXPECT_DOUBLE_EQ(gValue(gRootSubckt, "p0"), 56);

    fixture.Write("deep.sp", gChain(57));
    fixture.Read("deep.sp", kDialectHspice);
    EXPECT_THROW(gValue(gRootSubckt, "p0"), std::runtime_error);
    ASSERT_EQ(fixture.output.deliveries.size(), 2u);
    const TDelivery& red = fixture.output.deliveries[0];
    EXPECT_EQ(red.what, TDelivery::kOutput);
    EXPECT_EQ(red.mask, kMaskRunLog);
    EXPECT_EQ(red.text.GetRaw(), "Maximum stack depth exceeded (recursive parameter?)");
    const TDelivery& error = fixture.output.deliveries[1];
    EXPECT_EQ(error.kind, kErrorPlain);
    EXPECT_EQ(error.text.GetRaw(), "Parse error evaluating: 'p1+1'");
    // Every level was left: the full allowance is there again.
    EXPECT_EQ(gExprContext.depth, 0);
    fixture.Read("ok.sp", kDialectHspice);
    EXPECT_DOUBLE_EQ(gValue(gRootSubckt, "p0"), 56);
}

// Within an instance's scope each parameter is evaluated once; its value is taken again
// only where evaluating it would fit in the nesting limit from there, so that the texts
// that fail without the kept values fail with them.
TEST(SpiceParams, ValuesAreKeptInAScopeWhereTheyFitTheNestingLimit)
{
    TSpiceFixture fixture;
    fixture.Write("ok.sp", gChain(56));
    fixture.Read("ok.sp", kDialectHspice);
    gSpiceEnterParamScope();
    EXPECT_DOUBLE_EQ(gValue(gRootSubckt, "p0"), 56);
    EXPECT_DOUBLE_EQ(gValue(gRootSubckt, "p0"), 56);
    bool failed = false;
    EXPECT_DOUBLE_EQ(gEvaluateExpression("p1", "ok.sp", 3, "R1", failed), 55);
    EXPECT_TRUE(fixture.Lines().empty());
    // Named by a text, p0 nests one level more than the limit, kept or not.
    EXPECT_THROW(gEvaluateExpression("p0", "ok.sp", 3, "R1", failed), std::runtime_error);
    EXPECT_EQ(fixture.Lines(), (TTexts{"Maximum stack depth exceeded (recursive parameter?)"}));
    EXPECT_EQ(gExprContext.depth, 0);
    gSpiceLeaveParamScope();
}

TEST(SpiceParams, RecursiveParametersStopTheRun)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", ".param a=b b=a\n");
    fixture.Read("main.sp", kDialectHspice);
    gEvalSubckt = gRootSubckt;
    bool failed = false;
    EXPECT_THROW(gEvaluateExpression("a*2", "main.sp", 9, "R1", failed), std::runtime_error);
    EXPECT_EQ(fixture.Lines(), (TTexts{"Maximum stack depth exceeded (recursive parameter?)"}));
    ASSERT_EQ(fixture.Errors().size(), 1u);
    EXPECT_EQ(fixture.Errors()[0], "Parse error evaluating: a*2");
    EXPECT_EQ(fixture.output.deliveries.back().file.GetRaw(), "main.sp");
    EXPECT_EQ(fixture.output.deliveries.back().line, 9);
    EXPECT_EQ(gExprContext.depth, 0);
}

TEST(SpiceParams, EvaluationErrors)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", ".param a=1 u='k+1'\n.param e=\n");
    fixture.Read("main.sp", kDialectHspice);
    gEvalSubckt = gRootSubckt;
    struct TCase
    {
        const char* text;
        int kind;
        const char* message;
    };
    const TCase cases[] = {
        {"a+x", kErrorExpressionParse,
         "Unknown symbolic reference x while resolving expr: a+x Device: R1\n\t\tCalled from line 5, "
         "expression: a+x"},
        {"a+foo(1)", kErrorExpressionParse,
         "Unknown function 'foo' at position 3 while resolving expr: a+foo(1) Device: R1\n\t\tCalled from "
         "line 5, "
         "expression: a+foo(1)"},
        {"2*u", kErrorExpressionParse,
         "Unknown symbolic reference k while resolving expr: 'k+1' Device: R1\n\t\tCalled from line 5, "
         "expression: 2*u"},
        {"e", kErrorPlain, "Parse error evaluating: e"},
        {"1/(a-1)", kErrorExpressionParse,
         "Division by zero at position 2 while resolving expr: 1/(a-1) Device: R1\n\t\tCalled from line 5, "
         "expression: 1/(a-1)"},
    };
    for (const TCase& c : cases)
    {
        fixture.output.deliveries.clear();
        bool failed = false;
        EXPECT_THROW(gEvaluateExpression(c.text, "main.sp", 5, "R1", failed), std::runtime_error) << c.text;
        ASSERT_EQ(fixture.output.deliveries.size(), 1u) << c.text;
        EXPECT_EQ(fixture.output.deliveries[0].kind, c.kind) << c.text;
        EXPECT_EQ(fixture.output.deliveries[0].text.GetRaw(), c.message);
        EXPECT_EQ(fixture.output.deliveries[0].line, 5);
        EXPECT_EQ(gExprContext.depth, 0);
    }

    bool failed = false;
    EXPECT_DOUBLE_EQ(gEvaluateExpression("{a*2k} + 10pF/1p", "main.sp", 6, "", failed), 2010);
    EXPECT_FALSE(failed);
    EXPECT_DOUBLE_EQ(gEvaluateExpression("", "main.sp", 6, "", failed), 0);
    EXPECT_TRUE(failed);

    fixture.output.deliveries.clear();
    EXPECT_THROW(gSpiceEvaluateParam(nullptr), std::runtime_error);
    EXPECT_EQ(fixture.Errors(), (TTexts{"Illegal parameter assignment"}));
}

TEST(SpiceParams, EngineResetClearsTheEvaluationState)
{
    TSpiceFixture fixture;
    gExprContext.depth = 40;
    gExprContext.currentText = CStringU("left over");
    gResetEngineState();
    EXPECT_EQ(gExprContext.depth, 0);
    EXPECT_TRUE(gExprContext.currentText.IsEmpty());
    fixture.Write("ok.sp", gChain(56));
    fixture.Read("ok.sp", kDialectHspice);
    EXPECT_DOUBLE_EQ(gValue(gRootSubckt, "p0"), 56);
}

} // namespace
