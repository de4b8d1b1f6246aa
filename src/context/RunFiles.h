// Opening and closing the run's files with a fatal error on failure: the output files and
// the option files of the command line, the netlists and included files of the reader.
// Paths are UTF-8 bytes, handed to the C library as they are.
#pragma once

#include "context/RunState.h"
#include "strings/CStringU.h"

#include <cstdio>

// Opens the file with the C library's mode text ("r", "w+", ...) and returns the stream, or
// null when it cannot be opened. A folder is not a file: opening one fails here, as it does
// with the Windows C runtime, although the C library on Linux would hand out a stream that
// fails on its first read.
std::FILE* gTryOpenFile(const CStringU& path, const CStringU& mode);

// gTryOpenFile that does not fail: on failure reports "Can't open file %s" with the path as a kind 8 error,
// which ends the run (std::runtime_error("fatal error")); never returns null.
std::FILE* gOpenFile(const CStringU& path, const CStringU& mode);

// freopen of an open stream onto the file. When the file cannot be opened (a folder fails
// as in gTryOpenFile) the stream is closed, as freopen closes it, and the same "Can't open
// file %s" error ends the run.
std::FILE* gReopenFile(const CStringU& path, const CStringU& mode, std::FILE* file);

// Closes the run file's stream and forgets it; a run file without a stream is left alone.
// When the close fails (gCloseStream) the stream is forgotten as well, and "Can't close file
// %s" with the run file's path is reported as a kind 8 error, which ends the run.
void gCloseFile(RunFileRec& runFile);

// Closes the stream; false when data written to it were lost: a write failed while it was
// open, or its last buffered data could not be written. The stream is closed either way.
bool gCloseStream(std::FILE* file);
