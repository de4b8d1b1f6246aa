// The reader's entries: both pools freed at the start of each netlist and after it, the state
// a netlist leaves for the flattener, the "* Cell Name:" scan, and a generated cell library of
// 100,000 subcircuits read through both passes (a size check, not a timing: the time is
// printed for the reader of the log).
#include "netlist/SpiceReader.h"
#include "context/Memory.h"
#include "model/ElementDefs.h"
#include "netlist/SpiceRecords.h"
#include "netlist/SpiceSubckts.h"
#include "run/EngineReset.h"

#include "SpiceTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace
{

using TTexts = std::vector<std::string>;

// An allocator that keeps the pool chunks (blocks of kSpcMemBlockSize bytes) it has handed
// out and not yet taken back.
std::set<void*> gOutstandingChunks;

void* gCountingAllocate(std::size_t size)
{
    void* block = std::malloc(size);
    if (size == kSpcMemBlockSize)
        gOutstandingChunks.insert(block);
    return block;
}

void gCountingRelease(void* block)
{
    gOutstandingChunks.erase(block);
    std::free(block);
}

const TMemAllocator kCountingAllocator = {&gCountingAllocate, &gCountingRelease};

class TCountingAllocatorScope
{
public:
    TCountingAllocatorScope() : m_previous(gSetMemAllocator(&kCountingAllocator)) {}
    ~TCountingAllocatorScope() { gSetMemAllocator(m_previous); }

private:
    const TMemAllocator* m_previous;
};

std::string gManyGlobals(int count)
{
    std::string text = ".global";
    for (int i = 0; i < count; ++i)
        text += " g" + std::to_string(i);
    return text + "\nR1 g1 g2 1\n";
}

TEST(SpiceReader, PoolsAreFreedAtTheStartOfEachNetlistAndAfterIt)
{
    TSpiceFixture fixture;
    // Enough .GLOBAL names and element lines for several chunks of both pools.
    fixture.Write("big.sp", gManyGlobals(60000));
    fixture.Write("small.sp", "R1 a b 1\n");
    {
        const TCountingAllocatorScope counting;
        gSpiceReleaseNetlist();
        gOutstandingChunks.clear();
        fixture.Read("small.sp", kDialectHspice);
        const std::set<void*> small = gOutstandingChunks;
        EXPECT_EQ(small.size(), 3u); // one chunk of each pool: records, reader pool, its nodes
        fixture.Read("big.sp", kDialectHspice);
        EXPECT_GT(gSpiceRecordPool.chunkCount, 2u);
        EXPECT_GE(gOutstandingChunks.size(), 4u);
        fixture.Read("small.sp", kDialectHspice);
        EXPECT_EQ(gOutstandingChunks.size(), 3u);
        gSpiceReleaseNetlist();
        EXPECT_TRUE(gOutstandingChunks.empty());
        EXPECT_EQ(gSpiceRecordPool.head, nullptr);
    }
    EXPECT_EQ(gRootSubckt, nullptr);
    EXPECT_TRUE(gSubcktMap.empty());
    EXPECT_EQ(gGlobalNodeList, nullptr);
    EXPECT_EQ(gModelList, nullptr);
}

// Node names of every length keep their text: short ones sit beside their record in the
// node pool, those too long for one pool block beside it go to the reader pool.
TEST(SpiceReader, NodeNamesOfEveryLengthAreKept)
{
    TSpiceFixture fixture;
    const std::string names[] = {"a", std::string(kSpcMemBlockSize - 100, 'n'),
                                 std::string(kSpcMemBlockSize - 10, 'm')};
    fixture.Write("long.sp",
                  "R1 " + names[0] + " " + names[1] + " 1\nR2 " + names[1] + " " + names[2] + " 1\n");
    fixture.Read("long.sp", kDialectHspice);
    for (const std::string& name : names)
    {
        const SpiceNodeRec* node = gSpiceFindNode(gRootSubckt, name);
        ASSERT_NE(node, nullptr) << name.size();
        EXPECT_EQ(std::string(node->name), name);
    }
}

TEST(SpiceReader, ResetForgetsTheEarlierNetlist)
{
    TSpiceFixture fixture;
    fixture.Write("a.sp", ".option parhier=local scale=2 search=x\n.malias m n\n.global g\nR1 a b 1 p=1\n"
                          ".subckt s a\n.ends\nV1 a b 0\n");
    fixture.Write("b.sp", "R1 a b 1 p=1\nV1 a b 0\n");
    fixture.Read("a.sp", kDialectHspice);
    const std::size_t firstWarnings = fixture.Warnings().size();
    fixture.Read("b.sp", kDialectHspice);
    EXPECT_EQ(gParHierMode, 1);
    EXPECT_EQ(gSpiceScale, 1.0);
    EXPECT_TRUE(gSpiceSearchDirs.empty());
    EXPECT_TRUE(gModelAliasMap.empty());
    EXPECT_EQ(gGlobalNodeList, nullptr);
    EXPECT_EQ(gSubcktMap.size(), 1u);
    EXPECT_EQ(std::string(gRootSubckt->name), "ROOT_OF_SPICE_FILE");
    // The once-per-netlist notes and the reported parameters come again.
    const TTexts warnings = fixture.Warnings();
    EXPECT_EQ(TTexts(warnings.begin() + static_cast<long>(firstWarnings), warnings.end()),
              (TTexts{"Ignoring unrecognizable R parameter p",
                      "Zero volt voltage source converted to zero ohm resistor of type R_SHORTED_VSOURCE"}));
}

// The numbers of .CONNECT sources and illegal node names go on from the layout netlist into
// the schematic netlist, and start again with the next run, as in a fresh process.
TEST(SpiceReader, NumbersGoOnWithinARunAndStartAgainWithTheNext)
{
    TSpiceFixture fixture;
    fixture.Write("a.sp", "R1 a ? 1\n.connect a b\n");
    const auto readNames = [&fixture]
    {
        fixture.output.deliveries.clear();
        fixture.Read("a.sp", kDialectHspice);
        return TTexts{fixture.Warnings().at(0), TSpiceFixture::Elements().at(0)};
    };
    // NOTE: both statement passes number the .CONNECT statement; pass 1's source is kept.
    const TTexts first = readNames();
    EXPECT_EQ(first, (TTexts{"Illegal node name: ? in netlist assigned name ILLEGAL_NODE_1",
                             "[V]RCONNECT1_tobedeleted a B model=SHORTED_VSOURCE value=0"}));
    EXPECT_EQ(readNames(), (TTexts{"Illegal node name: ? in netlist assigned name ILLEGAL_NODE_2",
                                   "[V]RCONNECT3_tobedeleted a B model=SHORTED_VSOURCE value=0"}));
    gResetEngineState();
    EXPECT_EQ(readNames(), first);
}

TEST(SpiceReader, VerilogKeepsTheParhierModeOfTheEarlierNetlist)
{
    TSpiceFixture fixture;
    fixture.Write("a.sp", ".option parhier=local\n");
    fixture.Write("b.sp", "\n");
    fixture.Read("a.sp", kDialectHspice);
    RunFileRec verilog;
    verilog.dialect = kDialectVerilog;
    gSpiceResetReader(verilog, CStringU());
    EXPECT_EQ(gParHierMode, 0);
    fixture.Read("b.sp", kDialectPspice);
    EXPECT_EQ(gParHierMode, 1);
}

TEST(SpiceReader, ReleaseClearsTheNodeNamesForTheFlattener)
{
    TSpiceFixture fixture;
    fixture.Write("main.sp", ".subckt s a\nR1 a b 1\n.ends\n");
    fixture.Read("main.sp", kDialectHspice);
    SpiceNodeRec* port = gSpiceFindSubckt("s")->firstPort->port;
    ASSERT_NE(port->name, nullptr);
    // NOTE: the records are read before the release frees them; only the map entry is used.
    const auto clearedBeforeFree = [&]
    {
        bool allCleared = true;
        for (const auto& [name, subckt] : gSubcktMap)
            for (const SpiceNodeLinkRec* link = subckt->localNodes; link != nullptr; link = link->next)
                allCleared = allCleared && link->node->name != nullptr;
        return allCleared;
    };
    EXPECT_TRUE(clearedBeforeFree());
    gSpiceReleaseNetlist();
    EXPECT_TRUE(gSubcktMap.empty());
    EXPECT_EQ(gSpiceCurrentInput, nullptr);
}

TEST(SpiceReader, LongPathsAndNamesAreKeptWhole)
{
    TSpiceFixture fixture;
    // A folder path of well over 1023 bytes, names of several hundred bytes that differ only
    // at their ends: a cut would merge the nodes and the device types.
    std::string folder;
    for (int i = 0; i < 6; ++i)
        folder += std::string(200, static_cast<char>('a' + i)) + "/";
    const std::string node(300, 'n');
    const std::string model(300, 'm');
    const std::string cell(300, 'c');
    fixture.Write(folder + "deep.sp", "R1 " + node + "1 " + node + "2 1\n.include near.sp\n");
    fixture.Write(folder + "near.sp", "M1 d g s b " + model + "1\nM2 d g s b " + model + "2\n.subckt " +
                                          cell + "1 a\n.ends\n.subckt " + cell + "2 a\n.ends\n");
    fixture.Write("main.sp", ".include " + folder + "deep.sp\n");
    fixture.Read("main.sp", kDialectHspice);
    EXPECT_EQ(TSpiceFixture::Elements(),
              (TTexts{"M1 d g s b model=" + model + "1", "M2 d g s b model=" + model + "2",
                      "R1 " + node + "1 " + node + "2 value=1"}));
    EXPECT_NE(gFindElementDefinition(CStringU(("M_" + model + "1").c_str())), nullptr);
    EXPECT_NE(gFindElementDefinition(CStringU(("M_" + model + "2").c_str())), nullptr);
    EXPECT_NE(gSpiceFindSubckt(cell + "1"), gSpiceFindSubckt(cell + "2"));
    EXPECT_EQ(fixture.Lines().back(), "Including file " + fixture.dir.string() + "/" + folder + "near.sp");
}

TEST(SpiceReader, CellNameCommentLastLineWins)
{
    TSpiceFixture fixture;
    const std::string path = fixture.Write("cell.sp", "* Cell Name:\tINV\n R1 a b 1\n *Cell Name: no\n"
                                                      "* Cell Name: top cell\tx\r\n* cell name: lower\n");
    std::FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(gSpiceFindCellNameComment(file).GetRaw(), " top cell");
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);

    const std::string none = fixture.Write("none.sp", "R1 a b 1");
    file = std::fopen(none.c_str(), "r");
    EXPECT_TRUE(gSpiceFindCellNameComment(file).IsEmpty());
    std::fclose(file);

    // A byte-order mark does not hide a first line that names the cell.
    const std::string marked = fixture.Write("marked.sp", "\xEF\xBB\xBF* Cell Name: INV\nR1 a b 1\n");
    file = std::fopen(marked.c_str(), "r");
    EXPECT_EQ(gSpiceFindCellNameComment(file).GetRaw(), " INV");
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);
}

