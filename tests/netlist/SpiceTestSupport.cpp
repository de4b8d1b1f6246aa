// The SPICE reader's test fixture. See SpiceTestSupport.h.
#include "SpiceTestSupport.h"

#include "netlist/SpiceInput.h"
#include "netlist/SpiceLines.h"
#include "netlist/SpiceRecords.h"
#include "util/Path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

TSpiceFixture::TSpiceFixture() : m_runFiles(gRunFiles), m_options(gEngineOptions), m_dialect(gSpiceDialect)
{
    std::string pattern = (fs::temp_directory_path() / "zmc-spice-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot make a temporary folder";
    dir = pattern;
    gSpiceCloseAllInputs();
}

TSpiceFixture::~TSpiceFixture()
{
    gSpiceCloseAllInputs();
    for (int slot : {kRunFileLayout, kRunFileSchematic})
        if (gRunFiles[slot].file != nullptr && gRunFiles[slot].file != m_runFiles[slot].file)
            std::fclose(gRunFiles[slot].file);
    gRunFiles = m_runFiles;
    gEngineOptions = m_options;
    gSpiceDialect = m_dialect;
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

std::string TSpiceFixture::Write(const std::string& name, const std::string& text)
{
    const fs::path path = dir / name;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    return path.string();
}

void TSpiceFixture::Open(const std::string& name, int dialect)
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
    gSpiceDialect = dialect;
    gSpiceSetCurrentFolder(CStringU(path.parent_path().c_str()));
    gSpicePushInput(&runFile);
}

TLines TSpiceFixture::LogicalLines()
{
    TLines lines;
    bool isEnd = false;
    std::string statement;
    while (gSpiceReadLogicalLine(statement, &isEnd))
        lines.emplace_back(statement, gSpiceCurrentInput != nullptr ? gSpiceCurrentInput->line - 1 : -1);
    return lines;
}
