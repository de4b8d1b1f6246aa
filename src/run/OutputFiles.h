// The output files of a run, opened once its command line is parsed and before anything is
// read: the run log (-o), written as the run goes (into a temporary beside its target until
// the netlists are read, gCommitRunLog), and the matching results (-l) and flat netlists
// (-t, -h), each written to a temporary beside its target and renamed over it when complete
// (context/RunFiles.h).
//
// Before any of them is opened, every output is checked against the inputs (both netlists,
// -e, -p) and the other outputs: two paths name the same file when they reach the same
// device and inode (through symbolic links, "./x", "../dir/x" alike), or, for a file that
// does not exist yet, the same absolute path. Such an output would overwrite an input or
// another output, so the run ends with an error instead. An output that exists and is not a
// regular file (/dev/null, a terminal) loses nothing and is left out of the check between
// outputs; a pipe or socket is not (two outputs into one pipe would mix). The files the
// netlists include are known only as they are read: each is checked against the opened
// outputs then (gRefuseInputThatIsOutput).
//
// In a command-line run whose run log goes to standard output (no -Q), no output may be the
// file or pipe that standard output writes into (/dev/stdout, /dev/fd/1, /proc/self/fd/1,
// or the name of the file standard output was sent to): its text would mix with the run
// log's lines, or, put in place when complete, replace the run log. Such an output ends the
// run before any output is opened, with kTextOutputIsConsole. A device (/dev/null) or a
// terminal may take both.
#pragma once

#include "context/RunFiles.h"
#include "strings/CStringU.h"

// The error of an output that is standard output while the run log goes there.
inline constexpr const char16_t* kTextOutputIsConsole =
    u"__$$Translatable$$_Output file %s (%s) is standard output, which receives the run log; refusing to "
    u"write both into it (-Q keeps the run log off standard output)";

// Checks the outputs named in gRunFiles as above, then opens them. The netlists are found
// as the loader finds them, against setupFolder. A clash is a kind 8 error with
// kTextOutputIsInput, which ends the run before any output is opened, as does an output
// that is standard output (kTextOutputIsConsole) or cannot be opened ("Can't open file %s").
void gOpenRunOutputFiles(const CStringU& setupFolder);

// Puts the run log in its target's place once the netlists are read; the end of the run does
// it too, so that a run that stops while reading leaves its log.
void gCommitRunLog();
