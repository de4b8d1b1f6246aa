// The Help menu's documents: the user guide, the release notes and their highlights, and the
// folder that holds them. They are found beside the program (docs/ in a build tree) or, once
// installed, in share/zmc64/docs, and shown with the desktop's viewer (ui/DocumentViewer.h).
// Nothing here includes the toolkit.
#pragma once

#include "strings/CStringU.h"
#include "ui/DocumentViewer.h"

// The folder of the help documents: docs beside the program, else the installed
// share/zmc64/docs; when neither exists, docs beside the program (named in the messages).
CStringU gHelpDocumentsFolder();

// The document a Help command shows, in the folder: the HTML page of the user guide, the
// release notes or the highlights (where a build made no HTML pages, the Markdown source
// that stands in the page's place: the release notes' for the highlights), or the folder
// itself for Help and Manuals; empty for any other command. A missing page is named by its
// HTML name.
CStringU gHelpDocumentPath(int commandId, const CStringU& folder);

// Shows the document with the registered viewer. A document that does not exist, or a viewer
// that cannot be started, is said in a message box naming the path and the reason; the
// viewer is not asked then. ended goes to the viewer. True when the viewer started.
bool gOpenHelpDocument(const CStringU& path, TDocumentViewer::TEnded ended);

// The message for a viewer that started and then ended with a failure status.
CStringU gViewerFailedText(const CStringU& path, int status);
