// The recent-file list kept from one start of the window application to the next: at most
// 8 paths, most recent first, stored as the text values "File1" to "File8" of the user's
// key "Software\Quenby EDA\ZMC\Recent File List".
#pragma once

#include "strings/CStringU.h"

#include <vector>

inline constexpr int kRecentFileCount = 8;
inline constexpr char16_t kRecentFileKey[] = u"Software\\Quenby EDA\\ZMC\\Recent File List";

// The stored list, most recent first: File1, File2, ... up to the first entry missing or
// empty, at most kRecentFileCount.
std::vector<CStringU> gReadRecentFiles();
// Stores the list (the first kRecentFileCount entries), removing the values of entries the
// list no longer has; false when the store could not be written.
bool gWriteRecentFiles(const std::vector<CStringU>& files);
