// The window half of the program's start: what happens when the command line asks for the
// window application. Without a display (neither DISPLAY nor WAYLAND_DISPLAY set) the
// program says so and ends with status 2 without touching the toolkit; otherwise the window
// application runs and its exit code is returned.
#pragma once

#include "app/CommandLineStart.h"

// Runs the window application for the start plan. argc and argv are the process's.
int gRunWindowApplication(int argc, char** argv, const TWindowStartPlan& plan);

// The window library's entry (app/WindowLibrary.h): gRunWindowApplication.
extern "C" int zmc64_run_window_application(int argc, char** argv, const TWindowStartPlan* plan);

// True when the environment names a display the toolkit can open.
bool gHasDisplay();
