// gVdbTransfer and the file level of a setup file: opening or creating it through the KRF
// library, the version segment, the walk over the top-level segments with the version
// check and the refusal of other tools' files, the re-basing of the stored paths on save,
// and the result codes with their messages. Costs: those of the library and the mapping;
// the re-basing is linear in the lengths of the eight paths.
#include "setup/VdbDatabase.h"

#include "context/EngineUi.h"
#include "context/RunState.h"
#include "setup/KrfFile.h"
#include "setup/VdbMapping.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/FileSystem.h"
#include "util/Path.h"

#include <cmath>

bool gVdbReading = false;
std::int16_t gVdbResult = kVdbNoError;
double gVdbProgramVersion = 0.0;
double gVdbFileVersion = 0.0;
CStringU gVdbFileName;
std::int16_t gVdbWord = 0;
TVdbSections gVdbSections;

namespace
{

// ---- top-level ids ----
constexpr std::uint16_t kVersionId = 10;
constexpr std::uint16_t kSetupId = 150;
constexpr std::uint16_t kSetupSubId = 1;
constexpr std::uint16_t kLayoutEditorId = 100;   // files of the layout editor Plexa
constexpr std::uint16_t kWaveformEditorId = 200; // files of the waveform editor Tulvane

// ---- texts ----
constexpr char16_t kNullErrorText[] = u"__$$Translatable$$_Null error.";
constexpr char16_t kCannotOpenText[] = u"__$$Translatable$$_Error finding/opening file.";
constexpr char16_t kNotKrfText[] = u"__$$Translatable$$_File is not a valid KRF file.";
// NOTE: the library reports its failures itself, so this box only says that the file
// could not be read completely.
constexpr char16_t kReadFailedText[] = u"__$$Translatable$$_Error reading file.";
constexpr char16_t kBufferNotEmptyText[] = u"__$$Translatable$$_File buffer not empty for reading.";
constexpr char16_t kFormatErrorText[] = u"__$$Translatable$$_Format error while transferring";
constexpr char16_t kExpiredText[] = u"__$$Translatable$$_Expired ZMC version.";
constexpr char16_t kUnknownErrorText[] = u"__$$Translatable$$_Unknown error while processing.";
constexpr char16_t kVersionLabel[] = u"__$$Translatable$$_Version Segment.";
constexpr char16_t kOpeningPrefix[] = u"__$$Translatable$$_Error opening file:\n\n";
constexpr char16_t kWrittenByZmc[] = u"__$$Translatable$$_\n\nFile written by ZMC V";
constexpr char16_t kWrittenByPlexa[] = u"__$$Translatable$$_\n\nFile written by Plexa V";
constexpr char16_t kWrittenByTulvane[] = u"__$$Translatable$$_\n\nFile written by Tulvane V";
constexpr char16_t kMayBeMissing[] = u"__$$Translatable$$_\nPart of the Setup may be missing.\n\n ";
constexpr char16_t kContinueQuestion[] = u"__$$Translatable$$_Do you wish to continue?";
constexpr char16_t kUnknownVersion[] = u"__$$Translatable$$_File written by unknown application version ";
constexpr char16_t kCannotOpenFile[] = u"__$$Translatable$$_Can not open file ";

// The file version as the messages show it: two decimals.
CStringU gVersionText()
{
    return gFormat(CStringU("%.*f"), 2, gVdbFileVersion);
}

// The end of every failed transfer: the file closed, the record freed, the path named.
bool gFailureEnd(const CStringU& path)
{
    gKrfCloseAndFree();
    gShowMessage(gTranslateU(kCannotOpenFile) + path);
    return false;
}

// A load refused or declined while reading the top level: closed, nothing more shown.
bool gRefusedEnd()
{
    gKrfCloseAndFree();
    return false;
}

bool gSave(const CStringU& path)
{
    gKrfCreateFile(gGetUnixFileName(path));
    if (gVdbAborted || gKrfFailed)
        return gFailureEnd(path);
    gVdbFileVersion = gVdbProgramVersion;
    gVdbTransferVersion();
    gVdbTransferSetup();
    if (gVdbAborted || gKrfFailed)
        return gFailureEnd(path);
    // NOTE: the new file replaces the old one only when it was written, flushed and closed
    // completely; a failure there is a failed save, not a success.
    KrfFileRec* record = gKrfCurrentFile;
    const bool closed = gKrfClose();
    gKrfFreeFileRec(record);
    return closed ? true : gFailureEnd(path);
}

// The integer part of a version, the part that decides whether a file is newer.
double gMajorVersion(double version)
{
    return std::trunc(version);
}

bool gLoad(const CStringU& path)
{
    gVdbResult = static_cast<std::int16_t>(gKrfOpenRead(gGetUnixFileName(path)));
    if (gVdbResult == kVdbNotKrf)
    {
        gVdbAborted = true;
        return gFailureEnd(path);
    }
    if (gVdbResult == kVdbCannotOpen)
    {
        gVdbShowError(kVdbCannotOpen);
        return gFailureEnd(path);
    }
    CStringU message = gTranslateU(kOpeningPrefix) + path;
    bool newer = false;
    while (!gKrfLastChild && !gVdbAborted)
    {
        gKrfReadHeader();
        if (gVdbAborted || gKrfFailed)
            break;
        switch (gKrfId)
        {
        case kVersionId:
            gVdbTransferVersion();
            if (gMajorVersion(gVdbFileVersion) > gMajorVersion(gVdbProgramVersion))
                newer = true;
            break;
        case kSetupId:
            if (newer && gRunMode == kRunModeInteractive)
            {
                message += gTranslateU(kWrittenByZmc) + gVersionText();
                if (gVdbProgramVersion > gVdbFileVersion)
                {
                    message += gTranslateU(kMayBeMissing) + gTranslateU(kContinueQuestion);
                    if (!gAskYesNo(message, false))
                        return gRefusedEnd();
                }
                else
                {
                    gShowMessage(message);
                    return gRefusedEnd();
                }
            }
            newer = false;
            if (gKrfSubId == kSetupSubId)
                gVdbTransferSetup();
            else
                gKrfSkipAndEnd();
            break;
        case kLayoutEditorId:
        case kWaveformEditorId:
            if (gRunMode == kRunModeInteractive)
            {
                const char16_t* tool = gKrfId == kLayoutEditorId ? kWrittenByPlexa : kWrittenByTulvane;
                gShowMessage(message + gTranslateU(tool) + gVersionText());
            }
            else if (gRunMode == kRunModeQueue)
            {
                gRunStatus = kStatusSetupUnreadable;
            }
            return gRefusedEnd();
        default:
            // Like every version message, shown only in an interactive run.
            if (newer && gRunMode == kRunModeInteractive)
            {
                message += gTranslateU(kUnknownVersion) + gVersionText();
                gShowMessage(message);
            }
            gKrfSkipAndEnd();
            break;
        }
    }
    if (gVdbAborted)
        return gFailureEnd(path);
    if (gKrfFailed)
    {
        gVdbShowError(kVdbReadFailed);
        return gFailureEnd(path);
    }
    gKrfCloseAndFree();
    return true;
}

// The eight stored paths of the files section.
constexpr CStringU TSetupFiles::*kStoredPaths[] = {
    &TSetupFiles::layoutNetlist,     &TSetupFiles::schematicNetlist,     &TSetupFiles::prematchFile,
    &TSetupFiles::elementDescFile,   &TSetupFiles::outputFile,           &TSetupFiles::nodeElementList,
    &TSetupFiles::flatLayoutNetlist, &TSetupFiles::flatSchematicNetlist,
};

} // namespace

