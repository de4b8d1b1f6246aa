// The message boxes and questions of the setup record and the setup database, in one
// place. In an interactive run (run mode 0) they are shown through the window's prompt
// interface; queue and command-line runs never wait for an answer: their messages become
// lines of the run output and their questions take the fixed answer the caller gives.
#pragma once

#include "strings/CStringU.h"

// Shows the text in a box with an OK button, or writes it to the run output when no one may
// be asked.
void gSetupShowMessage(const CStringU& text);

// Asks a yes/no question; true for Yes. Runs that never ask get fixedAnswer.
bool gSetupAskYesNo(const CStringU& text, bool fixedAnswer);
