// The message list control: painting the visible lines, scrolling, selection, and the
// bookkeeping that keeps the selection flags beside the model's lines. Painting and input
// cost what the visible lines cost; following the model costs the lines that changed, and
// deleting or inserting lines is linear in the count once per command.
#include "results/wx/ListWindow.h"

#include "strings/Utf8Bytes.h"
#include "ui/wx/WxText.h"

#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

namespace
{

// Tab stops: every eighth column, as the list has always drawn them.
constexpr std::size_t kTabColumns = 8;
// The shortest time between two takings-up of appended lines. Each one scrolls the list
// and paints a page of shaped text, the largest part of what a pump costs a run; four a
// second still read as a live list.
constexpr std::chrono::milliseconds kSyncInterval(250);
// The shortest time between two scroll-bar updates for appended lines.
constexpr std::chrono::milliseconds kScrollBarInterval(1000);

// The colour of an RGB value.
wxColour gColourOf(TRgb rgb)
{
    // Each cast keeps the low eight bits after the shift, so 0x336699 gives red 0x33, green 0x66
    // and blue 0x99.
    return wxColour(static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                    static_cast<unsigned char>(rgb));
}

// The reverse of gColourOf. It lets OnPaint treat the system's text colour like a line's own
// colour.
TRgb gRgbOf(const wxColour& colour)
{
    return (TRgb(colour.Red()) << 16) | (TRgb(colour.Green()) << 8) | TRgb(colour.Blue());
}

// The columns the line's UTF-8 text takes once its tabs are expanded: a cheap measure,
// exact for a fixed-width font, that picks the lines worth measuring with the font.
std::size_t gDisplayColumns(const CStringU& text)
{
    std::size_t columns = 0;
    for (const char byte : text.GetRaw())
    {
        const auto unit = static_cast<unsigned char>(byte);
        // A tab fills up to the next multiple of eight: at column 3 it adds 5, at column 8 it adds
        // 8. Continuation bytes add nothing, so a character of several bytes counts as one column.
        if (unit == '\t')
            columns += kTabColumns - columns % kTabColumns;
        else if (!gIsContinuation(unit))
            ++columns;
    }
    return columns;
}

int gClampToInt(std::size_t value)
{
    return value > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

} // namespace

// The control keeps only a reference to the list, which must outlive it. wxWANTS_CHARS makes the
// arrow and Enter keys reach OnKeyDown instead of being used up by dialog navigation.
CListWindow::CListWindow(wxWindow* parent, wxWindowID id, const TResultList& list, const wxSize& size)
    : wxWindow(parent, id, wxDefaultPosition, size,
               wxWANTS_CHARS | wxVSCROLL | wxHSCROLL | wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE),
      m_list(list)
{
    // With this style the toolkit does not erase the background before painting, so OnPaint has to
    // fill the area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    // This sets the line height and character width by which the geometry methods divide, so it
    // runs before any handler is bound.
    SetListFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));

    Bind(wxEVT_PAINT, &CListWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &CListWindow::OnSize, this);
    for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CListWindow::OnScroll, this);
    Bind(wxEVT_MOUSEWHEEL, &CListWindow::OnMouseWheel, this);
    Bind(wxEVT_LEFT_DOWN, &CListWindow::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CListWindow::OnLeftUp, this);
    Bind(wxEVT_MOTION, &CListWindow::OnMotion, this);
    Bind(wxEVT_LEFT_DCLICK, &CListWindow::OnLeftDoubleClick, this);
    Bind(wxEVT_CONTEXT_MENU, &CListWindow::OnContextMenu, this);
    Bind(wxEVT_KEY_DOWN, &CListWindow::OnKeyDown, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CListWindow::OnCaptureLost, this);
    // OnPaint draws the caret frame only while the control has the focus, so the caret line must
    // be repainted when the focus comes or goes.
    const auto refreshCaret = [this](wxFocusEvent& event)
    {
        if (m_caret)
            RefreshLine(*m_caret);
        event.Skip();
    };
    Bind(wxEVT_SET_FOCUS, refreshCaret);
    Bind(wxEVT_KILL_FOCUS, refreshCaret);
    m_scrollBarTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { UpdateScrollBars(); });
    m_syncTimer.Bind(wxEVT_TIMER,
                     [this](wxTimerEvent&)
                     {
                         // The flag is cleared before the call, so that a line appended from a
                         // callback during SyncLines can schedule the next one.
                         m_isSyncScheduled = false;
                         SyncLines();
                     });
}