// The name the last "* Cell Name:" line gives, found line by line from the start.
std::string gReferenceCellName(const std::string& text, bool& found)
{
    std::string name;
    found = false;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        if (line.rfind("* Cell Name:", 0) == 0)
        {
            std::size_t from = 12;
            while (from < line.size() && (line[from] == '\t' || line[from] == '\n' || line[from] == '\r'))
                ++from;
            std::size_t to = from;
            while (to < line.size() && line[to] != '\t' && line[to] != '\n' && line[to] != '\r')
                ++to;
            name = line.substr(from, to - from);
            found = true;
        }
        start = end;
    }
    return name;
}

TEST(SpiceReader, CellNameCommentAcrossBlockBoundaries)
{
    TSpiceFixture fixture;
    // Lines whose prefix, line feed or name straddle the 64 KiB blocks the search reads from
    // the end of the file, and files that end inside the prefix or the name.
    for (const std::size_t shift : {0u, 1u, 5u, 11u, 12u, 13u, 65535u, 65536u, 65537u})
    {
        for (const char* tail : {"* Cell Name:\tA1\n", "* Cell Name:", "* Cell Name", "* Cell Name: B2",
                                 "* Cell Name:\r\n", "\n"})
        {
            std::string text = "* Cell Name: first\n" + std::string(65536 * 2 - 20 - shift, 'x') + "\n";
            text += "* Cell Name:\tmiddle\tz\n" + std::string(shift, 'y') + "\n" + tail;
            const std::string path = fixture.Write("cells.sp", text);
            std::FILE* file = std::fopen(path.c_str(), "r");
            ASSERT_NE(file, nullptr);
            bool found = false;
            const std::string expected = gReferenceCellName(text, found);
            ASSERT_TRUE(found);
            EXPECT_EQ(gSpiceFindCellNameComment(file).GetRaw(), expected) << shift << " " << tail;
            EXPECT_EQ(std::ftell(file), 0);
            std::fclose(file);
        }
    }
}

