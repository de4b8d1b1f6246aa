// The reset hooks of the engine reset. The reset at the start of every run brings the whole
// engine back to its defaults, but most of that state (name and symbol tables, classes,
// element definitions, the netlist reader) lives in layers above this one, which the reset
// in src/run may not reach into before they exist and which must not be reached from here.
// Each such layer registers its own reset at the stage where it belongs; the engine reset
// runs the stages in the fixed order of TResetStage, between its own steps.
//
// The registry is process-wide and unguarded, like all run state: registration happens at
// start-up or in tests, on the thread that runs the engine.
#pragma once

// The stages at which other layers reset their state, in the order the engine reset runs
// them. The reset's own steps stand between them: the run files before the first stage, the
// option defaults before kResetLayerDefaults, the version text and the random seed before
// kResetClassState (with the screen-line limit and count), the warning and error counts
// after the last stage.
enum TResetStage : int
{
    kResetElementNameTables = 0, // both sides' element name tables and merged-name maps
    kResetNodeTables,            // both node symbol tables and the node counters
    kResetEngineFlags,           // the previous run's result flags (mismatch, merges, soft connections)
    kResetLayerDefaults,         // with the option defaults: reader line flag, swizzle and
                                 // topologically-equal flags, element and node counts
    kResetClassState,            // class lists, work lists, progress percentage, class counters
    kResetElementDefinitions,    // definition maps, terminal-names list, definition iterator
    kResetReaderState,           // the netlist reader's whole state (netlist/SpiceReaderState.h)
    kResetStageCount
};

// A layer's reset of its own state; must not throw except for an exhausted heap.
using TResetHook = void (*)();

// Adds a hook to a stage. A hook already registered at that stage is not added again;
// the hooks of one stage run in the order they were registered.
void gRegisterResetHook(TResetStage stage, TResetHook hook);
// Removes a hook from a stage; returns false when it was not registered there.
bool gUnregisterResetHook(TResetStage stage, TResetHook hook);
// Runs the hooks of one stage. An unknown stage runs nothing.
void gRunResetHooks(TResetStage stage);
