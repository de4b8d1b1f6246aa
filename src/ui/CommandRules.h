// The ids of the application's commands and the state their update rules look at. The
// table of the commands (keys, texts, rules) is in ui/CommandTable.h.
#pragma once

#include <optional>

// Command ids. The standard commands (new, open, save, close, exit, cut, copy, ...) carry
// the toolkit's standard ids, whose values the window half checks against these. The
// toolkit takes menu ids below 0x7FFF only, so the application's own commands are numbered
// in the 12xxx range.
enum TCommandId : int
{
    kCmdFileOpen = 5000,
    kCmdFileClose = 5001,
    kCmdFileNew = 5002,
    kCmdFileSave = 5003,
    kCmdFileSaveAs = 5004,
    kCmdExit = 5006,
    kCmdUndo = 5007,
    kCmdRedo = 5008,
    kCmdPrint = 5010,
    kCmdPrintPreview = 5013,
    kCmdAbout = 5014,
    kCmdCut = 5031,
    kCmdCopy = 5032,
    kCmdPaste = 5033,
    kCmdClear = 5034,
    kCmdFind = 5035,
    kCmdSelectAll = 5037,
    kCmdReplace = 5039,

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
    // The editors' commands (the views of SPICE netlists, texts and logs serve them).
    kCmdFindNext = 12211,             // Find Next (F3)
    kCmdFindPrevious = 12212,         // Find Previous (Shift+F3)
    kCmdDeselectAll = 12214,          // Deselect All (Alt+A)
    kCmdToggleBookmark = 12215,       // Toggle Bookmark (Ctrl+F2)
    kCmdClearAllBookmarks = 12216,    // Clear All Bookmarks (Ctrl+Shift+F2)
    kCmdNextBookmark = 12217,         // Go To Next Bookmark (F2)
    kCmdPreviousBookmark = 12218,     // Go To Previous Bookmark (Shift+F2)
    kCmdFindNextSelected = 12222,     // Find Next Selected (Ctrl+F3)
    kCmdFindPreviousSelected = 12223, // Find Previous Selected (Ctrl+Shift+F3)
    kCmdGoTo = 12230,                 // Go To... (Ctrl+G)
};

// What the rules look at.
struct TCommandState
{
    bool runInProgress = false;    // a comparison runs
    bool hasSetupView = false;     // the active view is a setup view that serves its commands
    bool hasEditorView = false;    // the active view is a text editor's
    bool hasInvokingSetup = false; // the verification window is active, and the setup view
                                   // whose Run started its last run is still open
    bool queueHasItems = false;    // the queue list or the stored queue holds an item
};
