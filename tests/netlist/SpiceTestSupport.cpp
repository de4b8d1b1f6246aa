// The SPICE reader's test fixture. See SpiceTestSupport.h.
#include "SpiceTestSupport.h"
#include "context/RunState.h"
#include "model/DeviceLetters.h"
#include "model/ElementDefs.h"
#include "netlist/SpiceInput.h"
#include "netlist/SpiceLines.h"
#include "netlist/SpiceReader.h"
#include "netlist/SpiceRecords.h"
#include "util/Path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>

namespace fs = std::filesystem;

// The initializers copy the globals before the body resets them; the destructor puts these copies
// back.
TSpiceFixture::TSpiceFixture() : m_runFiles(gRunFiles), m_options(gEngineOptions), m_dialect(gSpiceDialect)
{
    // mkdtemp writes the folder's name over the X's, so it needs a buffer it may change. A failure
    // is recorded with ADD_FAILURE because the ASSERT macros return from the function, which a
    // constructor does not allow.
    std::string pattern = (fs::temp_directory_path() / "zmc-spice-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot make a temporary folder";
    dir = pattern;
    // NOTE: a run of the driver earlier in this process leaves its options set; the reader
    // reads options (source/drain swapping, bulk terminals), so every fixture starts from
    // the defaults, as a run does.
    gResetEngineOptions();
    gSpiceResetReaderState();
    gResetElementDefinitionState();
}

TSpiceFixture::~TSpiceFixture()
{
    gSpiceResetReaderState();
    gResetElementDefinitionState();
    // Closes only streams opened through this fixture; one that was in the slot before it is still
    // its owner's. This must come before gRunFiles is restored, which overwrites the handles.
    for (int slot : {kRunFileLayout, kRunFileSchematic})
        if (gRunFiles[slot].file != nullptr && gRunFiles[slot].file != m_runFiles[slot].file)
            std::fclose(gRunFiles[slot].file);
    gRunFiles = m_runFiles;
    gEngineOptions = m_options;
    gSpiceDialect = m_dialect;
    // With an error code remove_all reports a failure instead of throwing, and an exception
    // leaving a destructor would end the process.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

std::string TSpiceFixture::Write(const std::string& name, const std::string& text)
{
    const fs::path path = dir / name;
    fs::create_directories(path.parent_path());
    // Binary mode keeps line endings as the test wrote them. The stream closes on return, so the
    // caller can open the file at once.
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path.string();
}

void TSpiceFixture::Open(const std::string& name, int dialect)
{
    const fs::path path = dir / name;
    RunFileRec& runFile = gRunFiles[kRunFileLayout];
    // A second Open or Read in one test replaces the stream of the first, but leaves alone a
    // stream that was there before the fixture.
    if (runFile.file != nullptr && runFile.file != m_runFiles[kRunFileLayout].file)
        std::fclose(runFile.file);
    runFile.file = std::fopen(path.c_str(), "r");
    // A failed assertion leaves only this method, so nothing is pushed, but the calling test goes
    // on.
    ASSERT_NE(runFile.file, nullptr) << path;
    runFile.path = path.filename().string();
    runFile.resolvedPath = path.string();
    runFile.dialect = dialect;
    gSpiceDialect = dialect;
    gSpiceSetCurrentFolder(CStringU(path.parent_path().c_str()));
    // The reader is given the address of the global slot, which outlives this call.
    gSpicePushInput(&runFile);
}

TLines TSpiceFixture::LogicalLines()
{
    TLines lines;
    bool isEnd = false;
    std::string statement;
    // The return value ends the loop, not isEnd. The counter already stands past the statement:
    // after a first line it is 2, and 1 is recorded. Without a current input the line is -1.
    while (gSpiceReadLogicalLine(statement, &isEnd))
        lines.emplace_back(statement, gSpiceCurrentInput != nullptr ? gSpiceCurrentInput->line - 1 : -1);
    return lines;
}

void TSpiceFixture::Read(const std::string& name, int dialect)
{
    const fs::path path = dir / name;
    RunFileRec& runFile = gRunFiles[kRunFileLayout];
    if (runFile.file != nullptr && runFile.file != m_runFiles[kRunFileLayout].file)
        std::fclose(runFile.file);
    runFile.file = std::fopen(path.c_str(), "r");
    ASSERT_NE(runFile.file, nullptr) << path;
    runFile.path = path.filename().string();
    runFile.resolvedPath = path.string();
    runFile.dialect = dialect;
    // Whatever stream is left in the slot, also after an exception, is closed by the next Open or
    // Read or by the destructor.
    gSpiceReadNetlist(runFile, CStringU(path.parent_path().c_str()));
}

namespace
{

std::string gNode(const SpiceNodeRec* node)
{
    // A missing node prints as "-", so the nodes after it keep their places in the line.
    if (node == nullptr)
        return "-";
    std::string text = node->name != nullptr ? node->name : "(null)";
    if (node->kind == kSpiceNodeGlobal)
        text += ":g";
    else if (node->kind == kSpiceNodePort)
        text += ":p";
    return text;
}

void gAppendNodes(std::string& line, std::span<SpiceNodeRec* const> nodes)
{
    // Unlike the nodes of an X line, unset nodes of a device are passed over without a trace.
    for (const SpiceNodeRec* node : nodes)
        if (node != nullptr)
            line += " " + gNode(node);
}

void gAppendModel(std::string& line, const ModelRec* model)
{
    if (model != nullptr)
        line += std::string(" model=") + model->name;
}

void gAppendParam(std::string& line, const SpiceParamRec* param)
{
    if (param != nullptr)
        line += std::string(" ") + param->name + "=" + param->expression;
}

std::string gParamList(const SpiceParamRec* list)
{
    // Each entry brings its own leading space, so an empty list adds nothing after "defaults:" or
    // "params:".
    std::string text;
    for (const SpiceParamRec* p = list; p != nullptr; p = p->next)
        text += std::string(" ") + p->name + "=" + p->expression;
    return text;
}

} // namespace

std::vector<std::string> TSpiceFixture::Elements(const SubcktRec* subckt)
{
    // Since null means the root, a failed lookup passed straight in gives the root's lines.
    if (subckt == nullptr)
        subckt = gRootSubckt;
    std::vector<std::string> lines;
    // Elements come list by list, so the lines follow the netlist's order only within one list.
    for (const ElementListRec* list = subckt->elementLists; list != nullptr; list = list->next)
    {
        for (const SpiceElementRec* e = list->head; e != nullptr; e = e->next)
        {
            std::string line;
            if (e->letter != list->letter)
                line += std::string("[") + list->letter + "]";
            line += std::string(1, e->letter) + e->name;
            // The list's letter, not the record's, decides which record type the cast below
            // assumes. A zero-volt source has the letter R but stays in the V list and prints as
            // "[V]R...".
            if (list->letter == 'X')
            {
                const auto* r = static_cast<const SpiceCallRec*>(e);
                for (const SpiceNodeLinkRec* link = r->firstNode; link != nullptr; link = link->next)
                    line += " " + gNode(link->node);
                line += std::string(" -> ") + (r->subckt != nullptr ? r->subckt->name : "(null)");
                gAppendParam(line, r->multiplicity);
                line += gParamList(r->params);
            }
            else if (gIsElementLetter(list->letter))
            {
                const auto* r = static_cast<const SpiceDeviceRec*>(e);
                gAppendNodes(line, gDeviceNodes(r));
                gAppendModel(line, r->model);
                for (const SpiceParamRec* param : gDeviceParams(r))
                    gAppendParam(line, param);
                gAppendParam(line, r->multiplicity);
            }
            else
                line += " ?";
            lines.push_back(line);
        }
    }
    return lines;
}

std::string TSpiceFixture::Header(const SubcktRec* subckt)
{
    // Null is not accepted here, unlike in Elements.
    std::string text = subckt->name;
    text += " ports:";
    for (const PortMapRec* port = subckt->firstPort; port != nullptr; port = port->next)
        text += " " + gNode(port->port);
    text += " defaults:" + gParamList(subckt->defaults);
    text += " params:" + gParamList(subckt->parameters);
    return text;
}
