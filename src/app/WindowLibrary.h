// The window application lives in a shared library of its own, which the program loads only
// when a start opens a window. A command-line run thus never loads the toolkit's libraries
// (GTK, wxWidgets, fontconfig and some eighty more): loading and binding them took most of
// the time of a run of a small cell, which a library check runs hundreds of times.
//
// The library holds the window classes and the window application's logic; the engine stays
// in the program, which exports it, and the library's references to it are bound to the
// program's own code and state when it is loaded: one engine, one set of run-state globals.
#pragma once

#include "app/CommandLineStart.h"

// The library's file name. It is looked for beside the program (the build folder), then in
// the folder the installation puts it in, relative to the installed program's folder
// ("../lib/zmc64": /usr/lib/zmc64 for /usr/bin/zmc64).
inline constexpr const char* kWindowLibraryFileName = "libzmc64-window.so";

// The library's one entry: runs the window application for the start plan (argc and argv are
// the process's) and returns the process exit status.
inline constexpr const char* kWindowEntryName = "zmc64_run_window_application";
using TWindowEntry = int (*)(int argc, char** argv, const TWindowStartPlan* plan);

// Loads the window library and runs the window application through its entry. A library that
// is missing or cannot be loaded (one of its own libraries missing, a file that is no library,
// a library of another build without the entry or with references this program cannot bind)
// is said on standard error, naming the file and the reason, and the start ends with status 2.
int gRunWindowApplicationFromLibrary(int argc, char** argv, const TWindowStartPlan& plan);
