// The three standard descriptors (input, output, error) of a program started with one of
// them closed.
//
// A descriptor the caller closed is the lowest free one, so the first file the program opens
// would take its number: standard output would then be written into that file (the run log,
// or a netlist opened for reading), and a window application's error messages into a
// document. Each closed one is therefore taken at once by a stand-in that reads as nothing
// and refuses every write, as the closed descriptor did.
#pragma once

// Gives each closed standard descriptor its stand-in: standard input reads /dev/null (an
// empty input); standard output and standard error are the root folder opened for reading,
// so that every write fails (EBADF), and a path that names the descriptor (/dev/stdout,
// /dev/fd/1) is a folder, which no output opens. Call first thing in main, before anything
// opens a file.
void gKeepStandardDescriptorsTaken();
