// The Help menu's documents and how they are shown.
#include "app/HelpDocuments.h"

#include "app/ProgramData.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/CommandRules.h"
#include "ui/Prompts.h"
#include "util/FileSystem.h"
#include "util/Path.h"

namespace
{

const char16_t* const kTextErrorOpeningDocument = u"__$$Translatable$$_Error opening document";
const char16_t* const kTextMissingDocument = u"__$$Translatable$$_It does not exist.";
const char16_t* const kTextViewerNotStarted =
    u"__$$Translatable$$_The desktop's viewer could not be started (%s).";
const char16_t* const kTextViewerFailed =
    u"__$$Translatable$$_The desktop found no program to show it (xdg-open ended with status %d).";

const char* const kDocumentsFolder = "docs";

// The document of each Help command; an empty name stands for the folder itself.
struct THelpDocument
{
    int commandId;
    const char* fileName;
};

const THelpDocument kHelpDocuments[] = {
    {kCmdUsersGuide, "user-guide.html"},
    {kCmdReleaseNotes, "release-notes.html"},
    {kCmdReleaseHighlights, "release-highlights.html"},
    {kCmdHelpManuals, ""},
};

CStringU gErrorText(const CStringU& path, const CStringU& reason)
{
    return gTranslateU(kTextErrorOpeningDocument) + CStringU(" ") + path + CStringU("\n\n") + reason;
}

} // namespace

CStringU gHelpDocumentsFolder()
{
    const CStringU folder = gFindProgramDataFolder(kDocumentsFolder);
    return folder.IsEmpty() ? gMakeAbsolutePath(gGetExecutableFolder(), CStringU(kDocumentsFolder)) : folder;
}

CStringU gHelpDocumentPath(int commandId, const CStringU& folder)
{
    for (const THelpDocument& document : kHelpDocuments)
    {
        if (document.commandId == commandId)
            return document.fileName[0] == '\0' ? folder
                                                : gMakeAbsolutePath(folder, CStringU(document.fileName));
    }
    return CStringU();
}

bool gOpenHelpDocument(const CStringU& path, TDocumentViewer::TEnded ended)
{
    if (!gFolderExists(path) && !gFileExists(path))
    {
        gMessageBox(gErrorText(path, gTranslateU(kTextMissingDocument)), kBoxOk | kBoxIconError);
        return false;
    }
    CStringU error;
    if (gDocumentViewer().Open(path, error, std::move(ended)))
        return true;
    gMessageBox(gErrorText(path, gFormat(gTranslateU(kTextViewerNotStarted), error)), kBoxOk | kBoxIconError);
    return false;
}

CStringU gViewerFailedText(const CStringU& path, int status)
{
    return gErrorText(path, gFormat(gTranslateU(kTextViewerFailed), status));
}
