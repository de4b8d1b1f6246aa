// The copy and paste functions over the registered clipboard. Each call holds the
// clipboard open only for its own duration and closes it on every exit.
#include "util/Clipboard.h"

#include "platform/CodePage.h"

#include <atomic>

namespace
{

std::atomic<IClipboard*> gClipboard{nullptr};

// Holds a clipboard open; closes it when the scope ends.
class TClipboardAccess
{
public:
    explicit TClipboardAccess(IClipboard* clipboard)
        : m_clipboard(clipboard && clipboard->Open() ? clipboard : nullptr)
    {
    }
    ~TClipboardAccess()
    {
        if (m_clipboard)
            m_clipboard->Close();
    }
    TClipboardAccess(const TClipboardAccess&) = delete;
    TClipboardAccess& operator=(const TClipboardAccess&) = delete;

    // The open clipboard, null when it could not be opened.
    IClipboard* Get() const { return m_clipboard; }

private:
    IClipboard* m_clipboard;
};

} // namespace

void gSetClipboard(IClipboard* clipboard)
{
    gClipboard.store(clipboard);
}

IClipboard* gGetClipboard()
{
    return gClipboard.load();
}

bool gCopyTextToClipboard(const CStringU& text)
{
    TClipboardAccess access(gGetClipboard());
    IClipboard* clipboard = access.Get();
    if (!clipboard)
        return false;
    clipboard->Empty();
    // NOTE: both formats are tried even when the first fails, so that a reader of the
    // other format still finds the text.
    const bool unicodeSet = clipboard->SetUnicodeText(text.ToWide());
    const bool ansiSet = clipboard->SetAnsiText(text.ToAnsi(gGetAnsiCodePage()));
    return unicodeSet && ansiSet;
}

CStringU gPasteTextFromClipboard()
{
    TClipboardAccess access(gGetClipboard());
    IClipboard* clipboard = access.Get();
    CStringW units;
    if (!clipboard || !clipboard->GetUnicodeText(units))
        return CStringU();
    CStringU text;
    text.SetFromWide(units.c_str());
    return text;
}
