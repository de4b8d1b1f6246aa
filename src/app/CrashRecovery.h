// Crash recovery of the window application: when the process dies of a fatal signal
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or of an exception nobody caught, every
// modified document (setups and editor texts) is written into a new folder
// "ZMC.recovery-YYYYMMDD.HHMMSS" (local time) in the user's temporary folder, with an index
// of what each file is and where it came from, and that folder's path into the list file
// "ZMC.recovery.lst" beside it; the next start offers the documents it finds there.
//
// Nothing that could fail on a broken heap runs while the process dies. The documents are
// turned into bytes ahead of time, whenever the application stages them (the window glue
// does so as soon as the user changed something), and kept in memory; the signal handler
// only creates the folder and files with open(2) and write(2), on a stack of its own, and
// then re-raises the signal with its default action. Setups are staged into a folder beside
// the future recovery folders, so the file names they hold relative to their folder are
// re-based there exactly as Save As re-bases them and still name the same files after the
// crash.
//
// The index ("ZMC.recovery.index") holds one record per document written: the file's name
// in the folder, its document kind (one digit, TDocKind) and the path of the document's own
// file (empty for an untitled document), each field ended by a zero byte. It is written
// record by record, after each file, so that it names only files written whole.
//
// Files are created exclusively (O_EXCL, O_NOFOLLOW) in a folder the process has just made
// and owns: a crash while saving never overwrites a file of the user's or of anyone else.
#pragma once

#include "strings/CStringU.h"
#include "ui/DocumentKinds.h"

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TSetup;

// The list file's name in the temporary folder.
inline constexpr char kRecoveryListName[] = "ZMC.recovery.lst";
// The index's name in a recovery folder.
inline constexpr char kRecoveryIndexName[] = "ZMC.recovery.index";

// One modified document as it will be written at a crash.
struct TRecoveryDocument
{
    std::string fileName;                     // the name in the recovery folder (UTF-8)
    TDocKind kind = kDocSetup;                // what the document is
    std::string originalPath;                 // the document's own file; empty when untitled
    std::shared_ptr<const std::string> bytes; // the file's content; never null
};

// The recovery folder's name for a local time: "ZMC.recovery-" followed by year, month and
// day as eight digits, a point, and hour, minute and second as six digits. localSeconds
// counts local-time seconds since 1970-01-01 00:00. Writes at most kRecoveryFolderNameSize
// bytes with the terminating zero into out and returns the length; safe in a signal handler.
inline constexpr std::size_t kRecoveryFolderNameSize = 40;
std::size_t gFormatRecoveryFolderName(char* out, long long localSeconds);

// The file name a document of the kind titled title is recovered under: "Untitled" for an
// empty title; for a setup ".vdb" appended unless the extension is vdb in any letter case;
// characters that cannot stand in a file name (separators, zero bytes) become '_'.
CStringU gRecoveryDocumentName(const CStringU& title, TDocKind kind);

// Makes ready what a crash needs (the temporary folder and list paths, the staging folder,
// a signal stack) and installs the handlers of the fatal signals. Idempotent. False when the
// temporary folder cannot be used; nothing is then recovered.
bool gInstallCrashRecovery();
// Removes the handlers, the staged documents and the staging folder (a normal exit).
void gRemoveCrashRecovery();

// The setup's bytes as a .vdb file in the recovery folder would hold them, its file names
// re-based on that folder (an untitled setup's relative names taken from the working folder,
// where a run finds them); empty when it could not be written. The record itself is left as
// it was (file names, folder and path). Needs gInstallCrashRecovery.
std::string gStageSetupForRecovery(TSetup& setup);
// Copies every section and the path of a setup record into another.
void gCopySetup(const TSetup& from, TSetup& to);

// Replaces the documents a crash would write. Not to be called from a signal handler.
void gSetRecoveryDocuments(std::vector<TRecoveryDocument> documents);

// Writes the recovery folder and list for the local time now, as a crash does: the list
// line first, then the folder and its index, then each staged document under its name, with
// "_1", "_2" ... before the extension when a name is taken, and its record in the index.
// Async-signal-safe. True when the folder was made.
bool gWriteRecovery(std::time_t now);
// gWriteRecovery for the current time, once per process, then the (empty) staging folder
// removed: what the signal handlers and the application's last-chance exception handler
// call (a second fault while saving does not start over).
void gRecoverOnce();

// One document a previous crash left.
struct TRecoveredDocument
{
    CStringU file;         // the file in the recovery folder
    TDocKind kind;         // what the document is
    CStringU originalPath; // the document's own file; empty when it was untitled
};

// What a previous crash left: the recovery folder named by the list and the documents in it,
// in the order they were written.
struct TRecoveredDocuments
{
    CStringU folder;
    std::vector<TRecoveredDocument> documents;
};

// Reads and removes the list file of the temporary folder. Nothing when there is no list,
// when it or its folder belongs to another user or is not what it should be, or when the
// folder holds no document (the folder is removed then). A folder without an index (made
// before there was one) gives its setup files, untitled.
std::optional<TRecoveredDocuments> gTakeRecoveredDocuments();
// Removes a recovery folder of the temporary folder with what it holds, once its documents
// were handled; nothing for any other folder.
void gRemoveRecoveryFolder(const CStringU& folder);
