// Element descriptions: the one-line and pair forms, the detailed listing line with its
// terminal fanouts and positions, and the sort of {text, number} lists behind it.
#include "model/Descriptions.h"

#include "context/RunState.h"
#include "model/ElementDefs.h"
#include "model/FlatModel.h"
#include "model/NameNumberList.h"
#include "model/ParamList.h"
#include "support/ModelBuilders.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

// Passed to gDumpClassDetail and used again to pick its lines out of the recorded output, so both
// uses must agree.
constexpr int kFragmentMask = 0x104;

// A model with the netlist paths lay.sp and sch.sp, restored at the end.
class DescriptionsTest : public ::testing::Test
{
protected:
    // The run file records are globals, so both are saved and then cleared before the paths are
    // set. A cell name left by earlier code would otherwise stay in them.
    void SetUp() override
    {
        m_saved = {gRunFiles[kRunFileLayout], gRunFiles[kRunFileSchematic]};
        gRunFiles[kRunFileLayout] = RunFileRec{};
        gRunFiles[kRunFileSchematic] = RunFileRec{};
        gRunFiles[kRunFileLayout].path = "lay.sp";
        gRunFiles[kRunFileSchematic].path = "sch.sp";
    }
    // Runs while the model member still exists, and undoes changes a test makes itself, such as
    // the longer layout path and the cell name.
    void TearDown() override
    {
        gRunFiles[kRunFileLayout] = m_saved.first;
        gRunFiles[kRunFileSchematic] = m_saved.second;
    }

    // A MOSFET M1 whose drain, source, gate and bulk nodes have 3, 5, 2 and 10 pins.
    ElementRec* BuildMosfet()
    {
        circuit.Define("|| d M D G S BULK (D=S) ;");
        circuit.Define("|| d P A ;");
        circuit.Device(kSideLayout, "M", "M1", {"d", "g", "s", "b"});
        // One-pin P devices added to each node besides M1's own pin: drain 2 + 1 = 3, source 4 + 1
        // = 5, gate 1 + 1 = 2, bulk 9 + 1 = 10. The count runs on across the nodes, so the names
        // P1 to P16 stay unique.
        const std::pair<const char*, int> extraPins[] = {{"d", 2}, {"s", 4}, {"g", 1}, {"b", 9}};
        int count = 0;
        for (const auto& [node, pins] : extraPins)
        {
            for (int i = 0; i < pins; ++i)
                circuit.Device(kSideLayout, "P", "P" + std::to_string(++count), {node});
        }
        circuit.Build();
        // Comes after Build, when the circuit exists, and before the listing; the tests that list
        // fanouts all keep this order.
        gCollectAllTerminalNames();
        return circuit.Element(kSideLayout, "M1");
    }

    // Declared before circuit, so it is constructed first and destroyed last, and the builder
    // lives entirely inside the model's scope.
    TModelScope model;
    TCircuitBuilder circuit;

private:
    std::pair<RunFileRec, RunFileRec> m_saved;
};

// Recording output that also keeps the items lines carry.
class TItemRecordingOutput : public TRecordingOutput
{
public:
    TItemRecordingOutput() : m_guard(this) {}

    // Records the text as an ordinary message first, so the item's piece also appears among the
    // deliveries and a test can check its text and flush flag.
    void OutputMessageItem(int mask, bool flush, const CStringU& text, TListItemPtr item) override
    {
        OutputMessage(mask, flush, text);
        items.push_back(std::move(item));
    }

    std::vector<TListItemPtr> items; // every item, in order

private:
    // Declared after items, so it is constructed after them and destroyed before them.
    // gDumpClassDetail takes no recorder argument; its output arrives here through this guard.
    TOutputServicesGuard m_guard;
};

// The size is both the buffer's length and the limit given to gDescribeElement, so a small value
// exercises the case where the text does not fit.
std::string gDescribed(const ElementRec* e, std::size_t size = 1000)
{
    std::vector<char> buffer(size);
    gDescribeElement(e, buffer.data(), size);
    return buffer.data();
}

} // namespace

