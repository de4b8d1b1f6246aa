// Showing a document or a folder to the user with the desktop's own viewer (the browser for
// an HTML page, the file manager for a folder), as the Help commands do. Every such start
// goes through the viewer registered here, so that window tests put a recording fake in its
// place and no test ever starts a browser.
//
// The desktop viewer runs "xdg-open <path>", found on PATH, as a process of its own (no
// shell, so a path with blanks or quotes stays one argument) and waits for it on a thread of
// its own, which also collects the ended process.
#pragma once

#include "strings/CStringU.h"

#include <functional>

class TDocumentViewer
{
public:
    virtual ~TDocumentViewer() = default;

    // Called once the viewer's starter has ended, with its exit status (0: the desktop took
    // the document; 128 + n when a signal n ended it). It may be called on another thread.
    using TEnded = std::function<void(int status)>;

    // Starts the viewer on the file or folder (an absolute path). False, with the reason in
    // error, when it could not be started; ended is then never called.
    virtual bool Open(const CStringU& path, CStringU& error, TEnded ended) = 0;
};

// The desktop viewer, starting the program given (a name found on PATH, or a path).
class TDesktopViewer : public TDocumentViewer
{
public:
    explicit TDesktopViewer(const char* program = "xdg-open") : m_program(program) {}
    bool Open(const CStringU& path, CStringU& error, TEnded ended) override;

private:
    const char* m_program;
};

// The viewer in use: the last one registered, or the desktop viewer.
TDocumentViewer& gDocumentViewer();
// Registers a viewer (null: the desktop viewer) and returns the one registered before, null
// when that was the desktop viewer.
TDocumentViewer* gSetDocumentViewer(TDocumentViewer* viewer);