// ---- following the model ----

void CListWindow::NoteAppended(std::size_t newest)
{
    // Only the newest index is kept, so a burst of appended lines costs one SyncLines, which
    // catches up on all of them.
    m_pendingCaret = newest;
    if (m_isSyncScheduled)
        return;
    m_isSyncScheduled = true;
    const auto since = TClock::now() - m_lastSync;
    if (since >= kSyncInterval)
    {
        // Enough time has passed, but the work still waits until control is back in the event
        // loop, so the appending code never pays for scrolling or runs the caret callback inside
        // its own call.
        CallAfter(
            [this]
            {
                m_isSyncScheduled = false;
                SyncLines();
            });
        return;
    }
    // If the last taking-up was 100 ms ago, 150 ms remain. The cast drops fractions of a
    // millisecond, hence the minimum of 1 for the timer.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kSyncInterval - since);
    m_syncTimer.StartOnce(std::max(1, static_cast<int>(wait.count())));
}

void CListWindow::SyncLines()
{
    m_lastSync = TClock::now();
    // The size of m_selected is the number of lines this control has taken up, while the model may
    // already hold more. The rest of the class works with the size of m_selected, and this method
    // brings the two together.
    const std::size_t count = m_list.GetCount();
    const std::size_t shown = m_selected.size();
    if (count == shown && !m_pendingCaret)
        return;
    if (count > shown)
    {
        // The flags must grow first: MeasureFrom stops at the smaller of the two counts and would
        // otherwise skip the new lines.
        m_selected.resize(count, 0);
        MeasureFrom(shown);
        RefreshLines(shown, count);
    }
    else if (count < shown)
    {
        // NOTE: the owner reports every removal; should one slip through, the flags of the
        // lost lines go and the caret stays inside the list.
        for (std::size_t i = count; i < shown; ++i)
            m_selectedCount -= m_selected[i];
        m_selected.resize(count);
        if (m_caret && *m_caret >= count)
            m_caret = count ? std::optional<std::size_t>(count - 1) : std::nullopt;
        Refresh();
    }
    // The lines and the pending caret line are taken up as the engine appended them.
    m_isTakingUpAppends = true;
    UpdateScrollBars();
    // The pending line is cleared before EnsureVisible runs, because that can call onCaretMoved; a
    // line noted from there then stays pending for the next round. The index is limited because
    // lines may have been removed since it was noted.
    if (const std::optional<std::size_t> pending = std::exchange(m_pendingCaret, std::nullopt);
        pending && count)
        EnsureVisible(std::min(*pending, count - 1), false);
    m_isTakingUpAppends = false;
}

// Call this once the model has been emptied. The pending caret goes too, so a SyncLines still
// scheduled finds nothing to do instead of moving the caret to an index of the old list.
void CListWindow::NoteReset()
{
    m_selected.clear();
    m_selected.shrink_to_fit();
    m_selectedCount = 0;
    m_caret.reset();
    m_anchor.reset();
    m_pendingCaret.reset();
    m_top = 0;
    m_left = 0;
    m_contentWidth = 0;
    m_widestColumns = 0;
    UpdateScrollBars();
    Refresh();
}

