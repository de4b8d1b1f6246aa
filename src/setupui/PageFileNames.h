// The file-name rules the Input and Output pages share: the setup folder of a document, names
// stored relative to it, names resolved against it for the Edit buttons, and where a Browse
// dialog starts.
//
// The setup folder is the folder of the document's path; an untitled document has none, and
// its names are stored as typed. A typed or chosen absolute name is stored relative to the
// setup folder when the two share more than their root ("../" steps where needed), so that a
// setup moved together with its files still finds them; a name on another root stays
// absolute. Only the file system's answer to "is this a folder?" is read; nothing is written.
#pragma once

#include "strings/CStringU.h"

#include <vector>

// The setup folder of a document: the folder part of its path; empty for an untitled one.
CStringU gPageSetupFolder(const CStringU& documentPath);

// The form in which a typed or chosen name is stored: relative to the setup folder when the
// name is absolute and the folder is not empty, otherwise the name itself ('\' turned into
// '/').
CStringU gStoredNameForm(const CStringU& setupFolder, const CStringU& name);

// A name stored into a record field.
struct TStoredName
{
    bool isModified = false; // the stored form differs from the field's old value
    CStringU stored;         // the stored form (also when unchanged)
};

// Stores the stored form of a typed name into the field when it differs from it (exactly).
TStoredName gStoreFileName(CStringU& field, const CStringU& setupFolder, const CStringU& typed);

// A stored name resolved against the setup folder: what the Edit buttons open and the run uses.
CStringU gResolveStoredName(const CStringU& setupFolder, const CStringU& stored);

// True when the name, resolved against the setup folder, is an existing folder.
bool gNamesFolder(const CStringU& setupFolder, const CStringU& name);

// Where a Browse dialog opens.
struct TBrowseStart
{
    CStringU folder;   // the folder it shows
    CStringU fileName; // the name it proposes; empty when the entry names a folder
};

// The start of a Browse dialog for an entry: the entry resolved against the setup folder;
// when that is a folder, the dialog opens inside it with no name; otherwise in the entry's
// folder with its name. An empty entry opens the setup folder.
TBrowseStart gBrowseStart(const CStringU& setupFolder, const CStringU& entry);

// A file dialog's filter: the description (translated, with its patterns in brackets) and the
// patterns separated by ';'.
struct TFileFilter
{
    CStringU description;
    CStringU patterns;
};

// A filter of the translatable description and the patterns ("*.sp*;*.cir"); the description
// shows the patterns in brackets, separated by commas.
TFileFilter gFileFilter(const char16_t* description, const char* patterns);

// The filters in the form of a file dialog request: "description|patterns|" for each.
CStringU gFilterText(const std::vector<TFileFilter>& filters);
