// The commands of the application that belong to no one document, and their update rules:
// when each is enabled, given the state of the application. The main frame, the setup view
// and the verification window all show their states in menus and the toolbar through these
// rules, and the application refuses a command whose rule says it is disabled, so that a
// command reaching a window during a run (an accelerator, a posted event) can never disturb
// the run it does not belong to.
#pragma once

#include <optional>

// Command ids of the application's own commands. The standard commands (new, open, save,
// close, exit, cut, copy, ...) use the toolkit's standard ids. The toolkit takes menu ids
// below 0x7FFF only, so the commands are numbered in the 12xxx range.
enum TCommandId : int
{
    kCmdButtonSizeAuto = 3100,        // toolbar button size "Auto"
    kCmdButtonSizeFirst = 3101,       // one command per toolbar image size from here
    kCmdRun = 12773,                  // Run (the setup view's)
    kCmdStop = 12774,                 // Stop the run in progress
    kCmdExportBatch = 12785,          // Export Batch File (the setup view's)
    kCmdQueueManager = 12796,         // Verification Queue...
    kCmdRunQueue = 12797,             // Start Verification Queue
    kCmdAddToQueue = 12799,           // Add to Queue (the setup view's)
    kCmdUsersGuide = 12801,           // Open ZMC Users Guide
    kCmdHelpManuals = 12806,          // Help and Manuals
    kCmdReleaseNotes = 12808,         // Open Release Notes
    kCmdReleaseHighlights = 12809,    // Open Release Highlights
    kCmdSetupApplication = 12811,     // Application... (settings)
    kCmdSetupExamples = 12813,        // Help > Setup Examples...: the examples dialog, always
    kCmdSetupExamplesAtStart = 12815, // the examples dialog at start, unless switched off
    kCmdNewWindow = 12802,            // Window > New Window: a second view of the active document
    kCmdWindowFirst = 12820,          // Window menu: one command per open window from here
    kCmdWindowLast = 12859,           // the last of them (40 windows listed)
    kCmdToggleToolbar = 12392,        // View Toolbar
    kCmdToggleStatusBar = 12393,      // View Status Bar
};

// What the rules look at.
struct TCommandState
{
    bool runInProgress = false;     // a comparison runs
    bool hasSetupView = false;      // the active view is a setup view that serves its commands
    bool hasEditorView = false;     // the active view is a text editor's
    bool hasInvokingSetup = false;  // the verification window is active, and the setup view
                                    // whose Run started its last run is still open
    bool hasQueue = false;          // this build has the verification queue
    bool queueHasItems = false;     // the queue list or the stored queue holds an item
    bool hasSettingsDialog = false; // this build has the application settings dialog
};

// The rule of a command: enabled or not. No value for commands whose state the rules do not
// decide (documents and views decide theirs).
std::optional<bool> gCommandEnabled(int commandId, const TCommandState& state);

// True for the commands that a run in progress refuses whoever sends them: those that
// would start a second run or change the queue under the run.
bool gIsRefusedDuringRun(int commandId);

// True when the stored verification queue holds an item: the value "BatchCount" of the
// user's key "Software\Quenby EDA\ZMC\Batch" is not 0 (a 32-bit number, else a 64-bit one).
bool gStoredQueueHasItems();
