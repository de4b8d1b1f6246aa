// The check of the user's settings file at start-up. A settings file the store cannot use (too
// large, damaged, unreadable) reads as empty settings and is never written over, so that
// nothing in it is lost; the user is told so once, by the file's name and the reason, rather
// than finding recent files, the queue and the window's place gone without a word.
#pragma once

#include "strings/CStringU.h"

// The warning for a user's settings file that cannot be used; empty when it can (or when
// there is none).
CStringU gUnusableSettingsText();
