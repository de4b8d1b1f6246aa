// Opening files in the editors.
#include "app/wx/OpenFileInEditor.h"

#include "app/wx/DocManager.h"
#include "app/wx/TextDocument.h"
#include "app/wx/ZmcApp.h"

#include <wx/stc/stc.h>

#include <algorithm>
#include <climits>

namespace
{

// The editors' document kinds, in the order an open document is looked for.
constexpr TDocKind kEditorDocKinds[] = {kDocSpice, kDocText, kDocLog};

} // namespace

void gOpenFileInEditor(const CStringU& path, int editorKind, std::int64_t line)
{
    TZmcDocManager* manager = gApp().DocManager();
    if (!manager || path.IsEmpty())
        return;
    wxDocument* doc = nullptr;
    for (const TDocKind kind : kEditorDocKinds)
        if ((doc = manager->FindOpenDocument(kind, path)) != nullptr)
        {
            doc->Activate();
            break;
        }
    if (!doc)
    {
        // NOTE: every editor opens its file for editing, a log chosen by its extension too.
        bool isLogMadeWritable = false;
        doc = manager->OpenWithTemplate(gChooseEditorDocKind(path, editorKind, isLogMadeWritable), path);
    }
    auto* text = dynamic_cast<TTextDocument*>(doc);
    wxStyledTextCtrl* control = text ? text->TextCtrl() : nullptr;
    if (!control || line <= 0)
        return;
    const int target = static_cast<int>(std::min<std::int64_t>(line - 1, INT_MAX));
    control->GotoLine(target);
    control->EnsureVisibleEnforcePolicy(target);
    control->SetFocus();
}
