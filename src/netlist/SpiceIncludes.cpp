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

#include <cstdint>
#include <map>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace
{

// The file name (and the label) of an include-like statement. NOTE: in CDL the statement
// is upper-cased by its rewrite, and file names are case-sensitive here: the name is taken
// from the statement as the file writes it.
void gIncludeNames(const std::string& statement, CStringU& name, CStringU* label)
{
    gSpiceParseIncludeOperands(statement, name, label, nullptr);
    if (gSpiceDialect == kDialectCdl && !gSpiceStatementAsWritten.empty())
        gSpiceParseIncludeOperands(gSpiceStatementAsWritten, name, nullptr, nullptr);
}

// What the searches of each library file have found while the netlist is read
// (netlist/SpiceReaderState.h). A later search goes straight to a known label, to the end
// for a label the whole file lacks, or on from where the searches stopped, so that the
// sections of a library cost one reading of it, not one per .LIB statement.
constexpr std::map<std::pair<dev_t, ino_t>, TLibraryIndex>& gLibraryIndexes =
    gSpiceReader.netlist.libraryIndexes;

// The index of the open library file, begun afresh when the file's size changed; null for
// a file without an identity or one whose index cannot be trusted.
TLibraryIndex* gIndexOfLibrary(const InputFileRec* library)
{
    struct stat status;
    if (library->file == nullptr || fstat(fileno(library->file), &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    TLibraryIndex& index = gLibraryIndexes[{status.st_dev, status.st_ino}];
    if (index.fileSize != static_cast<std::int64_t>(status.st_size))
    {
        index = TLibraryIndex{};
        index.fileSize = static_cast<std::int64_t>(status.st_size);
    }
    return index.isUsable ? &index : nullptr;
}

// One search of a library section: where it starts, and what it learns on the way.
class TLibrarySearch
{
public:
    TLibrarySearch(const InputFileRec* library, const CStringU& label)
        : m_library(library), m_index(gIndexOfLibrary(library)), m_connectBase(gSpiceConnectCount)
    {
        if (m_index == nullptr)
            return;
        const auto known = m_index->labels.find(CStringIU(label));
        if (known != m_index->labels.end())
            Start(known->second);
        else if (m_index->isComplete)
            Start(TLibraryPlace{m_index->fileSize, 1, m_index->allConnects});
        else
        {
            Start(m_index->frontier);
            m_isExploring = true;
        }
    }

    // Before each statement is read.
    void BeforeStatement()
    {
        m_before.connects = gSpiceConnectCount - m_connectBase;
        m_isPlaced = gSpiceCurrentInput == m_library && gSpiceInputOffset(m_before.offset);
        m_before.line = m_isPlaced ? m_library->line : 0;
    }
    // A ".LIB section" statement was read (its first two tokens).
    void SawLabel(std::string_view section)
    {
        if (m_index == nullptr || !m_isExploring)
            return;
        if (!m_isPlaced)
        {
            // NOTE: a label whose place is unknown would be missed by a later search.
            m_index->isUsable = false;
            m_index = nullptr;
            return;
        }
        m_index->labels.try_emplace(CStringIU(CStringU(std::string(section).c_str())), m_before);
    }
    // The sought section's statement was read: what follows it is new to the index.
    void Found()
    {
        if (m_index == nullptr || !m_isExploring)
            return;
        TLibraryPlace after;
        after.connects = gSpiceConnectCount - m_connectBase;
        if (!gSpiceInputOffset(after.offset))
        {
            m_index->isUsable = false;
            return;
        }
        after.line = m_library->line;
        m_index->frontier = after;
    }
    // The library ended before the statement just read (which belongs to another input).
    void Ended()
    {
        if (m_index == nullptr || !m_isExploring)
            return;
        m_index->isComplete = true;
        m_index->allConnects = m_before.connects;
    }

private:
    void Start(const TLibraryPlace& place)
    {
        // NOTE: a new library file stands at its start already.
        if (place.offset == 0 && place.connects == 0)
            return;
        gSpiceSeekInput(place.offset, place.line);
        gSpiceConnectCount += static_cast<int>(place.connects);
    }

    const InputFileRec* m_library;
    TLibraryIndex* m_index;
    std::int64_t m_connectBase; // gSpiceConnectCount as at the file's start
    bool m_isExploring = false; // reading beyond what the index knows
    TLibraryPlace m_before;     // the place of the statement being read
    bool m_isPlaced = false;
};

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
    gIncludeNames(statement, name, nullptr);
    gRequireName(name, statement);
    gSpiceOpenInclude(name);
    if (pass == 0)
        gOutputMessage(
            kMaskRunLog, true,
            gFormat(CStringU("%s") + gTranslateU(kTextIncludingFile) + " %s", "", gSpiceCurrentInput->name));
}

bool gSpiceExecuteLib(const std::string& statement, int pass, bool* endFlag)
{
    CStringU name;
    CStringU label;
    gIncludeNames(statement, name, &label);
    gRequireName(name, statement);
    const CStringU statementFile =
        gSpiceCurrentInput != nullptr ? CStringU(gSpiceCurrentInput->name) : CStringU();
    const int statementLine = gSpiceCurrentInput != nullptr ? gSpiceCurrentInput->line - 1 : 0;

    gSpiceOpenInclude(name, label);
    // NOTE: the library is told from other inputs by its record, not by its name: a section
    // often includes another section of its own file.
    const InputFileRec* library = gSpiceCurrentInput;
    if (pass == 0)
        gOutputMessage(kMaskRunLog, true,
                       gFormat(gTranslateU(kTextReadingLibrary), "", library->name, label));

    TLibrarySearch search(library, label);
    std::string buffer;
    buffer.reserve(32768);
    for (;;)
    {
        search.BeforeStatement();
        if (!gSpiceReadLogicalLine(buffer, endFlag))
        {
            // The whole netlist ended inside the library: nothing is left to execute.
            search.Ended();
            if (pass == 0)
                gMessage(kMsgWarningAt, gFormat(gTranslateU(kTextLibraryLabelNotFound), label), statementFile,
                         statementLine);
            return false;
        }
        if (gSpiceCurrentInput != library)
        {
            // The library ended without the label; the statement read is the one after the
            // .LIB statement, and it is executed here.
            search.Ended();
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
        if (!gSpiceEqualsNoCase(keyword, ".LIB"))
            continue;
        search.SawLabel(section);
        if (CStringU(std::string(section).c_str()).CompareNoCase(label) == 0)
        {
            search.Found();
            return false;
        }
    }
}