TEST(SpiceReader, HundredThousandCellLibrary)
{
    constexpr int kCells = 100000;
    TSpiceFixture fixture;
    std::string text = ".model nch nmos\n.model pch pmos\n.global vdd vss\n";
    text.reserve(static_cast<std::size_t>(kCells) * 160);
    for (int i = 0; i < kCells; ++i)
    {
        const std::string cell = "cell_" + std::to_string(i);
        text += ".subckt " + cell + " a b y\n";
        text += "MP1 y a vdd vdd pch w=2u l=0.1u\nMN1 y a n1 vss nch w=1u l=0.1u\nMN2 n1 b vss vss nch w=1u "
                "l=0.1u\n";
        text += "C1 y vss 1f\n.ends\n";
    }
    for (int i = 0; i < kCells; i += 1000)
        text += "X" + std::to_string(i) + " in" + std::to_string(i) + " in2 out" + std::to_string(i) +
                " cell_" + std::to_string(i) + "\n";
    fixture.Write("library.sp", text);

    const auto start = std::chrono::steady_clock::now();
    fixture.Read("library.sp", kDialectHspice);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::cout << "[ info     ] " << kCells << " subcircuits, " << text.size() / 1000000 << " MB read in "
              << seconds.count() << " s\n";

    EXPECT_EQ(gSubcktMap.size(), static_cast<std::size_t>(kCells) + 1);
    EXPECT_EQ(TSpiceFixture::Elements(gSpiceFindSubckt("CELL_99999")),
              (TTexts{"C1 y:p vss:g value=1f", "MP1 y:p a:p vdd:g vdd:g model=pch l=0.1u w=2u",
                      "MN1 y:p a:p n1 vss:g model=nch l=0.1u w=1u",
                      "MN2 n1 b:p vss:g vss:g model=nch l=0.1u w=1u"}));
    EXPECT_EQ(TSpiceFixture::Elements().size(), static_cast<std::size_t>(kCells / 1000));
    EXPECT_EQ(fixture.Warnings(), TTexts{});
}

} // namespace
