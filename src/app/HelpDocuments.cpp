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

// Turns a Help command into a path and hands that path to the desktop's viewer. gHelpDocumentPath
// picks the document from a table, and gOpenHelpDocument checks that it exists before starting the
// viewer. Problems at the start are shown here in a message box; for a viewer that fails later,
// gViewerFailedText only builds the text, and showing it is up to the caller.
const char16_t* const kTextErrorOpeningDocument = u"__$$Translatable$$_Error opening document";
const char16_t* const kTextMissingDocument = u"__$$Translatable$$_It does not exist.";
// The text is translated first and filled in afterwards, so a translation has to keep the %s, and
// the %d in the text below.
const char16_t* const kTextViewerNotStarted =
    u"__$$Translatable$$_The desktop's viewer could not be started (%s).";
const char16_t* const kTextViewerFailed =
    u"__$$Translatable$$_The desktop found no program to show it (xdg-open ended with status %d).";

const char* const kDocumentsFolder = "docs";

// The document of each Help command, and the Markdown source a build without the HTML pages
// puts in their place; an empty name stands for the folder itself.
struct THelpDocument
{
    int commandId;
    const char* fileName;
    const char* sourceName;
};

const THelpDocument kHelpDocuments[] = {
    {kCmdUsersGuide, "user-guide.html", "user-guide.md"},
    {kCmdReleaseNotes, "release-notes.html", "release-notes.md"},
    {kCmdReleaseHighlights, "release-highlights.html", "release-notes.md"},
    {kCmdHelpManuals, "", ""},
};

CStringU gErrorText(const CStringU& path, const CStringU& reason)
{
    return gTranslateU(kTextErrorOpeningDocument) + CStringU(" ") + path + CStringU("\n\n") + reason;
}

} // namespace

CStringU gHelpDocumentsFolder()
{
    return gProgramDataFolder(kDocumentsFolder);
}

CStringU gHelpDocumentPath(int commandId, const CStringU& folder)
{
    for (const THelpDocument& document : kHelpDocuments)
    {
        if (document.commandId != commandId)
            continue;
        if (document.fileName[0] == '\0')
            return folder;
        const CStringU page = gMakeAbsolutePath(folder, CStringU(document.fileName));
        const CStringU source = gMakeAbsolutePath(folder, CStringU(document.sourceName));
        // The source is chosen only when the page is missing and the source is there. With both
        // missing the page's path is returned, so the error message names the HTML file.
        return !gFileExists(page) && gFileExists(source) ? source : page;
    }
    return CStringU();
}

bool gOpenHelpDocument(const CStringU& path, TDocumentViewer::TEnded ended)
{
    // Folders are accepted as well, because kCmdHelpManuals opens the documents folder itself.
    if (!gFolderExists(path) && !gFileExists(path))
    {
        gMessageBox(gErrorText(path, gTranslateU(kTextMissingDocument)), kBoxOk | kBoxIconError);
        return false;
    }
    CStringU error;
    // The callback is moved into the viewer, so it must not be used after this call.
    if (gDocumentViewer().Open(path, error, std::move(ended)))
        return true;
    gMessageBox(gErrorText(path, gFormat(gTranslateU(kTextViewerNotStarted), error)), kBoxOk | kBoxIconError);
    return false;
}

CStringU gViewerFailedText(const CStringU& path, int status)
{
    return gErrorText(path, gFormat(gTranslateU(kTextViewerFailed), status));
}
