// Reading the prematch file: whole lines from the stream, their two names, the normal form
// of a node name, and the heading and window status around the pairs.
#include "engine/PrematchFile.h"

#include "context/EngineUi.h"
#include "context/FormatReport.h"
#include "context/Output.h"
#include "engine/PrematchPairs.h"
#include "model/SymbolTable.h"
#include "strings/AsciiChars.h"
#include "strings/Translate.h"
#include "util/EngineeringScan.h"
#include "util/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace
{

// The name every ground alias stands for.
constexpr const char* kGroundName = "GROUND";

// The stream is read in blocks of this many bytes.
constexpr std::size_t kReadBlockSize = 64 * 1024;

bool gIsSeparator(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x01 && byte <= 0x1f) || c == ' ' || c == '=' || c == ',';
}

// The token at position, or an empty view at the end of the line; position moves past it.
std::string_view gNextToken(std::string_view line, std::size_t& position)
{
    while (position < line.size() && gIsSeparator(line[position]))
        ++position;
    const std::size_t start = position;
    while (position < line.size() && !gIsSeparator(line[position]))
        ++position;
    return line.substr(start, position - start);
}

// The lines of a stream, each whole however long it is; a line ends at LF, CR LF or a CR
// alone.
// NOTE: a line is never cut into pieces of a fixed buffer's size: the rest of a long line
// read as a line of its own would pair names that have nothing to do with each other.
class TLineReader
{
public:
    explicit TLineReader(std::FILE* file) : m_file(file), m_block(kReadBlockSize) {}

    // Skips a UTF-8 byte-order mark at the start of the stream; the first line then begins
    // after it rather than with it (its first name would hold the mark and match nothing).
    void SkipByteOrderMark()
    {
        if (m_position == m_size && !Refill())
            return;
        // NOTE: a block holds at least the mark's three bytes unless the file is shorter.
        if (m_size - m_position >= 3 && std::memcmp(m_block.data() + m_position, "\xEF\xBB\xBF", 3) == 0)
            m_position += 3;
    }

    // The next line without its line end; false at the end of the stream.
    bool Next(std::string& line)
    {
        line.clear();
        bool isLine = false;
        for (;;)
        {
            if (m_position == m_size && !Refill())
                return isLine;
            // The LF of a CR LF whose CR ended the last line (in the last block, perhaps).
            if (m_isAfterCr && m_block[m_position] == '\n')
            {
                m_isAfterCr = false;
                ++m_position;
                continue;
            }
            m_isAfterCr = false;
            isLine = true;
            const char* start = m_block.data() + m_position;
            const char* end = m_block.data() + m_size;
            const char* lineEnd = std::find_if(start, end, [](char c) { return c == '\n' || c == '\r'; });
            line.append(start, static_cast<std::size_t>(lineEnd - start));
            m_position = static_cast<std::size_t>(lineEnd - m_block.data());
            if (lineEnd != end)
            {
                m_isAfterCr = *lineEnd == '\r';
                ++m_position;
                return true;
            }
        }
    }

private:
    bool Refill()
    {
        m_position = 0;
        m_size = m_file != nullptr ? std::fread(m_block.data(), 1, m_block.size(), m_file) : 0;
        return m_size > 0;
    }

    std::FILE* m_file;
    std::vector<char> m_block;
    std::size_t m_position = 0; // next unread byte of the block
    std::size_t m_size = 0;     // bytes in the block
    bool m_isAfterCr = false;   // the last line ended at a CR: an LF next belongs to it
};

bool gEqualsNoCase(const std::string& name, const char* other)
{
    return gSymbolCompare(name.c_str(), other) == 0;
}

} // namespace

bool gSplitPrematchLine(std::string_view line, TPrematchNames& names)
{
    // NOTE: the text of a line ends at a zero byte, as it does for a C string.
    line = line.substr(0, line.find('\0'));
    if (!line.empty() && line.front() == '#')
        return false;
    std::size_t position = 0;
    names.layout = gNextToken(line, position);
    if (names.layout.empty())
        return false;
    names.schematic = gNextToken(line, position);
    if (names.schematic.empty())
        names.schematic = names.layout;
    return true;
}

std::string gNormalizeNodeName(std::string_view name)
{
    const std::string text(name);
    if (gEqualsNoCase(text, "GND") || gEqualsNoCase(text, "GND!") || gEqualsNoCase(text, kGroundName))
        return kGroundName;
    if (text.empty() || !gIsAsciiDigit(text.front()))
        return text;
    // NOTE: only a name that is wholly a number, as the netlist reader takes node names: the
    // number at the start of "8[1]" would pair node 8 in its place; a number beyond 32 bits
    // stays as it is written, as the netlist reader keeps it.
    const TNodeNumber number = gReadNodeNumber(text.c_str());
    if (!number.isNumber || number.isTooLarge)
        return text;
    return number.value == 0 ? std::string(kGroundName) : std::to_string(number.value);
}

void gReadPrematchFile(const RunFileRec& prematch)
{
    gFormatOutput(kMaskRunLog, true, gTranslateU(kPrematchHeadingText), prematch.path);
    // NOTE: UTF-16 text read byte by byte ends each name at its first zero byte: every line
    // would pair the same one-letter names.
    if (gStreamIsUtf16(prematch.file))
        gMessageNoFile(kMsgErrorNoFile, gFormat(gTranslateU(kTextUtf16Prematch), prematch.path));
    gSetVerificationField(kPrematchProcessingText, kFieldPrematchStatus);
    gUpdateVerificationWindow();
    {
        TPrematchPairs pairs;
        TLineReader reader(prematch.file);
        reader.SkipByteOrderMark();
        std::string line;
        TPrematchNames names;
        while (reader.Next(line))
        {
            gThrowIfRunCanceled();
            if (gSplitPrematchLine(line, names))
                pairs.Force(names.layout, names.schematic);
        }
    }
    gSetVerificationField(kPrematchDoneText, kFieldPrematchStatus);
    gUpdateVerificationWindow();
}
