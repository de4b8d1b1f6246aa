// The engine reset at the start of every run: run files, options, counters, the version
// text, the random seed, and, through the reset hooks of context/ResetHooks.h, the state of
// every layer above the run-wide state, in one fixed order.
#pragma once

// The seed of the random generator at the start of every run, so that every run of the
// same inputs and options draws the same sequence.
inline constexpr unsigned kRunRandomSeed = 4660;

// Brings the whole engine back to its defaults, in this order: the run files forgotten
// (the log slot named "zmc.log"); the hooks of kResetElementNameTables, kResetNodeTables
// and kResetEngineFlags; the option defaults (gVerbosity 2, gRunNoteShown cleared) and the
// hooks of kResetLayerDefaults; gVersionText taken from gGetVersionString on the first
// reset of the process and kept after; the generator seeded with kRunRandomSeed;
// gMessageCount 0, gMessageLimit 1000, the router's pending pieces dropped, the hooks of
// kResetClassState, kResetElementDefinitions and kResetReaderState (the reader's state
// replaced whole); gWarningCount and gErrorCount 0. Nothing is closed or freed here except
// by the hooks: the end of the previous run closed the files and freed the engine data.
void gResetEngineState();
