// The verification window's message list on the screen: a virtual list over the window's
// TResultList. It keeps no line of its own: it asks the model for the count and, when it
// paints, for the texts and colours of the visible lines only, so a list of a million lines
// costs no more to show than one of a hundred.
//
// What it keeps beside the model is the screen state: one selection flag per line, the
// caret line (the line with the focus rectangle, where a paste goes), the anchor of a Shift
// selection, the first visible line and the horizontal offset, and the width of the widest
// line seen, which sets the horizontal scroll range. The owner tells it how the model
// changed (lines appended, inserted, deleted, all removed) so that the selection flags move
// with their lines.
//
// Appends arrive from inside a run, many thousands a second: NoteAppended only records the
// newest line; the control takes up every new line at once when the event loop next runs
// (a pump of the run), in one repaint, at most ten times a second, and sets the scroll bars
// at most once a second then: the toolkit lays the whole window out again and repaints all
// of it whenever a scroll bar changes. A run spends its time comparing, not drawing.
//
// Drawing: each line in its colour on the window colour, a selected line in the complement
// of its colour on the highlight colour, tabs expanded to every eighth column, the caret line
// framed while the list has the focus. Input: the list box's extended selection (click,
// Shift+click, Ctrl+click, dragging, the arrow and page keys with and without Shift), the
// wheel, and a double click (or Enter on the caret line) and the context menu, which the
// owner handles.
#pragma once

#include "results/ResultList.h"

#include <wx/font.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class CListWindow : public wxWindow
{
public:
    using TClock = std::chrono::steady_clock;

    CListWindow(wxWindow* parent, wxWindowID id, const TResultList& list, const wxSize& size);

    // ---- following the model ----
    // Lines were appended; the newest (at the index) becomes the caret line and is scrolled
    // fully into view when the control takes the new lines up.
    void NoteAppended(std::size_t newest);
    // Takes up the lines appended since the last call: selection flags, widths, scroll bars,
    // the pending caret line. Cheap when nothing is pending.
    void SyncLines();
    // Every line was removed: no selection, no caret.
    void NoteReset();
    // The count lines were inserted at first (unselected).
    void NoteInserted(std::size_t first, std::size_t count);
    // The lines at the indexes (ascending, as they were before) were deleted with their
    // selection; the caret stays on the line it was on, or the nearest one left.
    void NoteDeleted(std::span<const std::size_t> indexes);

    // ---- selection and caret ----
    // The number of lines the control shows (the model's, once synchronised).
    std::size_t GetCount() const { return m_selected.size(); }
    // The selected lines, ascending.
    std::vector<std::size_t> GetSelectedLines() const;
    std::size_t GetSelectedCount() const { return m_selectedCount; }
    bool IsSelected(std::size_t index) const { return index < m_selected.size() && m_selected[index]; }
    // Selects or deselects the count lines from first (clipped to the list).
    void SelectLines(std::size_t first, std::size_t count, bool isSelected);
    void SelectAll() { SelectLines(0, GetCount(), true); }
    void DeselectAll();
    // The caret line; none in an empty list.
    std::optional<std::size_t> GetCaret() const { return m_caret; }
    // Makes the line the caret line and scrolls it into view: fully, or, with partly,
    // only so far that some of it shows. The owner is told (the line indicator).
    void EnsureVisible(std::size_t index, bool partly);

    // ---- geometry ----
    // The line under a point of the client area; none outside every line.
    std::optional<std::size_t> LineAt(const wxPoint& point) const;
    // The rectangle of the line in client coordinates (outside the client area when the line
    // is scrolled out of view).
    wxRect LineRect(std::size_t index) const;
    int LineHeight() const { return m_lineHeight; }
    // The first line shown at the top.
    std::size_t GetFirstVisibleLine() const { return m_top; }
    // The width of the widest line taken up, in pixels.
    int GetContentWidth() const { return m_contentWidth; }

    // ---- look ----
    // Draws the lines in the font; line height and widths follow it.
    void SetListFont(const wxFont& font);

    // ---- what the owner handles ----
    std::function<void(std::size_t)> onCaretMoved;                  // the caret line changed
    std::function<void(std::size_t)> onActivate;                    // a double click, or Enter
    std::function<void(std::size_t, const wxPoint&)> onContextMenu; // a line and a client point

private:
    void OnPaint(class wxPaintEvent& event);
    void OnSize(class wxSizeEvent& event);
    void OnScroll(class wxScrollWinEvent& event);
    void OnMouseWheel(class wxMouseEvent& event);
    void OnLeftDown(class wxMouseEvent& event);
    void OnLeftUp(class wxMouseEvent& event);
    void OnMotion(class wxMouseEvent& event);
    void OnLeftDoubleClick(class wxMouseEvent& event);
    void OnContextMenu(class wxContextMenuEvent& event);
    void OnKeyDown(class wxKeyEvent& event);
    void OnCaptureLost(class wxMouseCaptureLostEvent& event);

    // Measures the lines from the index to the end and widens the content when needed.
    void MeasureFrom(std::size_t first);
    // The number of lines that fit fully in the client area (at least 1).
    std::size_t FullPage() const;
    // Sets the first visible line and the horizontal offset, clamped; repaints on change.
    void ScrollTo(std::size_t top, int left);
    void UpdateScrollBars();
    // Moves the caret to the line (clamped), selecting as a key or click with these
    // modifiers does, and scrolls it into view.
    void MoveCaret(std::size_t line, bool extend, bool keepSelection);
    // Selects exactly the lines between the anchor and the line.
    void SelectFromAnchor(std::size_t line, bool keepSelection);
    void SetCaret(std::optional<std::size_t> line);
    void RefreshLine(std::size_t index);
    // Repaints the visible lines from first up to end (exclusive).
    void RefreshLines(std::size_t first, std::size_t end);
    // The text of the line as drawn: tabs expanded.
    wxString DisplayText(std::size_t index) const;

    const TResultList& m_list;                 // the model: texts, colours, items
    std::vector<std::uint8_t> m_selected;      // one flag per line the control shows
    std::size_t m_selectedCount = 0;           // lines whose flag is set
    std::optional<std::size_t> m_caret;        // the caret line
    std::optional<std::size_t> m_anchor;       // where a Shift selection starts
    std::optional<std::size_t> m_pendingCaret; // the newest appended line, not yet taken up
    bool m_isSyncScheduled = false;            // a SyncLines call is queued
    bool m_isTakingUpAppends = false;          // SyncLines is taking up appended lines
    TClock::time_point m_lastSync;             // when appended lines were last taken up
    TClock::time_point m_lastScrollBars;       // when the scroll bars were last set
    wxTimer m_syncTimer;                       // takes lines up when appends come too fast
    wxTimer m_scrollBarTimer;                  // sets the scroll bars when appends come fast
    std::array<int, 3> m_verticalBar{};        // position, page and range last set
    std::array<int, 3> m_horizontalBar{};      // the same for the horizontal bar
    bool m_isDragging = false;                 // the left button selects as the mouse moves
    std::size_t m_top = 0;                     // the first visible line
    int m_left = 0;                            // the horizontal offset in pixels
    int m_lineHeight = 1;                      // pixels per line
    int m_charWidth = 1;                       // the font's average character width
    int m_margin = 0;                          // blank left of the text
    int m_contentWidth = 0;                    // the widest line measured, margins included
    std::size_t m_widestColumns = 0;           // columns of the widest line measured
    int m_wheelRotation = 0;                   // wheel rotation not yet turned into lines
    wxFont m_font;                             // the lines' font
};
