// The flat netlist writer. See FlatNetlistWriter.h.
#include "run/FlatNetlistWriter.h"

#include "context/FormatReport.h"
#include "context/Output.h"
#include "context/RunFiles.h"
#include "model/ClassList.h"
#include "model/DeviceLetters.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"
#include "model/SymbolTable.h"
#include "netlist/MadeNames.h"
#include "netlist/SpiceSubckts.h"
#include "run/ConfigReport.h"
#include "strings/AsciiChars.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/EngineeringFormat.h"
#include "util/EngineeringFormatSettings.h"
#include "util/EngineeringScan.h"
#include "util/SystemInfo.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <unordered_map>

namespace
{

void gWriteText(std::FILE* file, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), file);
}

// Whether a printed value reads back as the value under the engine's exact comparison.
bool gReadsBackAs(const CStringU& text, double value)
{
    double read = 0.0;
    gScanEngineeringNumberU(text, &read, boost::logic::indeterminate);
    return gCompareWithTolerance(read, value, 0.0) == 0;
}

// A parameter value in engineering notation as the number-format settings print it; when
// that text would read back as another value (10.653u printed with 4 digits is 10.65u), with
// as many more significant digits as it takes, so that the flat netlist compares like the
// netlist it was written from.
std::string gFlatParameterValue(double value)
{
    char text[kParamItemSize];
    gFormatParameterValue(text, sizeof text, value);
    CStringU printed(text);
    const TEngineeringFormatSettings& settings = gGetEngineeringFormatSettings();
    for (unsigned digits = settings.GetDefaultEngineeringFormatDigits() + 1;
         digits <= kEngineeringDigitsMax + 1 && !gReadsBackAs(printed, value); ++digits)
    {
        printed = CStringU(gFormatEngineering(value, digits, true, false, boost::logic::indeterminate,
                                              settings.GetDefaultEngineeringFormatUnitScale(),
                                              boost::logic::indeterminate));
    }
    return printed.GetUtf8();
}

// "%s=%s " for every parameter, geometric first, each value in engineering notation.
void gAppendParameters(const ParamListRec* list, std::string& line)
{
    if (list == nullptr)
        return;
    for (const ParamRec* p : {list->geometric, list->values})
    {
        for (; p != nullptr; p = p->next)
        {
            line += p->name;
            line += '=';
            line += gFlatParameterValue(p->value);
            line += ' ';
        }
    }
}

bool gIsOneOfNoCase(const std::string& token, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (gSymbolCompare(token.c_str(), name) == 0)
            return true;
    return false;
}

// Whether the reader of the dialect takes a node token as the name it writes. The netlist's
// own names passed its reader already; an edited name may not: in HSPICE a name that starts
// with a digit is a number ("5@X1" is node 5) and GND is ground, in Ferrox GND and 0 are
// ground, and everywhere a token that starts with '$', '*' or ';' starts a comment (but the
// PSpice global names "$G_...") and in PSpice ';' anywhere does.
bool gNodeTokenReadsBack(const std::string& token, bool isEdited, int dialect)
{
    if (token.empty())
        return false;
    const char first = token[0];
    const bool isPspiceGlobal = dialect == kDialectPspice && token.size() >= 3 &&
                                (token[1] == 'G' || token[1] == 'g') && token[2] == '_';
    if ((first == '$' && !isPspiceGlobal) || first == '*' || first == ';')
        return false;
    if ((dialect == kDialectPspice || dialect == kDialectVerilog) && token.find(';') != std::string::npos)
        return false;
    switch (dialect)
    {
    case kDialectHspice:
        if (kHspiceFirstCharacters.find(first) == std::string_view::npos)
            return false;
        if (gIsAsciiDigit(first))
        {
            // Only a whole number as the reader writes one stays itself (one beyond 32 bits
            // keeps its name there too).
            if (first == '0')
                return false;
            for (char c : token)
                if (!gIsAsciiDigit(c))
                    return false;
            return true;
        }
        return !isEdited || !gIsOneOfNoCase(token, {"GND", "GND!", "GROUND"});
    case kDialectFerrox:
        return !isEdited || !gIsOneOfNoCase(token, {"0", "GND", "GND!", "GROUND"});
    default:
        return true;
    }
}

// The tokens the file writes for the names of one side. A name is edited into one SPICE
// token (gFlatTokenName); a name that needs no edit and reads back as itself is written as
// it is. Any other name is written as its edited form, with a leading '_' where that would
// not read back as itself, and with the first free suffix "#<k>" where that is the token of
// another name: a name of the side that is written as it is, or a token given before. So
// the nets and devices of the file are those of the side, one for one, and the names that
// need no change keep them. Costs: a lookup in the side's name table and one in the tokens
// given, per name that changes.
class TFlatTokens
{
public:
    TFlatTokens(NetlistSide side, int dialect)
        : m_side(side), m_dialect(dialect),
          m_givenNodes([side](const std::string& token)
                       { return gFindNodeByName(token.c_str(), side) != nullptr; }),
          m_givenElements([side](const std::string& token)
                          { return gFindElementByName(token.c_str(), side) != nullptr; })
    {
    }

    std::string Node(const NodeRec* node)
    {
        std::string token = gFlatTokenName(node->name, true);
        const bool isEdited = token != node->name;
        if (!isEdited && gNodeTokenReadsBack(token, false, m_dialect))
            return token;
        const auto [entry, isNew] = m_nodeTokens.try_emplace(node);
        if (isNew)
        {
            if (!gNodeTokenReadsBack(token, isEdited, m_dialect))
                token.insert(0, 1, '_');
            entry->second = Distinct(node->name, token, true);
        }
        return entry->second;
    }