// The model must already hold the new lines, since MeasureFrom reads their texts. Caret and anchor
// stay with their lines: after two lines are inserted at 5, a caret on 5 moves to 7 and one on 4
// stays.
void CListWindow::NoteInserted(std::size_t first, std::size_t count)
{
    first = std::min(first, m_selected.size());
    m_selected.insert(m_selected.begin() + static_cast<std::ptrdiff_t>(first), count, 0);
    for (std::optional<std::size_t>* line : {&m_caret, &m_anchor})
        if (*line && **line >= first)
            **line += count;
    MeasureFrom(first);
    UpdateScrollBars();
    Refresh();
}

// The indexes must be ascending and count lines as they stood before the deletion. One pass walks
// lines and indexes together, so the cost does not grow with the product of the two.
void CListWindow::NoteDeleted(std::span<const std::size_t> indexes)
{
    const std::size_t before = m_selected.size();
    std::size_t kept = 0;
    std::size_t next = 0;
    std::size_t deletedBeforeCaret = 0;
    for (std::size_t i = 0; i < before; ++i)
    {
        while (next < indexes.size() && indexes[next] < i)
            ++next;
        if (next < indexes.size() && indexes[next] == i)
        {
            m_selectedCount -= m_selected[i];
            if (m_caret && i < *m_caret)
                ++deletedBeforeCaret;
            continue;
        }
        // Packs the remaining flags towards the front in place. kept never exceeds i, so no flag
        // is overwritten before it was read.
        m_selected[kept++] = m_selected[i];
    }
    m_selected.resize(kept);
    if (m_caret)
    {
        const std::size_t caret = *m_caret - deletedBeforeCaret;
        m_caret = kept ? std::optional<std::size_t>(std::min(caret, kept - 1)) : std::nullopt;
    }
    // The anchor is not tracked through the deletion; the next extended selection starts from the
    // caret.
    m_anchor = m_caret;
    UpdateScrollBars();
    Refresh();
}

// ---- selection and caret ----

std::vector<std::size_t> CListWindow::GetSelectedLines() const
{
    std::vector<std::size_t> lines;
    lines.reserve(m_selectedCount);
    // The scan ends as soon as m_selectedCount lines are found, so that counter must match the
    // flags exactly. The result is in ascending order.
    for (std::size_t i = 0; i < m_selected.size() && lines.size() < m_selectedCount; ++i)
        if (m_selected[i])
            lines.push_back(i);
    return lines;
}

void CListWindow::SelectLines(std::size_t first, std::size_t count, bool isSelected)
{
    // Limiting count before the addition keeps first + count from wrapping when a caller passes a
    // huge count for "to the end". A first line past the end selects nothing.
    const std::size_t end = std::min(m_selected.size(), first + std::min(count, m_selected.size()));
    const std::uint8_t flag = isSelected ? 1 : 0;
    // The counter moves only where a flag really changes, so selecting a range that overlaps the
    // present selection does not count lines twice.
    for (std::size_t i = first; i < end; ++i)
        if (m_selected[i] != flag)
        {
            m_selected[i] = flag;
            if (isSelected)
                ++m_selectedCount;
            else
                --m_selectedCount;
        }
    Refresh();
}

void CListWindow::DeselectAll()
{
    if (m_selectedCount == 0)
        return;
    std::fill(m_selected.begin(), m_selected.end(), 0);
    m_selectedCount = 0;
    Refresh();
}

void CListWindow::EnsureVisible(std::size_t index, bool partly)
{
    if (m_selected.empty())
        return;
    index = std::min(index, m_selected.size() - 1);
    SetCaret(index);
    const std::size_t page = FullPage();
    std::size_t top = m_top;
    if (index < top)
        top = index;
    else if (partly && GetClientSize().y > gClampToInt(index - top) * m_lineHeight)
        ; // some of it shows already
    else if (index >= top + page)
        top = index + 1 - page;
    ScrollTo(top, m_left);
}

