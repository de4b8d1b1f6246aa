// Copy, Cut and Paste of the message list's lines through the clipboard. The clipboard
// holds the lines as UTF-16 text, each followed by CR LF; a paste splits the clipboard's
// text into lines again (gSplitPastedText). Failures are told in message boxes (through the
// program's prompt service) and leave the list unchanged.
#pragma once

#include "results/ResultList.h"
#include "util/Clipboard.h"

#include <cstddef>
#include <optional>
#include <span>

// Puts the selected lines (ascending indexes) on the clipboard; with cut they are deleted
// afterwards. Nothing is deleted when the clipboard could not be opened (a null clipboard
// cannot) or did not take the text. True when the text was placed.
bool gCopyListLines(TResultList& list, std::span<const std::size_t> selected, bool cut,
                    IClipboard* clipboard);

// The lines a paste inserted, which the list then selects.
struct TPastedLines
{
    std::size_t first; // index of the first inserted line
    std::size_t count; // number of inserted lines
};

// Inserts the clipboard's text as lines after the caret line; at the end of the list when
// there is no caret line (an empty list) or it lies past the end. None when nothing could
// be read (the clipboard did not open or held no text).
std::optional<TPastedLines> gPasteListLines(TResultList& list, std::optional<std::size_t> caret,
                                            IClipboard* clipboard);
