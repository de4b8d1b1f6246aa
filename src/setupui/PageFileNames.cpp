// The setup folder, stored and resolved names, and the start of a Browse dialog.
#include "setupui/PageFileNames.h"

#include "setupui/PageCommon.h"
#include "strings/Translate.h"
#include "util/FileSystem.h"
#include "util/Path.h"

CStringU gPageSetupFolder(const CStringU& documentPath)
{
    return gGetFileDirectory(documentPath);
}

CStringU gStoredNameForm(const CStringU& setupFolder, const CStringU& name)
{
    return gMakeRelativePath(setupFolder, name);
}

TStoredName gStoreFileName(CStringU& field, const CStringU& setupFolder, const CStringU& typed)
{
    TStoredName result;
    result.stored = gStoredNameForm(setupFolder, typed);
    if (!gSameText(result.stored, field))
    {
        result.isModified = true;
        field = result.stored;
    }
    return result;
}

CStringU gResolveStoredName(const CStringU& setupFolder, const CStringU& stored)
{
    return gMakeAbsolutePath(setupFolder, stored);
}

bool gNamesFolder(const CStringU& setupFolder, const CStringU& name)
{
    // NOTE: a relative name is relative to the setup folder, not to the process's working
    // folder, so it is resolved before the question is asked.
    return !name.IsEmpty() && gFolderExists(gResolvePath(setupFolder, name));
}

TBrowseStart gBrowseStart(const CStringU& setupFolder, const CStringU& entry)
{
    if (entry.IsEmpty())
        return {setupFolder, CStringU()};
    const CStringU resolved = gResolvePath(setupFolder, entry);
    if (gFolderExists(resolved))
        return {resolved, CStringU()};
    return {gGetFileDirectory(resolved), gGetFileName(resolved)};
}

TFileFilter gFileFilter(const char16_t* description, const char* patterns)
{
    CStringU shown(patterns);
    shown.Replace(u';', u',');
    return {gTranslateU(description) + " (" + shown + ")", CStringU(patterns)};
}

CStringU gFilterText(const std::vector<TFileFilter>& filters)
{
    CStringU text;
    for (const TFileFilter& filter : filters)
        text += filter.description + "|" + filter.patterns + "|";
    return text;
}