TSetupFiles gRebasedFiles(const TSetupFiles& files, const CStringU& newFolder)
{
    TSetupFiles rebased = files;
    const CStringU oldFolder(files.setupFolder);
    const CStringU base = gCleanPath(newFolder);
    for (CStringU TSetupFiles::*field : kStoredPaths)
    {
        const CStringU& stored = files.*field;
        if (stored.IsEmpty())
            continue;
        const CStringU resolved = gResolvePath(oldFolder, stored);
        rebased.*field =
            (base.IsEmpty() || !gIsAbsolutePath(resolved)) ? resolved : gMakeRelativePath(base, resolved);
    }
    rebased.setupFolder = base.ToWide();
    return rebased;
}

bool gVdbTransfer(const CStringU& path, TSetup* setup, bool save, double version)
{
    if (!setup || path.IsEmpty() || !setup->HasSections())
        return false;
    gVdbSections = {setup->files.get(),        setup->options.get(),    setup->deviceParams.get(),
                    setup->mergeDevices.get(), setup->parasitics.get(), setup->performance.get()};
    TSetupFiles rebased;
    if (save)
    {
        rebased = gRebasedFiles(*setup->files, gGetFileDirectory(path));
        gVdbSections.files = &rebased;
    }
    gVdbReading = !save;
    gVdbProgramVersion = version;
    gKrfInit();
    const bool done = gVdbTransferFile(path);
    gVdbSections = {};
    if (save && done)
        *setup->files = std::move(rebased);
    return done;
}

bool gVdbTransferFile(const CStringU& path)
{
    gVdbFileName = path;
    gVdbResult = kVdbNoError;
    gVdbAborted = false;
    return gVdbReading ? gLoad(path) : gSave(path);
}

void gVdbTransferVersion()
{
    if (gVdbAborted)
        return;
    gKrfTransferR(kVersionId, 0, &gVdbFileVersion, 1);
    if (gVdbAborted || gKrfFailed)
        gVdbShowFormatError(gTranslateU(kVersionLabel));
}

CStringU gVdbErrorText(std::int16_t code)
{
    switch (code)
    {
    case kVdbNoError:
        return gTranslateU(kNullErrorText);
    case kVdbCannotOpen:
        return gTranslateU(kCannotOpenText);
    case kVdbNotKrf:
        return gTranslateU(kNotKrfText);
    case kVdbReadFailed:
        return gTranslateU(kReadFailedText);
    case kVdbBufferNotEmpty:
        return gTranslateU(kBufferNotEmptyText);
    case kVdbFormatError:
        return gTranslateU(kFormatErrorText);
    case kVdbExpired:
        return gTranslateU(kExpiredText);
    default:
        return gTranslateU(kUnknownErrorText);
    }
}

void gVdbShowError(std::int16_t code, const CStringU& label)
{
    gVdbResult = code;
    gVdbAborted = true;
    gKrfFailed = true;
    CStringU text = gVdbErrorText(code);
    if (code == kVdbFormatError && !label.IsEmpty())
        text += CStringU("\n\n") + label;
    gShowMessage(text);
}
