// Jump-to rules of the message list and the editor choice of opened files.
#include "results/JumpTo.h"

#include "util/FileSystem.h"
#include "util/Path.h"

#include <initializer_list>

namespace
{

// True when the path's extension begins with 'v' or 'V' (a Verilog file).
bool gHasVerilogExtension(const CStringU& path)
{
    const char16_t first = gGetFileExtension(path).FirstChar();
    return first == u'v' || first == u'V';
}

// True when the path's extension is one of the names, compared without case.
bool gHasExtension(const CStringU& path, std::initializer_list<const char*> names)
{
    const CStringU extension = gGetFileExtension(path);
    for (const char* name : names)
    {
        if (extension.CompareNoCase(CStringU(name)) == 0)
            return true;
    }
    return false;
}

} // namespace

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

TEditorTemplate gChooseEditorTemplate(const CStringU& path, int editorKind, bool& isLogMadeWritable)
{
    isLogMadeWritable = false;
    switch (editorKind)
    {
    case kEditorByExtension:
        if (gHasExtension(path, {"spc", "sp", "cir", "cdl"}))
            return kTemplateSpice;
        if (gHasExtension(path, {"out"}))
        {
            isLogMadeWritable = true;
            return kTemplateLog;
        }
        return kTemplateText;
    case kEditorLog:
        return kTemplateLog;
    case kEditorSpice:
        return kTemplateSpice;
    default:
        return kTemplateText;
    }
}

bool gIsSameEditorPath(const CStringU& documentPath, const CStringU& path)
{
    return !path.IsEmpty() && gCleanPath(documentPath) == gCleanPath(path);
}