    std::string Element(const ElementRec* element)
    {
        std::string token = gFlatTokenName(element->name, false);
        if (token == element->name)
            return token;
        return Distinct(element->name, token, false);
    }

    // The names written otherwise than their edited forms, and the first of them.
    std::int64_t RenamedCount() const { return m_renamedCount; }
    const std::string& FirstRenamed() const { return m_firstRenamed; }
    const std::string& FirstRenamedToken() const { return m_firstRenamedToken; }

private:
    std::string Distinct(const char* name, const std::string& token, bool isNode)
    {
        TMadeNames& given = isNode ? m_givenNodes : m_givenElements;
        std::string candidate = given.Make(token);
        given.Reserve(candidate);
        if (candidate != gFlatTokenName(name, isNode) && m_renamedCount++ == 0)
        {
            m_firstRenamed = name;
            m_firstRenamedToken = candidate;
        }
        return candidate;
    }

    NetlistSide m_side;
    int m_dialect;
    std::unordered_map<const NodeRec*, std::string> m_nodeTokens;
    // The tokens given, apart from the names of the side written as they are.
    TMadeNames m_givenNodes;
    TMadeNames m_givenElements;
    std::int64_t m_renamedCount = 0;
    std::string m_firstRenamed;
    std::string m_firstRenamedToken;
};

// Whether a line of the class carries a model word: not when the class is a letter whose
// lines without a model name no model (kFlatModelNameOrNone: a two-terminal device with a
// value).
bool gHasFlatModelWord(const char* definitionName)
{
    return gDeviceLetter(definitionName[0]).flatWord != kFlatModelNameOrNone || definitionName[1] != '\0';
}

void gWriteElementLine(std::FILE* file, const ElementRec* e, TFlatTokens& tokens, std::string& line)
{
    line = tokens.Element(e);
    for (std::uint32_t i = 0; i < e->terminalCount; ++i)
    {
        const NodeRec* node = e->terminals[i].node;
        if (node == nullptr)
            continue;
        line += ' ';
        line += tokens.Node(node);
    }
    const char* definitionName = gClassName(e->cls);
    if (definitionName != nullptr && gHasFlatModelWord(definitionName))
    {
        line += ' ';
        line += gFlatModelWord(definitionName);
    }
    line += ' ';
    if (!(e->flags & kElementChain))
        gAppendParameters(e->params, line);
    line += '\n';
    gWriteText(file, line);
}

} // namespace

std::string gFlatModelWord(const char* definitionName)
{
    if (!gHasFlatModelWord(definitionName))
        return std::string();
    const TFlatWord rule = gDeviceLetter(definitionName[0]).flatWord;
    if (rule == kFlatCalledName)
        return std::string(definitionName + 1);
    const bool isModelName = (rule == kFlatModelName || rule == kFlatModelNameOrNone) &&
                             std::strlen(definitionName) >= 3 && definitionName[1] == '_';
    return std::string(isModelName ? definitionName + 2 : definitionName);
}

std::string gFlatTokenName(const char* name, bool isNode)
{
    std::string token;
    token.reserve(std::strlen(name));
    for (const char* c = name; *c != '\0'; ++c)
    {
        if (*c == ')')
            continue;
        token += *c == '(' ? '@' : *c;
    }
    if (isNode)
    {
        while (!token.empty() && token.back() == '/')
            token.pop_back();
    }
    return token;
}

void gWriteFlatNetlist(const RunFileRec& source, const RunFileRec& output)
{
    if (gElementClasses == nullptr)
        gReportCorruptedDatabase();
    std::FILE* file = output.file;
    if (file == nullptr)
        return;
    gOutputMessage(kMaskRunLog, true, CStringU());
    gOutputMessage(kMaskRunLog, true,
                   gFormat(gTranslateU(kTextWritingFlatNetlist), source.path, output.path));

    const CStringU version = gVersionText.empty() ? CStringU(gGetVersionString()) : CStringU(gVersionText);
    gWriteText(file, gFormat(gTranslateU(kTextFlatNetlistHeader), source.path, version).GetRaw());
    gWriteText(file, "\n");
    gWriteText(file, gTranslateU(kTextFlatNetlistExplanation).GetRaw());
    gWriteEngineConfigurationComments(file);

    const RunFileRec& layout = gRunFiles[kRunFileLayout];
    const bool isLayout = &source == &layout || (source.file != nullptr && source.file == layout.file);
    const NetlistSide side = isLayout ? kSideLayout : kSideSchematic;
    TFlatTokens tokens(side, source.dialect);
    std::string line;
    for (const ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
    {
        for (auto* e = static_cast<const ElementRec*>(cls->members); e != nullptr; e = e->next)
        {
            if (gElementSide(e) == side)
                gWriteElementLine(file, e, tokens, line);
        }
    }
    gWriteText(file, "\n.END\n");
    if (tokens.RenamedCount() > 0)
        gWarning(gFormat(gTranslateU(kTextFlatNamesRenamed), output.path,
                         std::to_string(tokens.RenamedCount()), tokens.FirstRenamed(),
                         tokens.FirstRenamedToken()));

    // NOTE: the stream is closed here and forgotten in the run's files, so the end of the
    // run does not close it again. Closing it puts the complete netlist in place of the file.
    for (RunFileRec& runFile : gRunFiles)
    {
        if (runFile.file == file)
            runFile.file = nullptr;
    }
    if (!gCloseStream(file))
        gFormatMessage(kMsgErrorNoFile, gTranslateU(kTextCantWriteFile), output.path);
}
