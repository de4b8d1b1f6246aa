// The result list's questions through the application's prompt services.
#include "app/AppResultPrompts.h"

#include "app/Prompts.h"
#include "strings/Translate.h"
#include "util/Path.h"

namespace
{

const char16_t* const kTextSaveAs = u"__$$Translatable$$_Save As";

// Maps a prompt icon to the flag bits that ShowMessage and AskYesNo OR with their button flags; an
// icon without a case here adds 0, which leaves the button flags unchanged.
unsigned gBoxIcon(TPromptIcon icon)
{
    switch (icon)
    {
    case kPromptIconExclamation:
        return kBoxIconWarning;
    case kPromptIconStop:
        return kBoxIconError;
    case kPromptIconQuestion:
        return kBoxIconQuestion;
    default:
        return 0;
    }
}

} // namespace

void TAppResultPrompts::ShowMessage(const CStringU& text, TPromptIcon icon)
{
    gMessageBox(text, kBoxOk | gBoxIcon(icon));
}

bool TAppResultPrompts::AskOkCancel(const CStringU& text)
{
    // Only the OK answer gives true; any other answer the box returns counts as a refusal.
    return gMessageBox(text, kBoxOkCancel | kBoxIconWarning) == kAnswerOk;
}

bool TAppResultPrompts::AskYesNo(const CStringU& text, TPromptIcon icon)
{
    return gMessageBox(text, kBoxYesNo | gBoxIcon(icon)) == kAnswerYes;
}

bool TAppResultPrompts::ChooseSaveFile(const CStringU& proposed, const CStringU& filter, CStringU& chosen)
{
    TFileDialogRequest request;
    request.title = gTranslateU(kTextSaveAs);
    request.filter = filter;
    // The proposed path is split between two request fields, its directory as the starting folder
    // and its last part as the suggested name.
    request.folder = gGetFileDirectory(proposed);
    request.fileName = gGetFileName(proposed);
    request.askBeforeReplacing = false;
    return gFileChooser().ChooseSaveFile(request, chosen);
}