void CListWindow::SetCaret(std::optional<std::size_t> line)
{
    if (m_caret == line)
        return;
    // The old caret line is marked for repainting before the member changes, or its frame would
    // stay on screen.
    if (m_caret)
        RefreshLine(*m_caret);
    m_caret = line;
    if (m_caret)
    {
        RefreshLine(*m_caret);
        // Called last, with the new caret already in place, so the callback sees a consistent
        // control. It is not called when the caret is cleared.
        if (onCaretMoved)
            onCaretMoved(*m_caret);
    }
}

// extend stands for Shift and keepSelection for Control. With Control alone, neither branch runs
// and only the caret moves, leaving selection and anchor as they are.
void CListWindow::MoveCaret(std::size_t line, bool extend, bool keepSelection)
{
    if (m_selected.empty())
        return;
    line = std::min(line, m_selected.size() - 1);
    if (extend)
    {
        // Without an anchor the range starts at the old caret, so this has to happen before
        // EnsureVisible moves it.
        if (!m_anchor)
            m_anchor = m_caret.value_or(line);
        SelectFromAnchor(line, keepSelection);
    }
    else if (!keepSelection)
    {
        DeselectAll();
        SelectLines(line, 1, true);
        m_anchor = line;
    }
    EnsureVisible(line, false);
}

void CListWindow::SelectFromAnchor(std::size_t line, bool keepSelection)
{
    // The list must not be empty, or size() - 1 would wrap. The anchor itself is not moved, so
    // repeated extensions grow or shrink from the same line; it is limited here because SyncLines
    // can shorten the list without adjusting it.
    const std::size_t anchor = std::min(m_anchor.value_or(line), m_selected.size() - 1);
    if (!keepSelection)
        DeselectAll();
    const std::size_t first = std::min(anchor, line);
    SelectLines(first, std::max(anchor, line) - first + 1, true);
}

// ---- geometry ----

std::optional<std::size_t> CListWindow::LineAt(const wxPoint& point) const
{
    // The test for a negative y has to come before the division, which rounds towards zero and
    // would turn a point just above the window into the top line.
    if (point.y < 0 || point.y >= GetClientSize().y)
        return std::nullopt;
    const std::size_t index = m_top + static_cast<std::size_t>(point.y / m_lineHeight);
    if (index >= m_selected.size())
        return std::nullopt;
    return index;
}

wxRect CListWindow::LineRect(std::size_t index) const
{
    // The row is signed because the line may lie above the top one. The product is formed in 64
    // bits and limited to half the int range, so that adding a height to the result cannot
    // overflow.
    const long long row = static_cast<long long>(index) - static_cast<long long>(m_top);
    const long long y = std::clamp<long long>(row * m_lineHeight, INT_MIN / 2, INT_MAX / 2);
    return wxRect(0, static_cast<int>(y), GetClientSize().x, m_lineHeight);
}

std::size_t CListWindow::FullPage() const
{
    // Counts whole lines only, and at least one, so paging still moves in a very low window.
    return static_cast<std::size_t>(std::max(1, GetClientSize().y / m_lineHeight));
}

void CListWindow::RefreshLine(std::size_t index)
{
    const wxRect rect = LineRect(index);
    if (rect.GetBottom() >= 0 && rect.y < GetClientSize().y)
        RefreshRect(rect, false);
}

void CListWindow::ScrollTo(std::size_t top, int left)
{
    const std::size_t count = m_selected.size();
    const std::size_t page = FullPage();
    // Callers may pass any position and rely on the limits here. With 20 lines and a page of 8 the
    // top stops at 12, which keeps the last page full.
    top = std::min(top, count > page ? count - page : 0);
    left = std::clamp(left, 0, std::max(0, m_contentWidth - GetClientSize().x));
    if (top == m_top && left == m_left)
        return;
    m_top = top;
    m_left = left;
    UpdateScrollBars();
    Refresh();
}

