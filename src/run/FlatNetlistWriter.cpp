// The flat netlist writer. See FlatNetlistWriter.h.
#include "run/FlatNetlistWriter.h"

#include "context/FormatReport.h"
#include "context/Output.h"
#include "context/RunFiles.h"
#include "model/ClassList.h"
#include "model/FlatModel.h"
#include "model/ParamList.h"
#include "run/ConfigReport.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/EngineeringFormat.h"
#include "util/EngineeringFormatSettings.h"
#include "util/EngineeringScan.h"
#include "util/SystemInfo.h"

#include <cstdio>
#include <cstring>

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

void gWriteElementLine(std::FILE* file, const ElementRec* e, std::string& line)
{
    line = gFlatTokenName(e->name, false);
    for (std::uint32_t i = 0; i < e->terminalCount; ++i)
    {
        const NodeRec* node = e->terminals[i].node;
        if (node == nullptr)
            continue;
        line += ' ';
        line += gFlatTokenName(node->name, true);
    }
    const char* definitionName = gClassName(e->cls);
    if (definitionName != nullptr)
    {
        const std::size_t length = std::strlen(definitionName);
        const bool hasNoWord = length == 1 && std::strchr("CLR", definitionName[0]) != nullptr;
        if (!hasNoWord)
        {
            line += ' ';
            line += gFlatModelWord(definitionName);
        }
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
    const std::size_t length = std::strlen(definitionName);
    if (length == 1 && std::strchr("CLR", definitionName[0]) != nullptr)
        return std::string();
    if (length >= 3 && definitionName[1] == '_' && std::strchr("BCDJLMQR", definitionName[0]) != nullptr)
        return std::string(definitionName + 2);
    return std::string(definitionName[0] == 'X' ? definitionName + 1 : definitionName);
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
    std::string line;
    for (const ClassRec* cls = gElementClasses->first; cls != nullptr; cls = cls->next)
    {
        for (auto* e = static_cast<const ElementRec*>(cls->members); e != nullptr; e = e->next)
        {
            if (gElementSide(e) == side)
                gWriteElementLine(file, e, line);
        }
    }
    gWriteText(file, "\n.END\n");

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
