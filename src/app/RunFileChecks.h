// The checks of a setup's files before a run starts.
//
// gCheckRunFiles resolves every file the setup uses against its folder and makes sure each
// input can be read and each output can be written, asks before an existing output would be
// overwritten, and offers to close an editor that holds an unwritable output open. It
// changes no file: the run creates or empties its outputs itself when it opens them, so a
// check that fails, or a question the user declines, leaves every file as it was. An output
// that is the same file as the setup file, an input or another output (gIsSameFile of
// context/RunFiles.h: the same canonical path, a link or a second hard link to it) stops the
// run in every run mode, since writing it would destroy the other file.
//
// Run modes: only an interactive run (mode 0) shows messages and asks about existing
// outputs; queue and command-line runs overwrite existing outputs and fail silently. The
// question about an output open in an editor is asked in every mode. Messages and questions
// go through the program's prompt service; the reason a run does not start is also given
// to the caller, in every mode, for the verification window.
#pragma once

#include "setup/Setup.h"
#include "setup/SetupValidation.h"
#include "strings/UiText.h"

// True for the two netlists, the enable flag for the other kinds, false outside the table.
bool gIsSetupFileKindUsed(int kind, const TSetupFiles& files);

// The file system as the checks see it. Paths are absolute and canonical.
class IRunFileAccess
{
public:
    virtual ~IRunFileAccess() = default;
    // Opens the file for reading, shared with everyone, and closes it again; false, with
    // the system's text for the failure in errorText, when it does not open as a file.
    virtual bool CanRead(const CStringU& path, CStringU& errorText) = 0;
    // True when something other than a folder stands under the path.
    virtual bool Exists(const CStringU& path) = 0;
    // True when the file could be opened for writing (created when missing), tested
    // without changing it: an existing file keeps its bytes, a file created for the test is
    // removed again. False with the system's text for the failure in errorText.
    virtual bool CanWrite(const CStringU& path, CStringU& errorText) = 0;
};

// The file system itself.
class TRunFileAccess : public IRunFileAccess
{
public:
    bool CanRead(const CStringU& path, CStringU& errorText) override;
    bool Exists(const CStringU& path) override;
    bool CanWrite(const CStringU& path, CStringU& errorText) override;
};

// The editor documents that are open in the application.
class IEditorDocuments
{
public:
    virtual ~IEditorDocuments() = default;
    // True when a document of exactly this path is open; isModified tells whether it holds
    // unsaved changes.
    virtual bool FindOpenDocument(const CStringU& path, bool& isModified) = 0;
    // Closes the document of the path without saving it.
    virtual void CloseDocument(const CStringU& path) = 0;
};

// Checks the files of the setup for a run in the current run mode (gRunMode). True when the
// run may start; false when it must not (a message has then been shown where the run mode
// allows it). reason (may be null) then receives the message's text, also where none was
// shown, and stays empty when the user declined a question. A null setup or one without a
// files section gives false without a message or reason.
bool gCheckRunFiles(const TSetup* setup, IRunFileAccess& files, IEditorDocuments& documents,
                    TUiText* reason = nullptr);
