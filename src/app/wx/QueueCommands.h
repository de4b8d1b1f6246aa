// The verification queue's commands in the window application: Add to Queue (F7, the setup
// view's), Verification Queue... (F8, the queue manager) and Start Verification Queue (F9),
// and the parts of the application a queue run uses (app/QueueRun.h): the setup database's
// loader, the run start with the setup file locked for the run, the open setup documents
// and the "Queue Status" window.
#pragma once

class CMainFrame;
class TQueueItem;

// Binds the queue commands to the main frame and registers Add to Queue with the setup
// views.
void gInstallQueueCommands(CMainFrame& frame);

// The application's queue list: the entries of the queue run in progress, empty otherwise.
TQueueItem& gQueueList();
// True when Start Verification Queue has something to run: the queue list or the stored
// queue holds an entry.
bool gQueueHasItems();

// Start Verification Queue: runs the stored queue (nothing during a run or a queue run).
void gRunQueueCommand();
