// The translator's entry points of the window application: starting and ending the
// translator, the interface language chosen, and the languages whose catalogs exist.
//
// A language is named by its catalog: "<name>.po" in the program's translation folder
// (res/lang beside the program). The interface language is kept in the user's settings as
// "UserInterfaceLanguageZMC"; empty (or "Windows") means the desktop's language. This
// build carries no catalog yet, so every text shows in English whatever is chosen; the
// entry points are here so that the settings pages and the start-up already use them.
#pragma once

#include "strings/CStringU.h"

#include <vector>

// Starts the translator; false ends the start-up. Never fails in this build.
bool gInitializeTranslator();
// Ends the translator.
void gUninitializeTranslator();

// The interface language chosen by the user (empty for the desktop's language).
CStringU gGetLanguage();
// Chooses the interface language: empty, "Windows" or a language with a catalog; false,
// with nothing changed, for any other name.
bool gSetLanguage(const CStringU& name);
// The names of the languages with a catalog in the folder, sorted.
std::vector<CStringU> gEnumerateLanguages(const CStringU& folder);
// The translation folder beside the program.
CStringU gTranslationFolder();