void CListWindow::RefreshLines(std::size_t first, std::size_t end)
{
    first = std::max(first, m_top);
    // The range excludes end. The extra line covers the one cut off at the bottom edge, and the
    // limit keeps the height below a small product even when thousands of lines were appended.
    end = std::min(end, m_top + FullPage() + 1);
    if (first >= end)
        return;
    const wxRect rect = LineRect(first);
    RefreshRect(wxRect(0, rect.y, GetClientSize().x, static_cast<int>(end - first) * m_lineHeight), false);
}

void CListWindow::UpdateScrollBars()
{
    const std::size_t count = m_selected.size();
    const std::size_t page = FullPage();
    // The scroll position is brought back into range on every call, even when the bars themselves
    // are left alone below, because painting and hit testing use it at once.
    m_top = std::min(m_top, count > page ? count - page : 0);
    const int width = GetClientSize().x;
    m_left = std::clamp(m_left, 0, std::max(0, m_contentWidth - width));
    // NOTE: scroll bars set before the control has its size are laid out in no room; the
    // list is always given room for a few lines.
    if (width < 4 * m_charWidth || GetClientSize().y < 2 * m_lineHeight)
        return;
    // NOTE: the toolkit lays the whole window out again, and repaints all of it, whenever a
    // scroll bar changes: while appended lines are taken up the bars follow once a second,
    // and an unchanged bar is not set again.
    const auto now = TClock::now();
    if (m_isTakingUpAppends && now - m_lastScrollBars < kScrollBarInterval)
    {
        // An update put off here is not lost: the timer calls this method again when
        // m_isTakingUpAppends is no longer set, so the bars are brought up to date even if no
        // further line arrives.
        if (!m_scrollBarTimer.IsRunning())
            m_scrollBarTimer.StartOnce(static_cast<int>(kScrollBarInterval.count()));
        return;
    }
    const std::array<int, 3> vertical{gClampToInt(m_top), gClampToInt(page), gClampToInt(count)};
    const std::array<int, 3> horizontal{m_left, std::max(1, width), m_contentWidth};
    if (vertical != m_verticalBar)
        SetScrollbar(wxVERTICAL, vertical[0], vertical[1], vertical[2]);
    if (horizontal != m_horizontalBar)
        SetScrollbar(wxHORIZONTAL, horizontal[0], horizontal[1], horizontal[2]);
    // These hold what the toolkit was last given. The early returns above leave them untouched, so
    // the next full call still sees the difference.
    m_verticalBar = vertical;
    m_horizontalBar = horizontal;
    m_lastScrollBars = now;
}

// ---- look ----

void CListWindow::SetListFont(const wxFont& font)
{
    m_font = font;
    SetFont(font);
    int width = 0;
    int height = 0;
    GetTextExtent("Wg", &width, &height, nullptr, nullptr, &m_font);
    m_charWidth = std::max(1, GetCharWidth());
    m_lineHeight = std::max(1, height + FromDIP(2));
    m_margin = FromDIP(4);
    // The measures of the old font must go first, since MeasureFrom skips every line that has no
    // more columns than the widest one known.
    m_contentWidth = 0;
    m_widestColumns = 0;
    MeasureFrom(0);
    UpdateScrollBars();
    Refresh();
}

void CListWindow::MeasureFrom(std::size_t first)
{
    // Model and flags can differ in length between an append and SyncLines, so only lines known to
    // both are read. The width only grows in this method; NoteReset and SetListFont start it
    // afresh.
    const std::size_t end = std::min(m_list.GetCount(), m_selected.size());
    for (std::size_t i = first; i < end; ++i)
    {
        // NOTE: only a line with more columns than any measured before can be wider, so the
        // font is asked about a few lines, not about every one.
        const std::size_t columns = gDisplayColumns(m_list.GetText(i));
        if (columns <= m_widestColumns)
            continue;
        m_widestColumns = columns;
        int width = 0;
        int height = 0;
        GetTextExtent(DisplayText(i), &width, &height, nullptr, nullptr, &m_font);
        m_contentWidth = std::max(m_contentWidth, width + 2 * m_margin);
    }
}

