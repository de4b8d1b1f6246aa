// The SPICE reader's entries for the loader and the engine. See SpiceReader.h.
#include "netlist/SpiceReader.h"

#include "context/ResetHooks.h"
#include "netlist/SpiceInput.h"
#include "netlist/SpiceRecords.h"
#include "netlist/SpiceStatements.h"
#include "netlist/SpiceSubckts.h"
#include "netlist/VerilogImport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <vector>

void gSpiceResetReader(const RunFileRec& runFile, const CStringU& folder)
{
    // NOTE: both pools are freed, not only forgotten: a window application reads netlist
    // after netlist, and nothing of a netlist is needed once the next one starts.
    gSpiceForgetNetlist();
    if (runFile.dialect != kDialectVerilog)
        gParHierMode = 1;
    gSpiceDialect = runFile.dialect;
    gSpiceReader.netlist.netlistFolder = folder;
    gSpiceSetCurrentFolder(folder);
    gRootSubckt = gCurrentSubckt = gSpiceParseSubckt(kSpiceRootName, "", nullptr, -1);
}

void gSpiceReadStatementPass(const RunFileRec& runFile, int pass)
{
    gSpiceSetCurrentFolder(gSpiceReader.netlist.netlistFolder);
    gCurrentSubckt = gRootSubckt;
    gSpicePushInput(&runFile);
    gStatementPass = pass;
    gSpiceStartIncludeCount();
    gSpiceReadStatements(pass);
    gCurrentSubckt = gRootSubckt;
}

void gSpiceReadHdlPass(const RunFileRec& runFile, int pass)
{
    gSpiceSetCurrentFolder(gSpiceReader.netlist.netlistFolder);
    gCurrentSubckt = gRootSubckt;
    gSpicePushInput(&runFile);
    gStatementPass = pass;
    gSpiceStartIncludeCount();
    gReadHdlNetlist(CStringU::FromRaw(runFile.resolvedPath), pass);
    bool isEnd = false;
    gSpicePopInput(&isEnd, true);
    gCurrentSubckt = gRootSubckt;
}

void gSpiceReadNetlist(const RunFileRec& runFile, const CStringU& folder,
                       const std::function<void(int pass)>& afterPass)
{
    gSpiceResetReader(runFile, folder);
    for (int pass = 0; pass < 2; ++pass)
    {
        gSpiceReadStatementPass(runFile, pass);
        if (afterPass)
            afterPass(pass);
    }
}

void gSpiceReleaseNetlist()
{
    for (const auto& [name, subckt] : gSubcktMap)
    {
        for (PortMapRec* port = subckt->firstPort; port != nullptr; port = port->next)
            port->port->name = nullptr;
        for (SpiceNodeLinkRec* link = subckt->localNodes; link != nullptr; link = link->next)
            link->node->name = nullptr;
        for (SpiceNodeLinkRec* link = subckt->globalNodes; link != nullptr; link = link->next)
            link->node->name = nullptr;
    }
    gSpiceForgetNetlist();
}

void gRegisterReaderResetHooks()
{
    gRegisterResetHook(kResetReaderState, gSpiceResetReaderState);
}

namespace
{

constexpr char kCellNamePrefix[] = "* Cell Name:";
constexpr std::size_t kCellNamePrefixLength = sizeof kCellNamePrefix - 1;
constexpr std::size_t kCellNameBlockSize = 65536;

bool gIsCellNameStop(int c)
{
    return c == '\t' || c == '\n' || c == '\r';
}

// The name of a "* Cell Name:" line whose prefix has been read: leading tabs and line ends
// skipped, then up to a tab, a line end or the end of the file.
std::string gReadCellName(std::FILE* file)
{
    int c = std::fgetc(file);
    while (c != EOF && gIsCellNameStop(c))
    {
        // NOTE: a line end (LF, CR LF or a CR alone) ends the line, and the name after it
        // is empty.
        if (c == '\n' || c == '\r')
            return std::string();
        c = std::fgetc(file);
    }
    std::string name;
    for (; c != EOF && !gIsCellNameStop(c); c = std::fgetc(file))
        name += static_cast<char>(c);
    return name;
}

// The forward scan, byte by byte, for a stream that cannot seek.
CStringU gFindCellNameForward(std::FILE* file)
{
    std::string name;
    bool found = false;
    std::string line;
    for (int c = std::fgetc(file);; c = std::fgetc(file))
    {
        if (c != EOF)
            line += static_cast<char>(c);
        if (c != '\n' && c != '\r' && c != EOF)
            continue;
        if (line.starts_with(kCellNamePrefix))
        {
            std::size_t start = kCellNamePrefixLength;
            while (start < line.size() && gIsCellNameStop(line[start]))
                ++start;
            std::size_t stop = start;
            while (stop < line.size() && !gIsCellNameStop(line[stop]))
                ++stop;
            name = line.substr(start, stop - start);
            found = true;
        }
        line.clear();
        if (c == EOF)
            break;
    }
    std::rewind(file);
    return found ? CStringU(name.c_str()) : CStringU();
}

} // namespace

CStringU gSpiceFindCellNameComment(std::FILE* file)
{
    // The last such line wins, so the file is searched from its end, a block at a time; the
    // blocks overlap by the prefix's length so that no line start is missed between them.
    off_t from = ftello(file);
    if (from < 0)
        return gFindCellNameForward(file);
    // A UTF-8 byte-order mark is no part of the first line.
    char mark[3] = {};
    if (std::fread(mark, 1, sizeof mark, file) == sizeof mark && std::memcmp(mark, "\xEF\xBB\xBF", 3) == 0)
        from += 3;
    if (fseeko(file, 0, SEEK_END) != 0)
        return gFindCellNameForward(file);
    const off_t end = ftello(file);
    if (end < 0)
    {
        std::rewind(file);
        return gFindCellNameForward(file);
    }
    // The byte before a block, the block, and the prefix's length after it.
    std::vector<char> block(1 + kCellNameBlockSize + kCellNamePrefixLength);
    off_t high = end;
    off_t found = -1;
    while (high > from && found < 0)
    {
        const off_t low = std::max<off_t>(from, high - static_cast<off_t>(kCellNameBlockSize));
        // The bytes low .. high, and the prefix's length beyond, and the byte before low.
        const off_t readFrom = low > from ? low - 1 : low;
        const off_t readTo = std::min<off_t>(end, high + static_cast<off_t>(kCellNamePrefixLength));
        const auto count = static_cast<std::size_t>(readTo - readFrom);
        if (fseeko(file, readFrom, SEEK_SET) != 0 || std::fread(block.data(), 1, count, file) != count)
        {
            std::rewind(file);
            return gFindCellNameForward(file);
        }
        // A line starts at from and after every line end (LF, or a CR alone); the last start
        // in low .. high with the prefix is the last line.
        for (off_t at = high - 1; at >= low; --at)
        {
            const auto offset = static_cast<std::size_t>(at - readFrom);
            const bool isLineStart = at == from || block[offset - 1] == '\n' || block[offset - 1] == '\r';
            if (isLineStart && static_cast<std::size_t>(readTo - at) >= kCellNamePrefixLength &&
                std::memcmp(block.data() + offset, kCellNamePrefix, kCellNamePrefixLength) == 0)
            {
                found = at;
                break;
            }
        }
        high = low;
    }
    std::string name;
    if (found >= 0 && fseeko(file, found + static_cast<off_t>(kCellNamePrefixLength), SEEK_SET) == 0)
        name = gReadCellName(file);
    std::rewind(file);
    return found >= 0 ? CStringU(name.c_str()) : CStringU();
}
