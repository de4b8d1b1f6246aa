// The .HDL statement: the driver of the Verilog import. See VerilogImport.h.
//
// Steps of one statement: the operands and the file's path; the parse (pass 0, or the parse
// pass 0 kept); for each module converted, its subcircuit header with the reader's input
// pointing at the module's line; in pass 1 its instances and assigns (VerilogInstances.cpp).
// The reader's current subcircuit, folder, skip flag and input position are restored on
// every exit.
#include "netlist/VerilogImport.h"

#include "context/Output.h"
#include "context/RunFiles.h"
#include "netlist/SpiceInput.h"
#include "netlist/SpiceRecords.h"
#include "netlist/SpiceSubckts.h"
#include "netlist/VerilogConvert.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/FileSystem.h"
#include "util/Path.h"
#include "verilog/VerilogLexer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

using namespace VerilogDesign;

namespace
{

// The parse of the last .HDL statement of pass 0, which pass 1 reads again.
constexpr TKeptDesign& gKeptDesign = gSpiceReader.netlist.keptDesign;

// The reader state a statement changes while it converts, restored on every exit.
class TReaderStateGuard
{
public:
    TReaderStateGuard()
        : m_subckt(gCurrentSubckt), m_folder(gSpiceCurrentFolder), m_isSkipping(gSkipSubcktBody),
          m_input(gSpiceCurrentInput)
    {
        if (m_input != nullptr)
        {
            m_name = m_input->name;
            m_line = m_input->line;
        }
    }
    ~TReaderStateGuard()
    {
        gCurrentSubckt = m_subckt;
        gSpiceCurrentFolder = m_folder;
        gSkipSubcktBody = m_isSkipping;
        if (m_input != nullptr)
        {
            m_input->name = m_name;
            m_input->line = m_line;
        }
    }
    TReaderStateGuard(const TReaderStateGuard&) = delete;
    TReaderStateGuard& operator=(const TReaderStateGuard&) = delete;

private:
    SubcktRec* m_subckt;
    CStringU m_folder;
    bool m_isSkipping;
    InputFileRec* m_input;
    char* m_name = nullptr;
    std::int32_t m_line = 0;
};

// The Verilog file a statement names, absolute.
CStringU gHdlPath(const std::string& statement, CStringU& moduleOperand, CStringU& subcktOperand)
{
    CStringU name;
    gSpiceParseIncludeOperands(statement, name, &moduleOperand, &subcktOperand);
    // NOTE: in CDL the statement is upper-cased by its rewrite; the file name and the module,
    // both case-sensitive, are taken from the statement as the file writes it.
    if (gSpiceDialect == kDialectCdl && !gSpiceStatementAsWritten.empty())
        gSpiceParseIncludeOperands(gSpiceStatementAsWritten, name, &moduleOperand, nullptr);
    if (name.IsEmpty())
        gMessage(kMsgParseErrorHere, gFormat(gTranslateU(kTextCantOpenFile), statement), CStringU(), 0);
    return gRunFilePath(gSpiceCurrentFolder, name);
}

// The text of the Verilog file, read through one open: a file that is no regular one (a
// pipe or a device would be read without end), cannot be opened or read, is an output of
// the run or holds UTF-16 text ends the run with its error. Counted as an included file,
// its lines too when it is read again.
std::string gReadHdlText(const CStringU& path)
{
    const TFileToRead file = gOpenFileToRead(path.GetRaw());
    if (file.state == TOpenToRead::kNotRegular)
        gMessage(kMsgParseErrorHere, gFormat(gTranslateU(kTextNotRegularFile), path), CStringU(), 0);
    auto refuseUnread = [&path](int error)
    {
        gMessage(kMsgParseErrorHere,
                 gFormat(gTranslateU(kTextCantOpenFileBecause), path, CStringU(std::strerror(error))),
                 CStringU(), 0);
    };
    if (!file.IsOpen())
        refuseUnread(file.error);
    TFileIdentity identity;
    identity.exists = true;
    identity.isRegular = true;
    identity.device = file.device;
    identity.inode = file.inode;
    gRefuseInputThatIsOutput(identity, path);
    std::string text;
    try
    {
        if (!gReadOpenFile(file, text))
            refuseUnread(errno);
    }
    catch (const std::bad_alloc&)
    {
        gMessage(kMsgParseError, CStringU(kTextNoMemoryForNetlist), path, 0);
    }
    if (gIsUtf16Start(reinterpret_cast<const unsigned char*>(text.data()),
                      std::min<std::size_t>(text.size(), 2)))
        gMessage(kMsgParseErrorHere, gFormat(gTranslateU(kTextUtf16File), path), CStringU(), 0);
    if (gSpiceCountIncludedFile(identity, path))
    {
        std::int64_t lines = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            lines += gIsVerilogLineEnd(text, i);
        gSpiceCountLinesReadAgain(lines);
    }
    return text;
}

// The parsed design of the file: parsed now in pass 0 (a failure ends the run with the
// parser's error at its line), the parse of pass 0 in pass 1. Null in pass 1 when the file
// does not parse.
const Design* gDesignFor(const CStringU& path, int pass)
{
    const std::string raw = path.GetRaw();
    if (pass == 1 && gKeptDesign.design != nullptr && gKeptDesign.path == raw)
        return gKeptDesign.design.get();
    gKeptDesign = TKeptDesign{};
    TVerilogParserReturn parsed = gParseVerilogBuffer(gReadHdlText(path));
    if (!parsed.success)
    {
        if (pass == 1)
            return nullptr;
        gMessage(kMsgParseError, CStringU(parsed.errorText.c_str()), path, parsed.errorLine);
    }
    gKeptDesign.path = raw;
    gKeptDesign.design = std::move(parsed.design);
    return gKeptDesign.design.get();
}

// The subcircuit header of a module: ".subckt <name> <pins>".
std::string gModuleHeader(const Module& module, const std::string& name, const char* file)
{
    std::string header = ".subckt " + name;
    for (const std::string& pin : gHdlModulePins(module, gKeptDesign.madeNets))
    {
        gRequireHdlLineName(pin, module, file, module.line);
        header.append(" ").append(pin);
    }
    return header;
}

// Reads the Verilog file of the path in the pass: every module, or only moduleOperand's,
// named subcktOperand when that is given (see VerilogImport.h).
void gReadHdlDesign(const CStringU& path, const CStringU& moduleOperand, const CStringU& subcktOperand,
                    int pass)
{
    if (pass == 0)
        gOutputMessage(kMaskRunLog, true, gFormat(gTranslateU(kTextReadingHdlFile), path));
    const Design* design = gDesignFor(path, pass);
    if (design == nullptr)
        return;

    const std::string onlyModule = moduleOperand.GetRaw();
    const std::string subcktName = subcktOperand.GetRaw();
    const char* file = gSpcStrDup(path.GetRaw().c_str());
    const TReaderStateGuard guard;
    THdlPinBudget pins(path);
    std::optional<THdlConverter> converter;
    if (pass == 1)
        converter.emplace(*design, file, onlyModule, pins, gKeptDesign.madeNets);
    for (const Module& module : design->modules)
    {
        if (!onlyModule.empty() && module.name != onlyModule)
            continue;
        const std::string name = subcktName.empty() ? std::string(module.name) : subcktName;
        if (gSpiceCurrentInput != nullptr)
        {
            gSpiceCurrentInput->name = const_cast<char*>(file);
            gSpiceCurrentInput->line = module.line + 1;
        }
        gRequireHdlLineName(name, module, file, module.line);
        pins.Count(gVerilogModulePinCount(module), module, module.line);
        gSkipSubcktBody = false;
        gCurrentSubckt = gSpiceParseSubckt(name, gModuleHeader(module, name, file), file, module.line);
        // A module whose subcircuit was defined before (its body read) is a duplicate
        // definition: the first one stands, as for .SUBCKT.
        if (converter && !gSkipSubcktBody)
            converter->ConvertModule(module);
    }
    if (pass == 1)
        gKeptDesign = TKeptDesign{};
}

} // namespace

void gReadHdlFile(const std::string& statement, int pass)
{
    CStringU moduleOperand;
    CStringU subcktOperand;
    const CStringU path = gHdlPath(statement, moduleOperand, subcktOperand);
    gReadHdlDesign(path, moduleOperand, subcktOperand, pass);
}

void gReadHdlNetlist(const CStringU& path, int pass)
{
    gReadHdlDesign(path, CStringU(), CStringU(), pass);
}
