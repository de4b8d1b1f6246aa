// The model of the verification window's message list: one line per screen message of a
// run, each with its text, its colour and, when the message points somewhere (a file line,
// an element or a net), the item that jump-to follows. The window's list control is virtual
// over this model: it asks for the count and draws the visible lines by index.
//
// The model owns the items: a line's item is released with the line (deletion, Clear, the
// reset at a run start, destruction). An item that points nowhere (no name, no context, the
// file target: the router's default item of a plain message) is released at once and only
// its colour is kept, so that a run of a million plain lines holds a million texts and
// nothing more.
//
// Texts are stored as CStringU. Lengths that the splitting rule counts are UTF-16 units, the
// units the messages arrive in.
//
// Costs: appending is amortised constant time (one vector slot and the text); inserting k
// lines and deleting any set of lines are linear in the line count, once per command;
// reading a line by index is constant time.
#pragma once

#include "context/ListItem.h"
#include "strings/CStringU.h"
#include "strings/UiText.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A message longer than this many UTF-16 units is split into lines.
inline constexpr std::size_t kListLineLimit = 4096;
// The part of a long message in which the cut point (its last blank) is searched.
inline constexpr std::size_t kListPieceLength = 4000;

// A colour as 0xRRGGBB.
using TRgb = std::uint32_t;

// The RGB value of a list colour given as 0x00BBGGRR (the form the engine's items carry).
TRgb gListColourToRgb(std::uint32_t bgr);
// The text colour of a selected line: the complement of its colour, drawn on the highlight.
TRgb gSelectedTextColour(TRgb colour);

// The status-bar text of the line at the index: "  Line %u" below line 1000, " Line %u"
// below line 10000, else "Line %u", with the line number index + 1 ("Line %u" translated).
CStringW gLineIndicatorText(std::size_t index);

// The lines of a clipboard text to paste: a CR, a LF or a CR LF ends a line; every line,
// empty ones included, is kept; a line break at the very end adds no empty line. The text
// is taken up to its first zero unit.
std::vector<CStringU> gSplitPastedText(const CStringW& text);

class TResultList
{
public:
    TResultList() = default;
    TResultList(const TResultList&) = delete;
    TResultList& operator=(const TResultList&) = delete;

    // ---- reading ----
    std::size_t GetCount() const { return m_lines.size(); }
    bool IsEmpty() const { return m_lines.empty(); }
    // The text of the line at the index (which must be below GetCount).
    const CStringU& GetText(std::size_t index) const { return m_lines[index].text; }
    // The item of the line at the index; null for a line without one or an index past the end.
    const CVerifListItemData* GetItem(std::size_t index) const;
    CVerifListItemData* GetItem(std::size_t index);
    // The colour of the line at the index as RGB; none for the system's window-text colour
    // (a line without colour, a pasted line, a leading piece of a split message).
    std::optional<TRgb> GetColour(std::size_t index) const;

    // ---- changing ----
    // Makes room for the count of lines without reallocating.
    void Reserve(std::size_t count) { m_lines.reserve(count); }
    // Appends a message line and takes over its item (null for none). A text longer than
    // kListLineLimit units is split: while it is too long, its first kListPieceLength units
    // are cut at their last blank (which is dropped), or at kListPieceLength units when they
    // hold none (never between the two halves of a surrogate pair), and the piece before the
    // cut becomes a line without item and colour. The rest carries the item and its colour.
    // Returns the index of that last line.
    std::size_t AddItem(const CStringW& text, TListItemPtr item);
    // Appends a line that is the window's own text (not a line of the run) as AddItem does,
    // keeping what makes it, and returns its index.
    std::size_t AddOwnLine(const TUiText& text, TListItemPtr item);
    // Makes the window's own lines that are still in the list again, in the interface
    // language of the moment. Linear in the line count.
    void RenderOwnLinesAgain();
    // Inserts the texts as lines without item before the position (the end when it is past
    // the end) and returns the index of the first inserted line.
    std::size_t InsertLines(std::size_t position, std::vector<CStringU> texts);
    // Deletes the lines at the indexes (ascending, each once; indexes past the end are
    // ignored) with their items.
    void DeleteLines(std::span<const std::size_t> indexes);
    // Deletes every line with its item.
    void Clear();

    // ---- commands' texts and rules ----
    // The lines at the indexes (ascending) as one UTF-16 text, each followed by CR LF.
    CStringW GetClipboardText(std::span<const std::size_t> indexes) const;
    // Deletes the lines at the indexes (ascending, each once) and returns the line to select
    // afterwards: the line that followed the last deleted one, or the new last line when the
    // deleted lines were the last ones; none when nothing was deleted or the list is empty.
    std::optional<std::size_t> ClearLines(std::span<const std::size_t> indexes);

private:
    // One line of the list.
    struct TLine
    {
        CStringU text;            // the line's text
        TListItemPtr item;        // where the line points; null for none
        std::uint32_t colour = 0; // 0x00BBGGRR; kListColourDefault for the window-text colour
        std::uint32_t source = 0; // 1 + the index in m_sources of a window's own line; 0 for others
    };

    void AppendLine(CStringU text, TListItemPtr item, std::uint32_t colour);

    std::vector<TLine> m_lines;     // the lines in list order
    std::vector<TUiText> m_sources; // what makes the window's own lines, until Clear
};
