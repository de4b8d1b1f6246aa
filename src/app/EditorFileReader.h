// Reads a file for an editor part by part, so that a window can show progress and stay
// responsive between parts: the file's bytes come out as the UTF-8 text the editor control
// holds.
//
// A file is taken as UTF-8 when it is valid UTF-8 from start to end, else as the ANSI code
// page (Windows-1252). A leading UTF-8 byte-order mark is dropped and reported; in a file
// read in the code page those three bytes are text like any other. The check runs as the
// parts are read; a character split between two parts is held back for the next one, so
// every part is whole characters. When a malformed byte turns up after text with non-ASCII
// characters (or a dropped mark) has gone out, that text meant something else in the code
// page: the reader starts over from the beginning in ANSI and tells the caller to drop
// what it got (kRestart). Text of ASCII alone reads the same either way, so no restart is
// needed for it.
//
// Nothing of the file is lost on the way: every byte, zero bytes included, becomes text,
// and the code page maps each of the 256 byte values to a character of its own (the five
// bytes Windows-1252 leaves undefined become the C1 controls of the same value), so
// gTextToAnsi gives back the file's bytes.
//
// A line limit cuts the text of longer lines: the editor control lays out a whole line
// whenever it shows any of it, which takes seconds for a line of megabytes. Memory: one
// part and its conversion at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TEditorFileReader
{
public:
    enum class TOpenResult
    {
        kOpened,     // the file is ready to be read
        kCannotRead, // no such file, no regular file (a folder, pipe or device), or unreadable
        kTooLarge,   // a regular file larger than the limit; nothing of it was read
    };
    enum class TStep
    {
        kPart,    // the next part of the text is in the string
        kRestart, // the text given so far is void: the file is read again from the start
        kEnd,     // the whole file has been read; the string is empty
        kFailed,  // the file could not be read further, or grew beyond the limit
    };

    TEditorFileReader() = default;
    TEditorFileReader(const TEditorFileReader&) = delete;
    TEditorFileReader& operator=(const TEditorFileReader&) = delete;
    ~TEditorFileReader();

    // Opens the file (a FIFO put in its place cannot block: it is no regular file). The
    // limit is in bytes.
    TOpenResult Open(const std::string& path, std::int64_t limit);
    // The file's size when opened, in bytes.
    std::int64_t Size() const { return m_size; }
    // The bytes of the file read so far (for progress).
    std::int64_t Done() const { return m_done; }
    // Reads up to about partSize bytes of the file and gives them as text in `part`.
    TStep Read(std::string& part, std::size_t partSize);
    // True once the file has turned out not to be UTF-8 (final only after kEnd).
    bool IsAnsi() const { return m_isAnsi; }
    // True when the file began with a UTF-8 byte-order mark that was dropped (never in the
    // code page).
    bool HasBom() const { return m_hasBom; }
    // Gives at most this many characters of each line from here on (0: no limit); what is
    // beyond them up to the line end is dropped. A line ends at LF or CR.
    void SetLineLimit(std::size_t characters) { m_lineLimit = characters; }
    // True when a line was cut since the reading last started (final only after kEnd).
    bool HasCutLines() const { return m_hasCutLines; }

private:
    // Sends the bytes of a part through the UTF-8 check or the code-page conversion.
    TStep Convert(std::string& part, bool isLast);
    // Starts over from the beginning of the file in the code page.
    TStep Restart(std::string& part);
    // Drops what lies beyond the line limit from the text of a part.
    void CutLongLines(std::string& part);

    int m_fd = -1;
    std::int64_t m_size = 0;         // the file's size when opened
    std::int64_t m_limit = 0;        // the most bytes read before the read fails
    std::int64_t m_done = 0;         // bytes read from the file so far
    bool m_isAnsi = false;           // the text is read in the ANSI code page
    bool m_hasBom = false;           // the file began with a byte-order mark (dropped)
    bool m_isBomChecked = false;     // the first bytes were looked at for the mark
    bool m_hasGivenText = false;     // a part given out held text
    bool m_hasGivenNonAscii = false; // a part given out held a byte of 0x80 or above
    std::string m_pending;           // bytes read but not given out: the start of a split character
    std::size_t m_lineLimit = 0;     // the most characters given of a line; 0: no limit
    std::size_t m_lineLength = 0;    // characters of the current line seen so far
    bool m_hasCutLines = false;      // a line was cut
};

// The text (UTF-8, as the reader gives it) in the ANSI code page. False when a character
// has no byte there; ansi is then incomplete. A text the reader gave from the code page
// comes back as the file's bytes.
bool gTextToAnsi(std::string_view text, std::string& ansi);