wxString CListWindow::DisplayText(std::size_t index) const
{
    const wxString text = gToWx(m_list.GetText(index));
    if (text.find('\t') == wxString::npos)
        return text;
    wxString expanded;
    expanded.reserve(text.length() + kTabColumns);
    for (const wxUniChar c : text)
    {
        // The stop is counted from the text expanded so far: "ab", a tab and "c" become "ab", six
        // spaces and "c". The rule must match gDisplayColumns, which chooses the lines to measure.
        if (c == '\t')
            expanded.append(kTabColumns - expanded.length() % kTabColumns, ' ');
        else
            expanded += c;
    }
    return expanded;
}

// ---- painting ----

void CListWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxColour window = GetBackgroundColour();
    const wxColour windowText = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT);
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    // Only the lines crossing this box are drawn, so a change to one line costs about one line of
    // text.
    const wxRect box = GetUpdateRegion().GetBox();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(window));
    dc.DrawRectangle(box);
    dc.SetFont(m_font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    // A paint can arrive while the model and the flags differ in length, so the smaller count
    // protects both lookups in the loop.
    const std::size_t count = std::min(m_selected.size(), m_list.GetCount());
    const std::size_t first = m_top + static_cast<std::size_t>(std::max(0, box.y) / m_lineHeight);
    // GetBottom is the last pixel inside the box, so last is itself a line to draw and the loop
    // includes it.
    const std::size_t last = m_top + static_cast<std::size_t>(std::max(0, box.GetBottom()) / m_lineHeight);
    const int width = GetClientSize().x;
    const int textOffset = (m_lineHeight - dc.GetCharHeight()) / 2;
    for (std::size_t i = first; i <= last && i < count; ++i)
    {
        const wxRect rect = LineRect(i);
        const std::optional<TRgb> colour = m_list.GetColour(i);
        TRgb text = colour ? *colour : gRgbOf(windowText);
        if (m_selected[i])
        {
            dc.SetBrush(wxBrush(highlight));
            dc.DrawRectangle(wxRect(0, rect.y, width, m_lineHeight));
            // The line's colour was chosen for the normal background, so it is passed through
            // gSelectedTextColour before being drawn on the highlight.
            text = gSelectedTextColour(text);
        }
        dc.SetTextForeground(gColourOf(text));
        dc.DrawText(DisplayText(i), m_margin - m_left, rect.y + textOffset);
        // An empty caret compares unequal to every index, so no separate test is needed.
        if (m_caret == i && HasFocus())
            wxRendererNative::Get().DrawFocusRect(this, dc, rect);
    }
}

void CListWindow::OnSize(wxSizeEvent& event)
{
    // A new size changes the page and the visible width, so the scroll position is limited again
    // before the repaint.
    UpdateScrollBars();
    Refresh();
    event.Skip();
}

// ---- input ----

void CListWindow::OnScroll(wxScrollWinEvent& event)
{
    const wxEventType type = event.GetEventType();
    const bool isVertical = event.GetOrientation() == wxVERTICAL;
    // Positions count lines vertically and pixels horizontally. A horizontal page is one character
    // narrower than the window, so a strip of the old text stays in sight.
    const long long page = isVertical ? static_cast<long long>(FullPage())
                                      : std::max(m_charWidth, GetClientSize().x - m_charWidth);
    const long long step = isVertical ? 1 : m_charWidth;
    const long long now = isVertical ? static_cast<long long>(m_top) : m_left;
    // The bottom target is merely a huge number, which ScrollTo limits to the last page; thumb
    // events carry their own position.
    long long target = now;
    if (type == wxEVT_SCROLLWIN_TOP)
        target = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        target = LLONG_MAX / 2;
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        target = now - step;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        target = now + step;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        target = now - page;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        target = now + page;
    else
        target = event.GetPosition();
    // A step up from the first line gives -1, which would turn into a huge index in the cast
    // below.
    target = std::max(0LL, target);
    if (isVertical)
        ScrollTo(static_cast<std::size_t>(target), m_left);
    else
        ScrollTo(m_top, static_cast<int>(std::min<long long>(target, INT_MAX)));
}

