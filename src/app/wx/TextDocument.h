// The plain text document and its view, used for SPICE netlists, text files and logs until
// they get editors of their own: the file's text in one read-write styled text control.
//
// A file is read as UTF-8 when it is valid UTF-8, else as the ANSI code page (Windows-1252),
// and is written back the same way (UTF-8 when the text no longer fits the code page), with
// its line ends as they are: every byte the user did not change, zero bytes included, is
// written back as it was read. A file with lines too long to show whole opens read-only,
// those lines cut off, and is never saved. Saving goes through a temporary file in the same
// folder that replaces the file only when it was written completely, so a failed save
// never damages the file on disk.
#pragma once

#include "app/wx/ZmcDocument.h"

#include <cstddef>
#include <cstdint>

class wxStyledTextCtrl;

// The largest file an editor opens: 512 MB. The control holds the whole text with a few
// bytes per character of its own; a larger file is refused with a message.
constexpr std::int64_t kEditorFileLimit = std::int64_t{512} << 20;
// The most characters of a line an editor shows. The control lays out the whole of a line
// whenever it shows a part of it, which for a line of megabytes takes seconds each time;
// a file with longer lines is shown read-only with those lines cut off.
constexpr std::size_t kEditorLineLimit = 65536;

// What identifies a file's content on disk for the change check: its modification time
// and size.
struct TFileStamp
{
    bool exists = false;
    std::int64_t modified = 0; // modification time in nanoseconds
    std::int64_t size = 0;
    bool operator==(const TFileStamp&) const = default;
};
TFileStamp gFileStamp(const CStringU& path);

class TTextDocument : public TZmcDocument
{
public:
    // The view's text control, or null before the view exists.
    wxStyledTextCtrl* TextCtrl() const;

    // True when an editor can open the file; otherwise says why in a message box (no such
    // file, not a regular file, unreadable, larger than the editor takes) and is false.
    static bool CheckFileOpens(const CStringU& path);

    // True when the file changed on disk since the document last read or wrote it, or
    // since the last change was acknowledged; a file that is gone counts as unchanged.
    bool HasChangedOnDisk() const;
    // Takes the file's present state as the one the document knows.
    void AcknowledgeDiskState();
    // Reads the file again, dropping the text's changes; false when it cannot be read.
    bool Reload();
    // A text shown with its long lines cut off is never saved: both say so and fail.
    bool Save() override;
    bool SaveAs() override;

protected:
    bool DoOpenDocument(const wxString& file) override;
    bool DoSaveDocument(const wxString& file) override;

private:
    // True, after telling the user, when the text is shown cut and may not be saved.
    bool IsRefusedAsCut() const;

    bool m_isAnsi = false;      // the file was read in the ANSI code page
    bool m_hasBom = false;      // the file began with a UTF-8 byte-order mark
    bool m_isCut = false;       // lines of the file were cut off: the text is read-only
    bool m_isReloading = false; // Reload reads the file again (no Cancel: the text is given up)
    TFileStamp m_stamp;         // the file as last read, written or acknowledged

    wxDECLARE_DYNAMIC_CLASS(TTextDocument);
};

class TTextView : public wxView
{
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;
    // An editor coming to the front offers to reload texts changed on disk.
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;

    wxStyledTextCtrl* TextCtrl() const { return m_text; }

private:
    // Shows the caret's line and column in the status bar's line pane.
    void ShowCaretPosition();

    wxStyledTextCtrl* m_text = nullptr;
    TDocKind m_kind = kDocText;       // the kind of the document, which sets the style
    bool m_isPositionPending = false; // a caret-position update is queued

    wxDECLARE_DYNAMIC_CLASS(TTextView);
};

// Writes the bytes to the file through a temporary file in its folder that then replaces
// it (keeping the file's permissions); false, with the file untouched, when any step fails.
bool gWriteFileReplacing(const CStringU& path, const std::string& bytes);
