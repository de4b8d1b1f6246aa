// The messages the program's windows and the sibling tools send each other by name. On the
// desktop they were window messages registered under these names; here they travel over the
// single-instance channel (app/InstanceChannel.h) between processes, and within the program
// they are plain calls (the Stop command, say, stops the run directly).
#pragma once

#include "strings/CStringU.h"

enum TRegisteredMessage : int
{
    kMsgLanguageChanged = 0, // "QuenbyUserInterfaceLanguageChanged_v1.0": another tool changed the language
    kMsgStopIteration = 1,   // "StopIteration": stop the run in progress (this program's own windows only)
    kMsgModelessPageChanged = 2, // "CHANGE_HAPPENED_IN_QUENBY_MODELESS_DIALOG_PAGE": used by nobody
    kMsgProbe = 3,               // "QuenbyProbeMsg": a cross-probe request
    kMsgLibDefs = 4,             // "QuenbyLibDefsMsg": a cross-probe library definition
    kRegisteredMessageCount = 5,
};

// The name of a message; empty for a value outside the table.
const char* gRegisteredMessageName(int message);
// The message of a name (exact, case included); -1 for any other name.
int gFindRegisteredMessage(const CStringU& name);
