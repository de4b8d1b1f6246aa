// The per-user folder of cross-probing and the files in it: probe files "~tprobe<N>.tmp"
// (N = 1, 2, ...), written by a sender and deleted by the receiving tool, and response files
// "QuenbyProbeResponse<A>", written by a tool to tell which document it has open. The folder
// also holds each participating process's socket (results/ProbePeers.h) and the layout
// viewer's scripts (results/ViewerScript.h). ProbeProtocol.md beside this file describes it all
// for the sibling tools.
//
// The folder is private: made with mode 0700, and refused when it is not a real folder owned
// by the user and closed to everybody else. Probe files are created exclusively (never
// through a name or link already there); a probe file older than the reclaim age is taken
// back by the next sender looking for a free number, and the search for one is bounded.
#pragma once

#include "context/ListItem.h"
#include "strings/CStringU.h"

#include <chrono>
#include <cstdint>
#include <string>

// The folder's name under $XDG_RUNTIME_DIR.
inline constexpr char kProbeFolderName[] = "eda-probe";
// The most probe numbers a sender tries before giving up.
inline constexpr std::uint64_t kMaxProbeNumber = 10000;
// The age after which a probe file left behind is taken back.
inline constexpr std::chrono::seconds kProbeFileReclaimAge(300);

// The per-user folder, made when missing: "eda-probe" in $XDG_RUNTIME_DIR when that is an
// absolute, private folder, else /tmp/eda-probe-<uid>. Empty when the folder cannot be had
// safely.
CStringU gProbeFolder();
// Makes the folder with mode 0700 when missing; true when it is then a real folder of this
// user, closed to group and others.
bool gMakePrivateProbeFolder(const CStringU& folder);

// The path of probe file N, and of the response file of answer A.
CStringU gProbeFilePath(const CStringU& folder, std::uint64_t number);
CStringU gResponseFilePath(const CStringU& folder, std::uint32_t answer);

// Writes the probe's file under the first free number (from 1; a file older than the
// reclaim age is deleted and its number used again) and returns the number; 0 when no file
// could be written (no free number up to kMaxProbeNumber, or a write error: no file is then
// left behind).
std::uint64_t gWriteProbeFile(const CStringU& folder, const TProbe& probe,
                              std::chrono::seconds reclaimAge = kProbeFileReclaimAge);

// The receiving side: reads probe file N into the probe; false when there is no such
// regular file or it holds no text. The file stays.
bool gReadProbeFile(const CStringU& folder, std::uint64_t number, TProbe& probe);
// Deletes probe file N; a failed deletion is tried once more after 400 ms.
bool gDeleteProbeFile(const CStringU& folder, std::uint64_t number);

// The first line of response file A (a document's path), and deletes the file; false when
// it is not there as a regular file.
bool gTakeResponseFile(const CStringU& folder, std::uint32_t answer, CStringU& firstLine);