TEST_F(DescriptionsTest, OneLineDescriptions)
{
    circuit.Define("|| d R A B ;");
    circuit.Device(kSideLayout, "R", "R1", {"a", "b"}).Device(kSideSchematic, "R", "R2", {"a", "b"});
    circuit.Build();
    ElementRec* r1 = circuit.Element(kSideLayout, "R1");
    ElementRec* r2 = circuit.Element(kSideSchematic, "R2");
    EXPECT_EQ(gDescribed(r1), "lay.sp: R1:");
    gSetElementParam(kParamValue, r2, "R", 1000);
    gSetElementParam(kParamGeometric, r2, "W", 2e-6);
    // Geometric parameters come before value parameters: W is printed ahead of R although R was
    // set first.
    EXPECT_EQ(gDescribed(r2), "sch.sp: R2:W=2.000u R=1.000k ");

    TRecordingOutputScope output;
    // The text "sch.sp: R2:" has 11 characters, which with the terminating null fills the 12 bytes
    // exactly. The parameters are dropped and a single warning is given.
    EXPECT_EQ(gDescribed(r2, 12), "sch.sp: R2:");
    EXPECT_EQ(output.Texts(TDelivery::kWarning).size(), 1u);
}

TEST_F(DescriptionsTest, PairPutsTheLayoutElementFirstAndShowsWhatDiffers)
{
    circuit.Define("|| d R A B ;");
    circuit.Device(kSideLayout, "R", "R1", {"a", "b"}).Device(kSideSchematic, "R", "R9", {"a", "b"});
    circuit.Build();
    ElementRec* layout = circuit.Element(kSideLayout, "R1");
    ElementRec* schematic = circuit.Element(kSideSchematic, "R9");
    gSetElementParam(kParamValue, layout, "R", 100);
    gSetElementParam(kParamGeometric, layout, "L", 1e-6);
    gSetElementParam(kParamValue, schematic, "R", 200);
    gSetElementParam(kParamGeometric, schematic, "L", 1e-6);
    char bufferA[1000];
    char bufferB[1000];
    // The schematic element is passed first on purpose: the first buffer still receives the layout
    // element. L is equal on both sides and is left out, while R differs (100 against 200) and is
    // shown.
    gDescribeElementPair(schematic, bufferA, layout, bufferB);
    EXPECT_STREQ(bufferA, "lay.sp: R1: R=100.0 ");
    EXPECT_STREQ(bufferB, "sch.sp: R9: R=200.0 ");
}

TEST_F(DescriptionsTest, DetailLineListsTerminalFanoutsByName)
{
    ElementRec* m1 = BuildMosfet();
    const struct
    {
        int a, b, c;
        const char* position;
    } cases[] = {
        {3, 2, 0, "3.2:    "},
        {3, 2, 5, "3.2.5:  "},
        {0, 2, 5, ""},
        {3, 0, 5, ""},
    };
    for (const auto& c : cases)
    {
        TRecordingOutputScope output;
        gDumpClassDetail(m1, c.a, c.b, c.c, kFragmentMask);
        // Each fanout is the node's pin count without the terminal's own pin, so bulk with 10 pins
        // shows 9. The interchangeable D and S share one entry, which lists 2 and 4.
        EXPECT_EQ(gRecordedLines(output, kFragmentMask),
                  (std::vector<std::string>{std::string(c.position) +
                                            "lay.sp        M1                   fanout: " +
                                            "BULK =  9   D/S (  2,   4)   G =  1   "}))
            << c.a << c.b << c.c;
    }
}

TEST_F(DescriptionsTest, ListItemsProbeTheElementInItsTool)
{
    circuit.Define("|| d R A B ;");
    circuit.Device(kSideLayout, "R", "R1(X1)", {"a", "b"})
        .Device(kSideSchematic, "R", "R\xC3\xA9", {"a", "b"});
    circuit.Build();
    // The layout context is the file name without its folder and last extension, so top.layout.sp
    // gives top.layout. The schematic context comes from the cell name instead.
    gRunFiles[kRunFileLayout].path = "/work/chip/top.layout.sp";
    gRunFiles[kRunFileSchematic].cellName = "TOP_CELL";

    const TListItemPtr layout = gMakeElementListItem(circuit.Element(kSideLayout, "R1(X1)"));
    EXPECT_EQ(layout->probe.target, ProbeTargetLayout);
    EXPECT_EQ(layout->probe.kind, ProbeDevice);
    EXPECT_EQ(layout->probe.context.GetRaw(), "top.layout");
    EXPECT_EQ(layout->probe.name.GetRaw(), "R1(X1)");
    EXPECT_EQ(layout->colour, kListColourDefault);
    EXPECT_EQ(layout->probe.fileNumber, -1);
    // Number 0: a layout viewer script made from the item says "0" after the cell.
    EXPECT_EQ(layout->probe.number, 0);

    const TListItemPtr schematic = gMakeElementListItem(circuit.Element(kSideSchematic, "R\xC3\xA9"));
    EXPECT_EQ(schematic->probe.target, ProbeTargetSchematic);
    EXPECT_EQ(schematic->probe.context.GetRaw(), "TOP_CELL");
    // The bytes C3 A9 are the UTF-8 form of U+00E9, so the probe name must be marked as UTF-8 to
    // convert to the right wide character.
    EXPECT_TRUE(schematic->probe.name.IsUtf8());
    EXPECT_EQ(schematic->probe.name.ToWide(), u"R\u00e9");

    // The detailed listing line carries the element's item on its last piece.
    gCollectAllTerminalNames();
    TItemRecordingOutput output;
    gDumpClassDetail(circuit.Element(kSideLayout, "R1(X1)"), 1, 2, 0, kFragmentMask);
    ASSERT_EQ(output.items.size(), 1u);
    EXPECT_EQ(output.items[0]->probe.name.GetRaw(), "R1(X1)");
    EXPECT_TRUE(output.deliveries.back().flush);
    // The line's text went out in earlier pieces; the closing piece is empty, flushes the line and
    // carries the item.
    EXPECT_TRUE(output.deliveries.back().text.IsEmpty());
}

