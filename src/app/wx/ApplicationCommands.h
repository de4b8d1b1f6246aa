// The main frame's commands of the application settings and the examples: View >
// Application..., Help > Setup Examples... and the examples offered when the splash closes.
#pragma once

class CMainFrame;

// Binds the commands' handlers to the frame.
void gBindApplicationSettingsCommands(CMainFrame* frame);