void CListWindow::OnMouseWheel(wxMouseEvent& event)
{
    const int delta = std::max(1, event.GetWheelDelta());
    // Fine wheels report less than a full notch at a time, so rotation is collected: with a delta
    // of 120, four events of 30 make one step. The remainder keeps its sign, so -150 gives one
    // step back and leaves -30.
    m_wheelRotation += event.GetWheelRotation();
    const int steps = m_wheelRotation / delta;
    m_wheelRotation -= steps * delta;
    if (steps == 0)
        return;
    const long long lines = static_cast<long long>(steps) * std::max(1, event.GetLinesPerAction());
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL)
    {
        ScrollTo(m_top, static_cast<int>(std::clamp<long long>(m_left + lines * m_charWidth, 0, INT_MAX)));
        return;
    }
    // NOTE: a positive rotation turns the wheel away from the user: the list moves up.
    const long long top = static_cast<long long>(m_top) - lines;
    ScrollTo(static_cast<std::size_t>(std::max(0LL, top)), m_left);
}

void CListWindow::OnLeftDown(wxMouseEvent& event)
{
    SetFocus();
    // Taking up pending lines can scroll the list, so this comes before LineAt; otherwise the line
    // found might no longer be the one under the pointer.
    SyncLines();
    const std::optional<std::size_t> line = LineAt(event.GetPosition());
    if (!line)
        return;
    if (event.ShiftDown())
    {
        // The anchor falls back to the old caret, which EnsureVisible replaces only at the end.
        // Control held with Shift adds the range to the selection instead of replacing it.
        if (!m_anchor)
            m_anchor = m_caret.value_or(*line);
        SelectFromAnchor(*line, event.ControlDown());
    }
    else if (event.ControlDown())
    {
        SelectLines(*line, 1, !IsSelected(*line));
        m_anchor = *line;
    }
    else
    {
        DeselectAll();
        SelectLines(*line, 1, true);
        m_anchor = *line;
    }
    EnsureVisible(*line, false);
    if (!event.ControlDown())
    {
        // Capturing the mouse keeps the motion events coming when the pointer leaves the window,
        // which is what lets a drag scroll the list. A Control click only toggles its line and
        // starts no drag.
        m_isDragging = true;
        if (!HasCapture())
            CaptureMouse();
    }
}

void CListWindow::OnLeftUp(wxMouseEvent& event)
{
    m_isDragging = false;
    // The capture may already be gone, taken by the system or released by the double click, and
    // releasing one that is not held is an error in the toolkit.
    if (HasCapture())
        ReleaseMouse();
    event.Skip();
}

void CListWindow::OnMotion(wxMouseEvent& event)
{
    if (!m_isDragging || !event.LeftIsDown() || m_selected.empty())
    {
        event.Skip();
        return;
    }
    const int y = event.GetY();
    const std::size_t last = m_selected.size() - 1;
    // The default serves a pointer inside the window but below the last line, where LineAt finds
    // nothing.
    std::size_t line = last;
    if (y < 0)
        line = m_top > 0 ? m_top - 1 : 0;
    else if (y >= GetClientSize().y)
        line = std::min(last, m_top + FullPage());
    else if (const std::optional<std::size_t> under = LineAt(event.GetPosition()))
        line = *under;
    // The selection is rebuilt from the anchor each time, so dragging back towards it shrinks the
    // range.
    SelectFromAnchor(line, false);
    EnsureVisible(line, false);
}

