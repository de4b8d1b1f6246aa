// The setup database: loads a setup record from a setup file (*.vdb) and saves it to one.
//
// Setup files are KRF files (setup/KrfFile.h). One entry point serves both directions:
// every segment has one operation that writes the record's fields when saving and fills
// them when loading (setup/VdbMapping.h), so the file layout is described once. This file
// holds the file level: the top-level segments (the version real, id 10, then the setup
// container, id 150 sub-id 1), the version check, the refusal of files written by the
// other tools of the product family (ids 100 and 200), the paths kept relative to the setup
// file's folder, and the result codes with their messages.
//
// Messages go through the engine's prompt interface (context/EngineUi.h): boxes in an
// interactive run; in queue and command-line runs the version and other-tool messages are
// left out and the error texts become lines of the run output.
//
// One transfer at a time; the module state below is valid from the start of gVdbTransfer to
// its return and is meant for the one UI thread.
#pragma once

#include "setup/Setup.h"

#include <cstdint>

// The version the program saves with and compares loaded files against.
inline constexpr double kVdbProgramVersion = 2019.2;

// Result codes of a transfer (gVdbResult), with the texts gVdbShowError shows.
enum TVdbResult : std::int16_t
{
    kVdbNoError = 0,         // "Null error."
    kVdbCannotOpen = 1,      // "Error finding/opening file."
    kVdbNotKrf = 2,          // "File is not a valid KRF file."
    kVdbReadFailed = 3,      // the library reported a failure after the segments were read
    kVdbBufferNotEmpty = -6, // "File buffer not empty for reading."
    kVdbFormatError = -9,    // "Format error while transferring" and the segment's label
    kVdbExpired = -10,       // "Expired ZMC version."
    kVdbUnknownError = -11,  // "Unknown error while processing."
};

// The sections of the record being transferred, in the record's order.
struct TVdbSections
{
    TSetupFiles* files = nullptr;
    TSetupOptions* options = nullptr;
    TSetupDeviceParams* deviceParams = nullptr;
    TSetupMergeDevices* mergeDevices = nullptr;
    TSetupParasitics* parasitics = nullptr;
    TSetupPerformance* performance = nullptr;
};

// ---- module state ----
extern bool gVdbReading;          // the current transfer loads (false while saving)
extern std::int16_t gVdbResult;   // TVdbResult of the current transfer
extern double gVdbProgramVersion; // the version passed by the caller
extern double gVdbFileVersion;    // the file's version: read, or the program's while saving
extern CStringU gVdbFileName;     // path of the current transfer, never cut
extern std::int16_t gVdbWord;     // value of the I segment being transferred
extern TVdbSections gVdbSections; // the sections of the record being transferred
// gVdbAborted (the current transfer has failed; every segment operation does nothing while
// it is set) is declared with the KRF library, which sets it after its error reports.

// Loads (save false) or saves (save true) the record at path; true when the transfer
// completed. version is the number written into a saved file, and the one loaded files are
// compared with (kVdbProgramVersion; Save As may save older numbers).
//
// Loading fills only the fields whose segments the file holds; a load that fails part-way
// leaves the fields read before the failure changed.
//
// Saving writes the eight file paths relative to the new setup file's folder: each is
// resolved against the record's setup folder (the folder it was relative to so far), then
// made relative to the folder of path. This happens on a copy: only a save that completed
// puts the re-based paths into the record and sets its setup folder to the new folder, so
// a failed save changes nothing and a saved setup names the same files as before.
bool gVdbTransfer(const CStringU& path, TSetup* setup, bool save, double version);

// The files section with every path resolved against its setup folder and made relative to
// newFolder, which becomes its setup folder: what saving into newFolder writes. An empty
// path stays empty; a path that cannot be made absolute (a relative path without a setup
// folder) stays relative, only cleaned; with an empty newFolder the paths become absolute.
TSetupFiles gRebasedFiles(const TSetupFiles& files, const CStringU& newFolder);

// The file level of one transfer (called by gVdbTransfer once the sections are in place).
bool gVdbTransferFile(const CStringU& path);

// The version segment (R, id 10, one real: gVdbFileVersion).
void gVdbTransferVersion();

// Sets gVdbResult to the code, stops the transfer (gVdbAborted and the library's
// gKrfFailed) and shows the code's text; label follows the text of kVdbFormatError.
void gVdbShowError(std::int16_t code, const CStringU& label = CStringU());

// The text gVdbShowError shows for a code.
CStringU gVdbErrorText(std::int16_t code);
