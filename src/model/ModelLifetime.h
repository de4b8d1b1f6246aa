// The start and the end of the model's life in a run: the resets that the engine reset runs
// for the model's state at the start of every run, and the clean-up that frees everything
// the model holds at the end of a run.
#pragma once

// The element and node counts become 0.
void gResetModelCounts();
// Registers the model's resets with the engine reset (context/ResetHooks.h), each at its
// stage: element name tables, node tables, result flags, element and node counts, class
// state, then definitions with terminal names and interned parameter names. Called once at
// start-up by whoever runs the engine; registering again changes nothing.
void gRegisterModelResetHooks();
// The same resets in the same order without the rest of the engine reset: element name
// tables and merged-name maps, node tables, result flags, counts, class state, definitions
// (with terminal names and interned parameter names). Whatever a previous run left is freed.
void gResetModelState();
// The end of a run: closes both sides' element and node name tables, frees the work lists
// and both class lists with all members, the definitions, the terminal-names list and the
// interned parameter names.
void gFreeModelData();