void CListWindow::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The toolkit has already taken the capture away, so it must not be released here; only the
    // drag ends.
    m_isDragging = false;
}

void CListWindow::OnLeftDoubleClick(wxMouseEvent& event)
{
    m_isDragging = false;
    // The capture from the preceding press is given back before onActivate runs, since the
    // callback may bring up another window.
    if (HasCapture())
        ReleaseMouse();
    SyncLines();
    const std::optional<std::size_t> line = LineAt(event.GetPosition());
    if (!line)
        return;
    // The first click normally put the caret on this line already. The selection is redone only
    // when the list moved in between and another line is now under the pointer.
    if (m_caret != line)
    {
        DeselectAll();
        SelectLines(*line, 1, true);
        m_anchor = *line;
        EnsureVisible(*line, false);
    }
    if (onActivate)
        onActivate(*line);
}

void CListWindow::OnContextMenu(wxContextMenuEvent& event)
{
    SyncLines();
    wxPoint point = event.GetPosition();
    if (point == wxDefaultPosition)
    {
        // From the keyboard: the menu of the caret line, at its start.
        if (!m_caret)
            return;
        const wxRect rect = LineRect(*m_caret);
        point = wxPoint(m_margin, rect.y + rect.height / 2);
    }
    else
    {
        point = ScreenToClient(point);
    }
    // A caret line scrolled out of view is not found here, so the menu key does nothing then.
    const std::optional<std::size_t> line = LineAt(point);
    if (!line)
        return;
    // A click inside the selection keeps it, so the menu can act on all selected lines; a click
    // elsewhere selects that line alone.
    if (!IsSelected(*line))
    {
        DeselectAll();
        SelectLines(*line, 1, true);
        m_anchor = *line;
    }
    // SetCaret is used rather than EnsureVisible because scrolling now would move the line away
    // from the point handed to the callback.
    SetCaret(*line);
    if (onContextMenu)
        onContextMenu(*line, point);
}

void CListWindow::OnKeyDown(wxKeyEvent& event)
{
    // The count is read after the pending lines are taken up, so End and Page Down reach the
    // newest line.
    SyncLines();
    const std::size_t count = m_selected.size();
    const bool shift = event.ShiftDown();
    const bool control = event.ControlDown();
    const std::size_t caret = m_caret.value_or(0);
    const std::size_t page = FullPage();
    switch (event.GetKeyCode())
    {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        if (count)
            MoveCaret(caret > 0 ? caret - 1 : 0, shift, control);
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        if (count)
            MoveCaret(m_caret ? caret + 1 : 0, shift, control);
        return;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        if (count)
            MoveCaret(caret > page ? caret - page : 0, shift, control);
        return;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        // The target may lie past the end; MoveCaret limits it to the last line.
        if (count)
            MoveCaret(caret + page, shift, control);
        return;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        if (count)
            MoveCaret(0, shift, control);
        return;
    case WXK_END:
    case WXK_NUMPAD_END:
        if (count)
            MoveCaret(count - 1, shift, control);
        return;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        ScrollTo(m_top, m_left - m_charWidth);
        return;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        ScrollTo(m_top, m_left + m_charWidth);
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // The caret line jumps, as a double click on it does.
        if (m_caret && event.GetModifiers() == wxMOD_NONE && onActivate)
        {
            onActivate(*m_caret);
            return;
        }
        break;
    case WXK_SPACE:
        if (!m_caret)
            break;
        // Control with Space toggles the caret line. Otherwise the line is selected, or with Shift
        // the range from the anchor, by a move of the caret onto itself.
        if (control)
            SelectLines(caret, 1, !IsSelected(caret));
        else
            MoveCaret(caret, shift, false);
        return;
    default:
        break;
    }
    // Keys not used above, including Enter with a modifier, are passed on so that the toolkit can
    // still handle them.
    event.Skip();
}
