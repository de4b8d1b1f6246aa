// Reading a file for an editor by parts, with the UTF-8 check and the code-page fallback.
#include "app/EditorFileReader.h"

#include "platform/CodePage.h"
#include "strings/CStringU.h"
#include "strings/Utf8Bytes.h"
#include "util/FileSystem.h"

#include <array>
#include <cerrno>
#include <unistd.h>
#include <unordered_map>

namespace
{

const char kUtf8Bom[] = "\xEF\xBB\xBF";

bool gHasNonAscii(const std::string& bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// The UTF-8 text of each byte of the code page, and the way back for the characters above
// ASCII. Made once from the code page's own table.
struct TAnsiTables
{
    TAnsiTables()
    {
        for (unsigned byte = 0; byte < 256; ++byte)
        {
            const char in = static_cast<char>(byte);
            const std::u16string unit = gMultiByteToWide(kCodePageWindows1252, &in, 1);
            const std::string utf8 = gWideToMultiByte(kCodePageUtf8, unit.data(), unit.size());
            toText[byte] = utf8;
            if (byte >= 0x80)
                toByte.emplace(unit[0], static_cast<char>(byte));
        }
    }
    std::array<std::string, 256> toText;       // the text of each byte
    std::unordered_map<char16_t, char> toByte; // the byte of each character above ASCII
};

const TAnsiTables& gAnsiTables()
{
    static const TAnsiTables tables;
    return tables;
}

// The bytes in the code page as UTF-8 text, zero bytes included.
std::string gAnsiToText(const std::string& bytes)
{
    const TAnsiTables& tables = gAnsiTables();
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            text += c;
        else
            text += tables.toText[byte];
    }
    return text;
}

} // namespace

TEditorFileReader::~TEditorFileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

TEditorFileReader::TOpenResult TEditorFileReader::Open(const std::string& path, std::int64_t limit)
{
    TFileToRead file = gOpenFileToRead(path);
    if (!file.IsOpen())
        return TOpenResult::kCannotRead;
    m_fd = file.Release();
    m_size = file.size;
    m_limit = limit;
    if (m_size > limit)
        return TOpenResult::kTooLarge;
    return TOpenResult::kOpened;
}

TEditorFileReader::TStep TEditorFileReader::Read(std::string& part, std::size_t partSize)
{
    part.clear();
    if (m_fd < 0)
        return TStep::kFailed;
    std::string bytes;
    bytes.swap(m_pending);
    const std::size_t start = bytes.size();
    bytes.resize(start + partSize);
    std::size_t got = 0;
    bool isEnd = false;
    while (got < partSize)
    {
        const ssize_t n = ::read(m_fd, bytes.data() + start + got, partSize - got);
        if (n == 0)
        {
            isEnd = true;
            break;
        }
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return TStep::kFailed;
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(start + got);
    m_done += static_cast<std::int64_t>(got);
    // NOTE: the size check of Open saw the file as it was; a file that grows while it is
    // read is cut off here rather than read without end.
    if (m_done > m_limit)
        return TStep::kFailed;
    if (!m_isBomChecked && (bytes.size() >= 3 || isEnd))
    {
        m_isBomChecked = true;
        m_hasBom = bytes.compare(0, 3, kUtf8Bom) == 0;
        if (m_hasBom)
            bytes.erase(0, 3);
    }
    if (bytes.empty() && isEnd)
        return TStep::kEnd;
    part.swap(bytes);
    const TStep step = Convert(part, isEnd);
    if (step != TStep::kPart)
        return step;
    CutLongLines(part);
    m_hasGivenText = m_hasGivenText || !part.empty();
    return TStep::kPart;
}

TEditorFileReader::TStep TEditorFileReader::Convert(std::string& part, bool isLast)
{
    if (!m_isAnsi)
    {
        // NOTE: the 0x80 marker of CStringU never occurs in a file's text: a lone
        // continuation byte makes the file ANSI.
        bool isMalformed = false;
        const std::size_t valid = gUtf8WellFormedPrefix(part, isMalformed);
        if (!isMalformed && (valid == part.size() || !isLast))
        {
            m_pending.assign(part, valid, std::string::npos);
            part.resize(valid);
            m_hasGivenNonAscii = m_hasGivenNonAscii || gHasNonAscii(part);
            return TStep::kPart;
        }
        // Not UTF-8: from here on the file is read in the code page, where a mark at its
        // start is text too.
        m_isAnsi = true;
        if (m_hasGivenNonAscii || (m_hasBom && m_hasGivenText))
            return Restart(part);
        if (m_hasBom)
            part.insert(0, kUtf8Bom);
        m_hasBom = false;
    }
    part = gAnsiToText(part);
    return TStep::kPart;
}

TEditorFileReader::TStep TEditorFileReader::Restart(std::string& part)
{
    part.clear();
    m_pending.clear();
    m_done = 0;
    m_hasBom = false;
    m_hasGivenText = false;
    m_hasGivenNonAscii = false;
    m_lineLength = 0;
    m_hasCutLines = false;
    if (::lseek(m_fd, 0, SEEK_SET) != 0)
        return TStep::kFailed;
    return TStep::kRestart;
}

void TEditorFileReader::CutLongLines(std::string& part)
{
    if (m_lineLimit == 0)
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < part.size(); ++i)
    {
        const char c = part[i];
        if (c == '\n' || c == '\r')
            m_lineLength = 0;
        else if (!gIsContinuation(c) && ++m_lineLength > m_lineLimit)
        {
            // NOTE: a character is dropped from its first byte on; its continuation bytes
            // go with it below.
            m_hasCutLines = true;
            continue;
        }
        else if (m_lineLength > m_lineLimit)
            continue;
        part[kept++] = c;
    }
    part.resize(kept);
}

bool gTextToAnsi(std::string_view text, std::string& ansi)
{
    const TAnsiTables& tables = gAnsiTables();
    ansi.clear();
    ansi.reserve(text.size());
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size)
    {
        const unsigned char c = data[i];
        if (c < 0x80)
        {
            ansi += static_cast<char>(c);
            ++i;
            continue;
        }
        // Every character of the code page lies below U+10000: a two- or three-byte one.
        const int length = gUtf8WellFormedLength(text.substr(i));
        if (length != 2 && length != 3)
            return false;
        const auto found = tables.toByte.find(gUtf8Decode(text.data() + i, 0, nullptr));
        if (found == tables.toByte.end())
            return false;
        ansi += found->second;
        i += static_cast<std::size_t>(length);
    }
    return true;
}
