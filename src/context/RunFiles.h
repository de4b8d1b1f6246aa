// Opening and closing the run's files with a fatal error on failure: the output files and
// the option files of the command line, the netlists and included files of the reader.
// Paths are UTF-8 bytes, handed to the C library as they are.
//
// Inputs are regular files only: a pipe is read to its end by the first of the reader's two
// passes, a device such as /dev/zero never ends, and opening a named pipe without a writer
// blocks. Such a path is refused before it is opened.
//
// Outputs that a run writes at once at the end of a stage (the matching results and the flat
// netlists) replace their target only when they are complete: they are written to a
// temporary file beside the target, renamed over it when the stream is closed and kept, and
// removed when it is discarded, so a run that stops early leaves an earlier file untouched.
#pragma once

#include "context/RunState.h"
#include "strings/CStringU.h"
#include "util/FileSystem.h"

#include <cstdio>
#include <string>
#include <sys/types.h>

// The error text for an input that is not a regular file (a pipe or a device).
inline constexpr const char16_t* kTextNotRegularFile =
    u"__$$Translatable$$_Can't read file %s: it is a pipe or a device, not a regular file";

// A file that cannot be opened, with the system's reason ("Read-only file system",
// "Permission denied", ...).
inline constexpr const char16_t* kTextCantOpenFileBecause = u"__$$Translatable$$_Can't open file %s: %s";

// Opens the file with the C library's mode text ("r", "w+", ...) and returns the stream, or
// null, with errno set to the reason, when it cannot be opened. A folder is not a file:
// opening one fails here (EISDIR), as it does with the Windows C runtime, although the C
// library on Linux would hand out a stream that fails on its first read. With a reading mode
// ("r", "rb") only a regular file opens (gOpenFileToRead), and *found (when given) receives
// what the open found there. With a writing mode a file that is not a regular one (a device,
// a pipe) is opened for writing only, and a pipe only while some program has it open to read
// (else ENXIO): the open never waits for a reader.
std::FILE* gTryOpenFile(const CStringU& path, const CStringU& mode, TOpenToRead* found = nullptr);

// True when the path names something that exists and is neither a regular file nor a
// folder (a pipe, a device, a socket): not an input any reader may read.
bool gIsIrregularInput(const CStringU& path);

// The path of an input or output given relative to the folder (gMakeAbsolutePath); a path
// that resolves to nothing, the folder itself (".", "./" without a folder), stays as it is
// written, so that its open finds what it names and a message names it as the user does.
CStringU gRunFilePath(const CStringU& folder, const CStringU& path);

// gTryOpenFile that does not fail: on failure reports, as a kind 8 error that ends the run
// (std::runtime_error("fatal error")), kTextNotRegularFile for an input that is not a regular
// file, "Can't open file %s: it is a folder" for a folder, "Can't open file %s: the folder
// %s does not exist" for an output whose folder is missing, "Can't open file %s: it is a pipe
// that no program reads" for an output into such a pipe, else "Can't open file %s: %s" with
// the system's reason ("No such file or directory", "Read-only file system", ...); never
// returns null.
std::FILE* gOpenFile(const CStringU& path, const CStringU& mode);

// freopen of an open stream onto the file. When the file cannot be opened (a folder fails
// as in gTryOpenFile) the stream is closed, as freopen closes it, and "Can't open file %s: %s"
// with the system's reason ends the run.
std::FILE* gReopenFile(const CStringU& path, const CStringU& mode, std::FILE* file);

// Opens an output that replaces its target only when complete (see above): a new temporary
// file in the target's folder (the folder of the file a symbolic link points to), with the
// permissions of the target, or those a new file gets. A target that exists and is not a
// regular file (a device such as /dev/null, a pipe that a program reads) is opened and
// written as it is (gTryOpenFile). A kind 8 error names the path and the reason when the
// target cannot be written or the temporary cannot be made, as gOpenFile says it; with
// inPlaceWithoutTemporary set, a temporary that cannot be made (a folder the user may not
// write) opens the target itself to be written over instead.
std::FILE* gOpenReplacingFile(const CStringU& path, bool inPlaceWithoutTemporary = false);

// Makes every signal whose default action ends the process (an interrupt, a termination, a
// hang-up, SIGUSR1 and SIGUSR2, an alarm or timer, a limit reached, a fault, a real-time
// signal) remove the temporaries of the outputs not yet complete before the process ends by
// it, as it would have ended; the earlier files stay. A signal whose action is not the
// default one (ignored, or handled by someone else) is left as it is. (A write to a pipe
// without a reader is no reason to end: the command-line run ignores SIGPIPE and finishes
// its files.)
// For a run without a window, whose process the signal ends.
void gRemoveTemporariesOnSignals();

// Closes the run file's stream and forgets it; a run file without a stream is left alone.
// When the close fails (gCloseStream) the stream is forgotten as well, and "Can't close file
// %s" with the run file's path is reported as a kind 8 error, which ends the run.
void gCloseFile(RunFileRec& runFile);

// Closes the stream; false when data written to it were lost: a write failed while it was
// open, or its last buffered data could not be written. The stream is closed either way. A
// stream of gOpenReplacingFile is renamed over its target when keep is set and nothing was
// lost (false when the rename fails), and otherwise removed, leaving the target as it was;
// a discarded stream gives true.
bool gCloseStream(std::FILE* file, bool keep = true);

// True while the stream is one of gOpenReplacingFile not yet in its target's place: closing
// it without keeping it leaves the target as it was.
bool gIsPendingReplacement(std::FILE* file);

// The identity of a file for telling whether two paths name the same file: its device and
// inode when it exists, else its absolute path with symbolic links, "." and ".." resolved.
struct TFileIdentity
{
    bool exists = false;    // the path names an existing file
    bool isRegular = false; // and it is a regular file
    bool isPipe = false;    // or a pipe or a socket
    dev_t device = 0;       // when it exists
    ino_t inode = 0;        // when it exists
    std::string canonical;  // when it does not exist
};

TFileIdentity gFileIdentity(const CStringU& path);
TFileIdentity gStreamIdentity(std::FILE* file);
// True when both identities name one file.
bool gIsSameFile(const TFileIdentity& a, const TFileIdentity& b);

// Puts a stream of gOpenReplacingFile in its target's place at once, as if closed and kept,
// and lets it go on as a plain stream of that file; false when the rename fails (it stays a
// replacement). Another stream is left alone (true).
bool gCommitReplacingFile(std::FILE* file);

// The error of an output that would overwrite an input.
inline constexpr const char16_t* kTextOutputIsInput =
    u"__$$Translatable$$_Output file %s (%s) is the same file as %s (%s); refusing to overwrite it";

// The outputs of a run, as the check of the files the reader opens as it goes (included
// files, libraries, Verilog files) knows them: the run notes each when it opens it and
// forgets them all when it ends (run/OutputFiles.h).
void gNoteOutputFile(const TFileIdentity& identity, const CStringU& path, const CStringU& role);
void gForgetOutputFiles();

// Ends the run with kTextOutputIsInput (a kind 8 error) when the opened input is one of the
// noted outputs, naming the input an "included file". The run log, still a replacement
// (run/OutputFiles.h), is discarded first, so its target keeps the input's text; the other
// outputs are discarded by the end of the run, which reaches no verdict.
void gRefuseInputThatIsOutput(const TFileIdentity& input, const CStringU& path);

// The path with the symbolic links of its last component followed (also one that points to
// a file not made yet), then made absolute with "." and ".." resolved.
std::string gResolveFilePath(const std::string& path);
