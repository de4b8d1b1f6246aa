// Jump-to rules of the message list and the editor choice of opened files.
#include "results/JumpTo.h"

#include "ui/AppText.h"
#include "util/FileSystem.h"
#include "util/Path.h"

std::optional<TFileJump> gFileJumpOf(const CVerifListItemData& item)
{
    const TProbe& probe = item.probe;
    if (probe.target != ProbeTargetFile || probe.context.IsEmpty() || !gFileExists(probe.context))
        return std::nullopt;
    return TFileJump{probe.context, gHasVerilogExtension(probe.context) ? kEditorText : kEditorSpice,
                     probe.number > 0 ? probe.number : 0};
}

std::optional<CStringW> gJumpMenuLabel(const CVerifListItemData* item)
{
    if (item == nullptr)
        return std::nullopt;
    switch (item->probe.target)
    {
    case ProbeTargetLayout:
        return CStringW(u"Jump to layout");
    case ProbeTargetSchematic:
        return CStringW(u"Jump to schematic");
    default:
        // NOTE: a plain message's default item has no path; its line number tells nothing.
        if (item->probe.target == ProbeTargetFile &&
            (item->probe.number == 0 || item->probe.context.IsEmpty()))
            return std::nullopt;
        return CStringW(u"Jump to line in file");
    }
}

TDocKind gChooseEditorDocKind(const CStringU& path, int editorKind, bool& isLogMadeWritable)
{
    isLogMadeWritable = false;
    switch (editorKind)
    {
    case kEditorByExtension:
    {
        const TDocKind kind = gChooseKindForOpen(path);
        isLogMadeWritable = kind == kDocLog;
        // NOTE: a setup file asked for by extension is shown as text: an editor shows it.
        return kind == kDocSetup ? kDocText : kind;
    }
    case kEditorLog:
        return kDocLog;
    case kEditorSpice:
        return kDocSpice;
    default:
        return kDocText;
    }
}

bool gIsSameEditorPath(const CStringU& documentPath, const CStringU& path)
{
    return !path.IsEmpty() && gCleanPath(documentPath) == gCleanPath(path);
}
