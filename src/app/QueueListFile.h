// Queue list files: the queue manager's Save and Load write and read the queue as a text
// file of one setup path per line, in list order, in UTF-8 with LF line ends. Reading takes
// LF, CR LF and CR line ends alike, skips blank lines (empty, or spaces and tabs only) and a
// leading UTF-8 byte-order mark, so a list written on any system reads the same.
//
// Saving replaces the file only when the whole list was written: the text goes into a
// temporary file beside it (beside the file a symbolic link leads to, so a link stays a
// link) that is renamed over it, so a failed save leaves an earlier file as it was.
#pragma once

#include "app/QueueStore.h"
#include "strings/CStringU.h"

#include <string>
#include <vector>

// The extension a list file name gets when it is typed without one.
inline constexpr char kQueueListExtension[] = "zmc_queue";

// The name as the file dialogs take it: a name without extension gets ".zmc_queue".
CStringU gQueueListFileName(const CStringU& chosen);

// The text of a list file for the entries: each readable entry's path and a LF. Unreadable
// entries have no path to write: leftOut receives their number.
CStringU gFormatQueueList(const TQueueList& entries, int& leftOut);
// The paths of a list file's text, in order (line ends and blank lines as above).
std::vector<CStringW> gParseQueueList(const CStringU& text);

// Writes the entries' list file at path. False when it cannot be written, with the path and
// the system's text for the failure in errorText; then an existing file is unchanged.
// leftOut as for gFormatQueueList.
bool gSaveQueueList(const CStringU& path, const TQueueList& entries, int& leftOut, CStringU& errorText);
// Reads the whole file at path into bytes. False when it cannot be read (missing, a folder,
// a pipe or a device, no permission), with a text that names the file and the failure in
// errorText. A named pipe is refused without waiting for a writer.
bool gReadInputFile(const CStringU& path, std::string& bytes, CStringU& errorText);
// Reads the paths of the list file at path. False when it cannot be read (missing, a folder,
// a pipe or a device, no permission), with a text that names the file and the failure in
// errorText; paths is then unchanged.
bool gLoadQueueList(const CStringU& path, std::vector<CStringW>& paths, CStringU& errorText);
