// The message list's model: appending with the split of long messages, inserting pasted
// lines, deleting lines with their items, and the texts of the list's commands. Every
// operation is linear at most, once per call.
#include "results/ResultList.h"

#include "strings/Format.h"
#include "strings/Translate.h"
#include "strings/Utf8Bytes.h"

#include <algorithm>
#include <iterator>

namespace
{

// Lines below these numbers get two or one leading blanks, so the indicator keeps its width.
constexpr unsigned kIndicatorOneBlankFrom = 1000;
constexpr unsigned kIndicatorNoBlankFrom = 10000;

// True when the item points somewhere a jump could reach; the router's default item of a
// plain message does not.
bool gPointsSomewhere(const CVerifListItemData& item)
{
    return item.probe.target != ProbeTargetFile || !item.probe.context.IsEmpty() ||
           !item.probe.name.IsEmpty();
}

// Where a text longer than the line limit is cut: {end of the piece, start of the rest}.
std::pair<std::size_t, std::size_t> gCutPoint(const CStringW& text, std::size_t start)
{
    const std::size_t pieceEnd = start + kListPieceLength;
    const std::size_t blank = text.rfind(u' ', pieceEnd - 1);
    if (blank != CStringW::npos && blank >= start)
        return {blank, blank + 1};
    // NOTE: without a blank the piece is cut at its full length, but never between the two
    // halves of a surrogate pair; either way the text gets shorter, so the split ends.
    const std::size_t cut = gIsHighSurrogate(text[pieceEnd - 1]) ? pieceEnd - 1 : pieceEnd;
    return {cut, cut};
}

} // namespace

TRgb gListColourToRgb(std::uint32_t bgr)
{
    return ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu);
}

TRgb gSelectedTextColour(TRgb colour)
{
    return ~colour & 0xFFFFFFu;
}

CStringW gLineIndicatorText(std::size_t index)
{
    const unsigned number = static_cast<unsigned>(index + 1);
    const char* blanks = number < kIndicatorOneBlankFrom ? "  " : number < kIndicatorNoBlankFrom ? " " : "";
    return gFormatWide(CStringU(blanks) + gTranslateU(u"__$$Translatable$$_Line %u"), number);
}

std::vector<CStringU> gSplitPastedText(const CStringW& text)
{
    const std::size_t end = std::min(text.find(u'\0'), text.size());
    std::vector<CStringU> lines;
    std::size_t start = 0;
    while (start < end)
    {
        std::size_t lineEnd = start;
        while (lineEnd < end && text[lineEnd] != u'\r' && text[lineEnd] != u'\n')
            ++lineEnd;
        CStringU line;
        line.SetFromWide(text.data() + start, lineEnd - start);
        lines.push_back(std::move(line));
        start = lineEnd + 1;
        // A CR directly followed by a LF is one line break.
        if (lineEnd < end && text[lineEnd] == u'\r' && start < end && text[start] == u'\n')
            ++start;
    }
    return lines;
}

const CVerifListItemData* TResultList::GetItem(std::size_t index) const
{
    return index < m_lines.size() ? m_lines[index].item.get() : nullptr;
}

CVerifListItemData* TResultList::GetItem(std::size_t index)
{
    return index < m_lines.size() ? m_lines[index].item.get() : nullptr;
}

std::optional<TRgb> TResultList::GetColour(std::size_t index) const
{
    if (index >= m_lines.size() || m_lines[index].colour == kListColourDefault)
        return std::nullopt;
    return gListColourToRgb(m_lines[index].colour);
}

void TResultList::AppendLine(CStringU text, TListItemPtr item, std::uint32_t colour)
{
    m_lines.push_back(TLine{std::move(text), std::move(item), colour});
}

std::size_t TResultList::AddItem(const CStringW& text, TListItemPtr item)
{
    std::size_t start = 0;
    while (text.size() - start > kListLineLimit)
    {
        const auto [pieceEnd, restStart] = gCutPoint(text, start);
        CStringU piece;
        piece.SetFromWide(text.data() + start, pieceEnd - start);
        AppendLine(std::move(piece), nullptr, kListColourDefault);
        start = restStart;
    }
    CStringU rest;
    rest.SetFromWide(text.data() + start, text.size() - start);
    const std::uint32_t colour = item ? item->colour : kListColourDefault;
    if (item && !gPointsSomewhere(*item))
        item.reset();
    AppendLine(std::move(rest), std::move(item), colour);
    return m_lines.size() - 1;
}

std::size_t TResultList::AddOwnLine(const TUiText& text, TListItemPtr item)
{
    const std::size_t index = AddItem(text.Render().ToWide(), std::move(item));
    m_sources.push_back(text);
    m_lines[index].source = static_cast<std::uint32_t>(m_sources.size());
    return index;
}

void TResultList::RenderOwnLinesAgain()
{
    if (m_sources.empty())
        return;
    for (TLine& line : m_lines)
        if (line.source != 0)
            line.text = m_sources[line.source - 1].Render();
}

std::size_t TResultList::InsertLines(std::size_t position, std::vector<CStringU> texts)
{
    position = std::min(position, m_lines.size());
    std::vector<TLine> inserted;
    inserted.reserve(texts.size());
    for (CStringU& text : texts)
        inserted.push_back(TLine{std::move(text), nullptr, kListColourDefault});
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(position),
                   std::make_move_iterator(inserted.begin()), std::make_move_iterator(inserted.end()));
    return position;
}

void TResultList::DeleteLines(std::span<const std::size_t> indexes)
{
    // One pass: lines that stay move down over the deleted ones, whose items go with them.
    std::size_t kept = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < m_lines.size(); ++i)
    {
        while (next < indexes.size() && indexes[next] < i)
            ++next;
        if (next < indexes.size() && indexes[next] == i)
            continue;
        if (kept != i)
            m_lines[kept] = std::move(m_lines[i]);
        ++kept;
    }
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(kept), m_lines.end());
}

void TResultList::Clear()
{
    m_lines.clear();
    m_sources.clear();
}

CStringW TResultList::GetClipboardText(std::span<const std::size_t> indexes) const
{
    CStringW text;
    for (const std::size_t index : indexes)
    {
        if (index >= m_lines.size())
            continue;
        text += m_lines[index].text.ToWide();
        text += u"\r\n";
    }
    return text;
}

std::optional<std::size_t> TResultList::ClearLines(std::span<const std::size_t> indexes)
{
    const std::size_t before = m_lines.size();
    DeleteLines(indexes);
    const std::size_t deleted = before - m_lines.size();
    if (deleted == 0 || m_lines.empty())
        return std::nullopt;
    std::size_t lastDeleted = 0;
    for (const std::size_t index : indexes)
    {
        if (index < before)
            lastDeleted = index;
    }
    // The line that followed the last deleted one now stands where that one stood, less the
    // deleted lines before it.
    const std::size_t following = lastDeleted + 1 - deleted;
    return std::min(following, m_lines.size() - 1);
}
