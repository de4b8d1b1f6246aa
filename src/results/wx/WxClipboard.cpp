// The toolkit's clipboard behind the clipboard interface.
#include "results/wx/WxClipboard.h"

#include "ui/wx/WxText.h"

#include <wx/clipbrd.h>

bool TWxClipboard::Open()
{
    return wxTheClipboard->Open();
}

void TWxClipboard::Empty()
{
    wxTheClipboard->Clear();
}

bool TWxClipboard::SetUnicodeText(const CStringW& text)
{
    // wxTheClipboard takes ownership of the data object, so it must not be deleted here.
    return wxTheClipboard->SetData(new wxTextDataObject(gToWx(text)));
}

bool TWxClipboard::SetAnsiText(const CStringA&)
{
    return true;
}

bool TWxClipboard::GetUnicodeText(CStringW& text)
{
    // Either text format is enough, because wxTextDataObject reads both. On this return and the
    // next, text keeps the caller's old contents; it is assigned only after GetData succeeds.
    if (!wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && !wxTheClipboard->IsSupported(wxDF_TEXT))
        return false;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data))
        return false;
    text = gWideFromWx(data.GetText());
    return true;
}

void TWxClipboard::Close()
{
    wxTheClipboard->Close();
}