TEST_F(DescriptionsTest, DetailLineCanCarryTheParameters)
{
    ElementRec* m1 = BuildMosfet();
    gSetElementParam(kParamGeometric, m1, "L", 1e-6);
    TRecordingOutputScope output;
    // The parameter flag joins the mask, so the same combined mask is needed to find the line
    // again. The parameters follow the fanouts.
    gDumpClassDetail(m1, 1, 1, 0, kFragmentMask | kDetailWithParams);
    EXPECT_EQ(gRecordedLines(output, kFragmentMask | kDetailWithParams),
              (std::vector<std::string>{"1.1:    lay.sp        M1                   fanout: "
                                        "BULK =  9   D/S (  2,   4)   G =  1   L=1.000u "}));
}

TEST_F(DescriptionsTest, InterchangeableTerminalsOnOneNodeShowTheNodeTwice)
{
    circuit.Define("|| d R A B (A=B) ;");
    circuit.Define("|| d Q C ;");
    circuit.Device(kSideSchematic, "R", "R1", {"n", "n"}).Device(kSideSchematic, "Q", "Q1", {"n"});
    circuit.Build();
    gCollectAllTerminalNames();
    NameNumberRec* fanouts = gElementTerminalFanouts(circuit.Element(kSideSchematic, "R1"));
    ASSERT_NE(fanouts, nullptr);
    EXPECT_STREQ(fanouts->text, "A/B");
    // Node n has three pins, two from R1 and one from Q1. Leaving out only the terminal's own pin
    // gives 2 for both A and B, so R1's other pin counts.
    EXPECT_EQ(fanouts->number, 2);
    ASSERT_NE(fanouts->next, nullptr);
    EXPECT_EQ(fanouts->next->number, 2);
    EXPECT_EQ(fanouts->next->next, nullptr);
    // The caller owns the returned list and must free it.
    gFreeNameNumberList(fanouts);

    TRecordingOutputScope output;
    gDumpClassDetail(circuit.Element(kSideSchematic, "R1"), 0, 0, 0, kFragmentMask);
    EXPECT_EQ(gRecordedLines(output, kFragmentMask),
              (std::vector<std::string>{"sch.sp        R1                   fanout: A/B (  2,   2)   "}));
}

TEST(NameNumberListTest, SortMovesPayloadsByTextWithoutCaseThenNumber)
{
    NameNumberRec* list = nullptr;
    const std::pair<const char*, int> entries[] = {{"B", 2}, {"a", 1}, {"A", 5}, {"b", 2}};
    for (const auto& [text, number] : entries)
        list = gPushNameNumber(list, text, number); // the list reads (b,2), (A,5), (a,1), (B,2)
    NameNumberRec* head = list;
    NameNumberRec* second = list->next;
    // The head pointer stays valid through the sort because only texts and numbers move between
    // entries, so the list can still be freed from it.
    EXPECT_EQ(gSortNameNumberList(list), head);
    EXPECT_EQ(head->next, second); // the entries stay; their payloads move
    std::vector<std::pair<std::string, int>> sorted;
    for (const NameNumberRec* entry = head; entry != nullptr; entry = entry->next)
        sorted.emplace_back(entry->text, entry->number);
    // Case is ignored, so a and A compare equal and their numbers 1 and 5 decide. For b and B the
    // numbers tie as well, and they keep the order they had before the sort.
    EXPECT_EQ(sorted, (std::vector<std::pair<std::string, int>>{{"a", 1}, {"A", 5}, {"b", 2}, {"B", 2}}));
    gFreeNameNumberList(head);
    EXPECT_EQ(gSortNameNumberList(nullptr), nullptr);
}
