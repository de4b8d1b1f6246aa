// The clipboard commands of the message list. The clipboard is always closed again once it
// was opened, on every path.
#include "results/ResultListClipboard.h"

#include "strings/Translate.h"
#include "ui/Prompts.h"

#include <algorithm>

namespace
{

constexpr char16_t kCannotOpenForWritingText[] =
    u"__$$Translatable$$_Could not open the clipboard for writing.";
constexpr char16_t kCannotPlaceText[] = u"__$$Translatable$$_Could not place the text on the clipboard";
constexpr char16_t kCannotOpenForReadingText[] = u"__$$Translatable$$_Can not open the clipboard for reading";
constexpr char16_t kEmptyText[] = u"__$$Translatable$$_The clipboard was empty";

} // namespace

bool gCopyListLines(TResultList& list, std::span<const std::size_t> selected, bool cut, IClipboard* clipboard)
{
    // The null test comes first, so that a null clipboard takes the same path as one that cannot
    // be opened; nothing was opened, so nothing is closed here.
    if (clipboard == nullptr || !clipboard->Open())
    {
        gMessageBox(gTranslateU(kCannotOpenForWritingText), kBoxOk | kBoxIconError);
        return false;
    }
    clipboard->Empty();
    const bool isPlaced = clipboard->SetUnicodeText(list.GetClipboardText(selected));
    // Closed before the outcome is looked at, so the clipboard is not held while a message box is
    // up.
    clipboard->Close();
    if (!isPlaced)
    {
        gMessageBox(gTranslateU(kCannotPlaceText));
        return false;
    }
    // The lines go only once their text is on the clipboard, so a failed cut loses none.
    // DeleteLines needs the indexes ascending and each once.
    if (cut)
        list.DeleteLines(selected);
    return true;
}

std::optional<TPastedLines> gPasteListLines(TResultList& list, std::optional<std::size_t> caret,
                                            IClipboard* clipboard)
{
    // NOTE: an empty list has no caret line; the lines go to the end, never past it.
    const std::size_t position = caret ? std::min(*caret + 1, list.GetCount()) : list.GetCount();
    if (clipboard == nullptr || !clipboard->Open())
    {
        gMessageBox(gTranslateU(kCannotOpenForReadingText), kBoxOk | kBoxIconError);
        return std::nullopt;
    }
    CStringW text;
    const bool hasText = clipboard->GetUnicodeText(text);
    clipboard->Close();
    if (!hasText)
    {
        gMessageBox(gTranslateU(kEmptyText));
        return std::nullopt;
    }
    std::vector<CStringU> lines = gSplitPastedText(text);
    // Counted before the vector is moved into InsertLines. Pasting "a\r\nb" with the caret at
    // index 4 in a list of 10 lines inserts at 5 and returns position 5 with count 2.
    const std::size_t count = lines.size();
    return TPastedLines{list.InsertLines(position, std::move(lines)), count};
}
