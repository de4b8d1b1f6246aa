// The plain text document and view.
#include "app/wx/TextDocument.h"

#include "app/EditorFileReader.h"
#include "app/wx/ChildFrame.h"
#include "app/wx/EditorCommands.h"
#include "app/wx/EditorStyles.h"
#include "app/wx/MainFrame.h"
#include "app/wx/ZmcApp.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/Prompts.h"
#include "ui/wx/WindowTexts.h"
#include "ui/wx/WxPrompts.h"
#include "ui/wx/WxText.h"
#include "util/FileSystem.h"
#include "util/Path.h"

#include <wx/progdlg.h>
#include <wx/stc/stc.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

wxIMPLEMENT_DYNAMIC_CLASS(TTextDocument, TZmcDocument);
wxIMPLEMENT_DYNAMIC_CLASS(TTextView, wxView);

namespace
{

const char16_t* const kTextCannotRead = u"__$$Translatable$$_Cannot open file %s for reading.";
const char16_t* const kTextPosition = u"__$$Translatable$$_Ln %d, Col %d";
const char16_t* const kTextOpening = u"__$$Translatable$$_Opening";
const char16_t* const kTextReading = u"__$$Translatable$$_Reading %s";
const char16_t* const kTextTooLarge = u"__$$Translatable$$_The file %s is too large for the editor: it holds "
                                      u"%d MB, and the editor opens files of up to %d MB.";
const char16_t* const kTextLinesCut =
    u"__$$Translatable$$_The file %s holds lines of more than %d characters, which the editor cannot show "
    u"whole. It is opened read-only, with those lines cut off after %d characters.";
const char16_t* const kTextCannotSaveCut =
    u"__$$Translatable$$_The text of %s is shown with its long lines cut off, so it cannot be saved.";

const char kUtf8Bom[] = "\xEF\xBB\xBF";

// Files from this size on load under a progress dialog; smaller ones load at once.
constexpr std::int64_t kProgressFrom = std::int64_t{32} << 20;
// The bytes read and handed to the control at a time: small enough that the window
// repaints between two parts several times a second.
constexpr std::size_t kPartSize = std::size_t{512} << 10;
// How often the progress dialog is updated while a large file loads.
constexpr std::chrono::milliseconds kUpdateEvery{50};

void gShowCannotRead(const CStringU& path)
{
    gMessageBox(gFormat(gTranslateU(kTextCannotRead), path), kBoxOk | kBoxIconError);
}

// Opens the file for the editor; a file that cannot be read is reported in a message box.
bool gOpenEditorReader(TEditorFileReader& reader, const CStringU& path)
{
    // NOTE: only a regular file is read: a folder, a device or a pipe may never end. The
    // whole text is held by the control; a file beyond the limit is refused before a byte
    // of it is read, so it cannot exhaust the memory.
    switch (reader.Open(gGetUnixFileName(path), kEditorFileLimit))
    {
    case TEditorFileReader::TOpenResult::kOpened:
        break;
    case TEditorFileReader::TOpenResult::kTooLarge:
        gMessageBox(gFormat(gTranslateU(kTextTooLarge), path,
                            static_cast<int>((reader.Size() + (1 << 20) - 1) >> 20),
                            static_cast<int>(kEditorFileLimit >> 20)),
                    kBoxOk | kBoxIconError);
        return false;
    case TEditorFileReader::TOpenResult::kCannotRead:
    default:
        gShowCannotRead(path);
        return false;
    }
    return true;
}

} // namespace

bool TTextDocument::CheckFileOpens(const CStringU& path)
{
    TEditorFileReader reader;
    return gOpenEditorReader(reader, path);
}

