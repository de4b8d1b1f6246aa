// Copying text to and from the system clipboard.
//
// The engine library has no window toolkit, so the clipboard is reached through a small
// interface that the window application registers at start-up with its toolkit's
// clipboard. Without a registered clipboard (command-line runs, tests without a window)
// copying reports failure and pasting gives the empty text, exactly as when the system
// clipboard cannot be opened.
#pragma once

#include "strings/CStringU.h"

// Exclusive access to a clipboard that holds a UTF-16 text and an 8-bit text in the
// ANSI code page. Calls come in the order Open, (Empty, Set...) or Get, Close.
class IClipboard
{
public:
    virtual ~IClipboard() = default;
    // Takes exclusive access; false when the clipboard cannot be opened.
    virtual bool Open() = 0;
    // Removes every format the clipboard holds.
    virtual void Empty() = 0;
    // Puts the text in the Unicode text format; false when that failed.
    virtual bool SetUnicodeText(const CStringW& text) = 0;
    // Puts the text in the 8-bit text format; false when that failed.
    virtual bool SetAnsiText(const CStringA& text) = 0;
    // The Unicode text the clipboard holds; false when it holds none.
    virtual bool GetUnicodeText(CStringW& text) = 0;
    // Gives up the access taken by Open.
    virtual void Close() = 0;
};

// Registers the clipboard the copy and paste functions use (null: none). The caller keeps
// it alive while it is registered.
void gSetClipboard(IClipboard* clipboard);
IClipboard* gGetClipboard();

// Empties the clipboard and puts the text on it in both formats: as UTF-16 and converted
// to the ANSI code page. True only when the clipboard opened and both formats were set.
bool gCopyTextToClipboard(const CStringU& text);

// The clipboard's Unicode text up to its first zero unit; the empty text when there is no
// clipboard, it cannot be opened or it holds no Unicode text.
CStringU gPasteTextFromClipboard();
