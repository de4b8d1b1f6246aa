// The .INCLUDE and .LIB statements: an included file is read in place of its statement, in
// both passes; a library section is found by its ".LIB label" statement and read up to
// .ENDL. See SpiceInput.h.
#include "context/EngineUi.h"
#include "context/Output.h"
#include "context/RunState.h"
#include "netlist/SpiceElements.h"
#include "netlist/SpiceInput.h"
#include "netlist/SpiceLines.h"
#include "netlist/SpiceStatements.h"
#include "netlist/SpiceTokens.h"
#include "strings/Format.h"
#include "strings/Translate.h"

namespace
{

// The name of an include-like statement, and in CDL the same name as the file writes it
// (before the CDL rewrite upper-cased it).
void gIncludeNames(const std::string& statement, CStringU& name, CStringU* label, CStringU& nameAsWritten)
{
    gSpiceParseIncludeOperands(statement, name, label, nullptr);
    nameAsWritten.Empty();
    if (gSpiceDialect == kDialectCdl && !gSpiceStatementAsWritten.empty())
        gSpiceParseIncludeOperands(gSpiceStatementAsWritten, nameAsWritten, nullptr, nullptr);
}

// An include statement without a file name cannot be opened: the statement is named.
void gRequireName(const CStringU& name, const std::string& statement)
{
    if (name.IsEmpty())
        gMessage(kMsgParseErrorHere, gFormat(gTranslateU(kTextCantOpenFile), statement), CStringU(), 0);
}

} // namespace

void gSpiceExecuteInclude(const std::string& statement, int pass)
{
    CStringU name;
    CStringU nameAsWritten;
    gIncludeNames(statement, name, nullptr, nameAsWritten);
    gRequireName(name, statement);
    gSpiceOpenInclude(name, nameAsWritten);
    if (pass == 0)
        gOutputMessage(
            kMaskRunLog, true,
            gFormat(CStringU("%s") + gTranslateU(kTextIncludingFile) + " %s", "", gSpiceCurrentInput->name));
}

bool gSpiceExecuteLib(const std::string& statement, int pass, bool* endFlag)
{
    CStringU name;
    CStringU label;
    CStringU nameAsWritten;
    gIncludeNames(statement, name, &label, nameAsWritten);
    gRequireName(name, statement);
    const CStringU statementFile =
        gSpiceCurrentInput != nullptr ? CStringU(gSpiceCurrentInput->name) : CStringU();
    const int statementLine = gSpiceCurrentInput != nullptr ? gSpiceCurrentInput->line - 1 : 0;

    gSpiceOpenInclude(name, nameAsWritten, label);
    // NOTE: the library is told from other inputs by its record, not by its name: a section
    // often includes another section of its own file.
    const InputFileRec* library = gSpiceCurrentInput;
    if (pass == 0)
        gOutputMessage(kMaskRunLog, true,
                       gFormat(gTranslateU(kTextReadingLibrary), "", library->name, label));

    std::string buffer;
    buffer.reserve(32768);
    for (;;)
    {
        if (!gSpiceReadLogicalLine(buffer, endFlag))
        {
            // The whole netlist ended inside the library: nothing is left to execute.
            if (pass == 0)
                gMessage(kMsgWarningAt, gFormat(gTranslateU(kTextLibraryLabelNotFound), label), statementFile,
                         statementLine);
            return false;
        }
        if (gSpiceCurrentInput != library)
        {
            // The library ended without the label; the statement read is the one after the
            // .LIB statement, and it is executed here.
            if (pass == 0)
                gMessage(kMsgWarningAt, gFormat(gTranslateU(kTextLibraryLabelNotFound), label), statementFile,
                         statementLine);
            if (buffer[0] == '.')
                return gSpiceExecuteDotStatement(buffer, pass, endFlag);
            if (pass == 1 && !gSkipSubcktBody)
            {
                TSpiceElementScratch scratch;
                gSpiceDispatchElement(buffer, scratch);
                ++gProgressCount;
            }
            return false;
        }
        TSpiceTokenizer split(buffer);
        std::string_view keyword;
        std::string_view section;
        split.Next(kSpiceKeywordDelimiters, keyword);
        split.Next(kSpiceKeywordDelimiters, section);
        if (gSpiceEqualsNoCase(keyword, ".LIB") &&
            CStringU(std::string(section).c_str()).CompareNoCase(label) == 0)
            return false;
    }
}