TFileStamp gFileStamp(const CStringU& path)
{
    TFileStamp stamp;
    struct stat info
    {
    };
    if (stat(gGetUnixFileName(path).c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.size = static_cast<std::int64_t>(info.st_size);
    return stamp;
}

bool gWriteFileReplacing(const CStringU& path, const std::string& bytes)
{
    const std::string target = gGetUnixFileName(path);
    std::string temporary = target + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    struct stat existing
    {
    };
    const bool hadFile = stat(target.c_str(), &existing) == 0;
    bool ok = true;
    std::size_t written = 0;
    while (ok && written < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        written += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ok && fsync(fd) == 0;
    ok = ok && fchmod(fd, hadFile ? (existing.st_mode & 07777) : 0644) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        unlink(temporary.c_str());
    return ok;
}

wxStyledTextCtrl* TTextDocument::TextCtrl() const
{
    auto* view = dynamic_cast<TTextView*>(GetFirstView());
    return view ? view->TextCtrl() : nullptr;
}

bool TTextDocument::DoOpenDocument(const wxString& file)
{
    const CStringU path = gFromWx(file);
    // NOTE: the stamp is taken before the read, so a change made while the file is read
    // is still seen as a change.
    const TFileStamp stamp = gFileStamp(path);
    TEditorFileReader reader;
    if (!gOpenEditorReader(reader, path))
        return false;
    wxStyledTextCtrl* text = TextCtrl();
    if (!text)
        return false;
    // NOTE: the stamp is the document's from here on, so that the events handled while a
    // long text loads never offer to reload it.
    m_stamp = stamp;
    // NOTE: a large file is read, checked and shown by parts under a progress dialog that
    // appears before the first byte is read, so the window keeps painting throughout;
    // Cancel (not offered when reloading, where the old text is given up) ends the load.
    std::optional<wxProgressDialog> progress;
    if (reader.Size() >= kProgressFrom)
    {
        progress.emplace(
            gTrWx(kTextOpening), gToWx(gFormat(gTranslateU(kTextReading), path)), 100, gDialogParent(),
            wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | (m_isReloading ? 0 : wxPD_CAN_ABORT));
        progress->Update(0);
    }
    // NOTE: a text shown cut is read-only, and a read-only control takes no text at all.
    text->SetReadOnly(false);
    m_isCut = false;
    reader.SetLineLimit(kEditorLineLimit);
    text->ClearAll();
    // NOTE: the loaded text is no step to undo: not recording it saves a copy of the file.
    // Nor is it reported as a change: each report hands the inserted text to the toolkit
    // as a string of its own, which cost seconds for a file of 100 MB.
    text->SetUndoCollection(false);
    const int eventMask = text->GetModEventMask();
    text->SetModEventMask(0);
    text->Allocate(static_cast<int>(reader.Size()) + 1);
    bool isLoaded = false;
    bool isFailed = false;
    std::string part;
    auto nextUpdate = std::chrono::steady_clock::now();
    while (!isLoaded && !isFailed)
    {
        switch (reader.Read(part, kPartSize))
        {
        case TEditorFileReader::TStep::kPart:
            text->AppendTextRaw(part.data(), static_cast<int>(part.size()));
            break;
        case TEditorFileReader::TStep::kRestart:
            text->ClearAll();
            break;
        case TEditorFileReader::TStep::kEnd:
            isLoaded = true;
            break;
        case TEditorFileReader::TStep::kFailed:
        default:
            isFailed = true;
            gShowCannotRead(path);
            break;
        }
        // NOTE: the dialog is updated (and the windows repainted) a few times a second, not
        // after each part: a repaint costs about as much as reading a part.
        if (progress && !isLoaded && !isFailed && std::chrono::steady_clock::now() >= nextUpdate)
        {
            nextUpdate = std::chrono::steady_clock::now() + kUpdateEvery;
            if (!progress->Update(
                    static_cast<int>(reader.Done() * 100 / std::max<std::int64_t>(reader.Size(), 1))))
                isFailed = true;
        }
    }
    progress.reset();
    text->SetModEventMask(eventMask);
    text->SetUndoCollection(true);
    text->EmptyUndoBuffer();
    if (!isLoaded)
    {
        text->ClearAll();
        text->SetSavePoint();
        return false;
    }
    m_isAnsi = reader.IsAnsi();
    m_hasBom = reader.HasBom();
    m_isCut = reader.HasCutLines();
    text->SetSavePoint();
    text->GotoPos(0);
    // The line-number margin is fitted to the text's line count.
    for (wxView* view : GetViewsVector())
        if (auto* textView = dynamic_cast<TTextView*>(view); textView && textView->TextCtrl())
            gApplyEditorStyle(textView->TextCtrl(), Kind());
    // NOTE: a text with lines cut off is not the file's text: it is shown read-only, so
    // that no save can write it over the file.
    if (m_isCut)
    {
        text->SetReadOnly(true);
        gMessageBox(gFormat(gTranslateU(kTextLinesCut), path, static_cast<int>(kEditorLineLimit),
                            static_cast<int>(kEditorLineLimit)),
                    kBoxOk | kBoxIconWarning);
    }
    return true;
}

bool TTextDocument::HasChangedOnDisk() const
{
    const CStringU path = PathName();
    if (path.IsEmpty())
        return false;
    const TFileStamp now = gFileStamp(path);
    return now.exists && now != m_stamp;
}

void TTextDocument::AcknowledgeDiskState()
{
    m_stamp = gFileStamp(PathName());
}

bool TTextDocument::Reload()
{
    m_isReloading = true;
    const bool isRead = !PathName().IsEmpty() && DoOpenDocument(GetFilename());
    m_isReloading = false;
    if (!isRead)
        return false;
    Modify(false);
    return true;
}

bool TTextDocument::Save()
{
    return !IsRefusedAsCut() && TZmcDocument::Save();
}

bool TTextDocument::SaveAs()
{
    return !IsRefusedAsCut() && TZmcDocument::SaveAs();
}

bool TTextDocument::IsRefusedAsCut() const
{
    if (m_isCut)
        gMessageBox(gFormat(gTranslateU(kTextCannotSaveCut), PathName()), kBoxOk | kBoxIconWarning);
    return m_isCut;
}

bool TTextDocument::DoSaveDocument(const wxString& file)
{
    wxStyledTextCtrl* text = TextCtrl();
    if (!text)
        return false;
    if (m_isCut)
        return false;
    const wxCharBuffer raw = text->GetTextRaw();
    std::string bytes(raw.data(), raw.length());
    if (m_isAnsi)
    {
        // NOTE: a text that no longer fits the code page is saved as UTF-8 rather than
        // losing the characters that do not fit.
        std::string ansi;
        if (gTextToAnsi(bytes, ansi))
            bytes = std::move(ansi);
    }
    else if (m_hasBom)
        bytes.insert(0, kUtf8Bom);
    const CStringU path = gFromWx(file);
    if (!gWriteFileReplacing(path, bytes))
        return false;
    text->SetSavePoint();
    m_stamp = gFileStamp(path);
    return true;
}

bool TTextView::OnCreate(wxDocument* doc, long flags)
{
    auto* zmcDoc = dynamic_cast<TZmcDocument*>(doc);
    CChildFrame* frame = CChildFrame::Create(doc, this, zmcDoc ? zmcDoc->Kind() : kDocText);
    m_kind = zmcDoc ? zmcDoc->Kind() : kDocText;
    m_text = new wxStyledTextCtrl(frame, wxID_ANY);
    m_text->SetCodePage(wxSTC_CP_UTF8);
    // A second view of the document (New Window) shows and edits the first one's text.
    if (auto* first = dynamic_cast<TTextView*>(doc->GetFirstView());
        first && first != this && first->TextCtrl())
        m_text->SetDocPointer(first->TextCtrl()->GetDocPointer());
    gApplyEditorStyle(m_text, m_kind);
    if (m_kind == kDocLog)
        m_text->Bind(wxEVT_STC_STYLENEEDED,
                     [this](wxStyledTextEvent& event) { gStyleLogText(m_text, event.GetPosition()); });
    gBindEditorCommands(this, m_text);
    // A new interface language: a log's marks are found again, the caret position is shown in
    // its words.
    m_text->Bind(EVT_LANGUAGE_CHANGED,
                 [this](TLanguageChangedEvent& event)
                 {
                     event.Skip();
                     // NOTE: the styles stay until the log is styled again from its start
                     // with the new words; clearing them would mark the whole text styled,
                     // and nothing would colour it again.
                     if (m_kind == kDocLog)
                     {
                         m_text->StartStyling(0);
                         m_text->Refresh(false);
                     }
                     if (GetDocumentManager() && GetDocumentManager()->GetCurrentView() == this)
                         ShowCaretPosition();
                 });
    m_text->Bind(wxEVT_STC_SAVEPOINTLEFT, [doc](wxStyledTextEvent&) { doc->Modify(true); });
    m_text->Bind(wxEVT_STC_SAVEPOINTREACHED, [doc](wxStyledTextEvent&) { doc->Modify(false); });
    // NOTE: the control reports caret moves while it paints, and the status bar repaints
    // at once when its text changes, which must not happen inside another paint: the
    // position is shown once the paint is over.
    m_text->Bind(wxEVT_STC_UPDATEUI,
                 [this](wxStyledTextEvent& event)
                 {
                     if (!m_isPositionPending)
                     {
                         m_isPositionPending = true;
                         m_text->CallAfter(
                             [this]
                             {
                                 m_isPositionPending = false;
                                 ShowCaretPosition();
                             });
                     }
                     event.Skip();
                 });
    // Editing commands of the menus and the toolbar go to the text control.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_text->Undo(); }, wxID_UNDO);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_text->Redo(); }, wxID_REDO);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_text->Cut(); }, wxID_CUT);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_text->Copy(); }, wxID_COPY);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_text->Paste(); }, wxID_PASTE);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_text->SelectAll(); }, wxID_SELECTALL);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_text->CanUndo()); }, wxID_UNDO);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_text->CanRedo()); }, wxID_REDO);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_text->CanCut()); }, wxID_CUT);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_text->CanCopy()); }, wxID_COPY);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_text->CanPaste()); }, wxID_PASTE);
    frame->Show();
    return true;
}

bool TTextView::OnClose(bool deleteWindow)
{
    // NOTE: one of several views goes alone; the document (and the question about its
    // changes) goes with its last view.
    wxDocument* doc = GetDocument();
    const bool isLastView = !doc || doc->GetViews().GetCount() <= 1;
    if (isLastView && !wxView::OnClose(deleteWindow))
        return false;
    Activate(false);
    return true;
}

void TTextView::OnActivateView(bool activate, wxView*, wxView*)
{
    if (activate)
    {
        ShowCaretPosition();
        gApp().CallAfter([] { gApp().ReloadModifiedTextFiles(); });
    }
    else if (CMainFrame* frame = gApp().MainFrame())
        frame->SetLinePane(wxString());
}

void TTextView::ShowCaretPosition()
{
    CMainFrame* frame = gApp().MainFrame();
    if (!frame || !m_text)
        return;
    const int pos = m_text->GetCurrentPos();
    const int line = m_text->LineFromPosition(pos);
    frame->SetLinePane(gToWx(gFormat(gTranslateU(kTextPosition), line + 1, m_text->GetColumn(pos) + 1)));
}
