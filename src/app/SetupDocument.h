// The setup document without its window: one setup record for the document's whole life,
// loaded from and saved to a setup file (*.vdb) through the setup database, its modified
// mark, the Save As choice of the file and of the version written, and the question when a
// setup is closed while it runs.
//
// The window document (a wxDocument) owns one TSetupDocument and forwards to it; its view
// is reached through TSetupViewLink and the user through the prompt and file-chooser
// services (ui/Prompts.h), so everything here is tested without a display.
//
// Saving goes through the setup database, which writes the file names relative to the new
// file's folder: a setup saved into another folder still names the same files. A save that
// fails changes neither the record, nor the document's path, nor its modified mark, and
// reports failure.
#pragma once

#include "app/SetupViewLink.h"
#include "setup/Setup.h"
#include "setupui/PageFileNames.h"

#include <optional>
#include <vector>

// The versions a Save As can write besides the program's own (kVdbProgramVersion).
inline constexpr double kVdbVersion10 = 10.2;
inline constexpr double kVdbVersion9 = 9.3;

// The file and version chosen in a Save As dialog.
struct TSaveAsTarget
{
    CStringU path;
    double version = 0.0;
};

class TSetupDocument
{
public:
    TSetupDocument() = default;
    TSetupDocument(const TSetupDocument&) = delete;
    TSetupDocument& operator=(const TSetupDocument&) = delete;

    TSetup& Setup() { return m_setup; }
    const TSetup& Setup() const { return m_setup; }
    // The setup file of the document; empty while it is untitled.
    const CStringU& PathName() const { return m_pathName; }
    bool IsModified() const { return m_isModified; }
    void SetModified(bool isModified) { m_isModified = isModified; }

    // A new setup: the record keeps the defaults it was made with, and the pages show them
    // (the pages' own starting values differ from them), so that a new setup runs and exports
    // the record's defaults. The document stays untitled and unmodified.
    void New(TSetupViewLink* view);
    // Loads the setup file at path (a relative path is taken from the working folder) into
    // the record and shows it on the pages. An unreadable file is reported in a message box;
    // the database reports its own failures. False when nothing was loaded: the document is
    // then to be discarded without a question (it is not marked modified), and its file is
    // never written.
    bool Open(const CStringU& path, TSetupViewLink* view);
    // Loads a setup that crash recovery saved at file into the record, with its file names
    // re-based from file's folder onto that of originalPath (made absolute when originalPath
    // is empty, as in an untitled setup), and shows it on the pages. The document takes
    // originalPath and is modified. False when nothing was loaded (the database has reported
    // why).
    bool OpenRecovered(const CStringU& file, const CStringU& originalPath, TSetupViewLink* view);

    // Leaves the active page (a refusal stops the save), copies the pages into the record and
    // writes it to path with the version. On success the document takes the path, is no
    // longer modified, and the pages show the record again, with the file names re-based on
    // the new folder. False, with record, path and modified mark unchanged, when the page
    // refused or the database could not write the file.
    bool Save(const CStringU& path, double version, TSetupViewLink* view);

    // Before the document closes: a document not yet marked modified commits its active page
    // first, which marks it when the page held an unstored edit. True when the document is
    // modified afterwards, that is when the user is to be asked about saving.
    bool CommitBeforeClose(TSetupViewLink* view);

    // Whether the document may close now: true unless its setup is being run. During the run
    // the user is asked whether to stop it; Yes cancels the run, and the document stays open
    // until the run has ended either way.
    bool MayClose();

private:
    TSetup m_setup;
    CStringU m_pathName;
    bool m_isModified = false;
};

// True when the setup file at path (a relative path is taken from the working folder) can be
// opened for reading; otherwise "Failed to open document." with the path and the reason in
// a message box, and false.
bool gCheckSetupFileOpens(const CStringU& path);

// The name proposed for an untitled setup: its title cut before the first blank, '#', '%',
// ';', '/' or '\'.
CStringU gUntitledSetupName(const CStringU& title);

// The filters of the Save As dialog, in order: the program's version, 10.x, 9.x, all files.
std::vector<TFileFilter> gSetupSaveFilters();
// The version written for the filter chosen (from 1); the program's version for any other.
double gVersionOfSaveFilter(int filterIndex);

// The Save As dialog and its checks: a name holding '#', '%' or ';' (or a character no file
// name may hold) is refused with a message; "vdb" is added unless the name ends in it (any
// letter case); an existing file is overwritten only after a Yes, and one that may not be
// written offers to choose another name. proposed is the path the dialog shows first.
// Nothing when the user cancelled or the name was refused.
std::optional<TSaveAsTarget> gChooseSaveAsTarget(const CStringU& proposed);
// The file a recovered setup is saved to: its own file at path, after the questions Save As
// asks about a chosen file (an existing file is replaced only after a Yes, one that may not
// be written offers another name); on No, the Save As dialog proposing path. Nothing when the
// user gave up.
std::optional<TSaveAsTarget> gChooseRecoveredSaveTarget(const CStringU& path);
