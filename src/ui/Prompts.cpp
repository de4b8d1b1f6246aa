// The registration of the prompt and file-chooser services and the console services used
// where no window exists.
#include "ui/Prompts.h"

#include "strings/Translate.h"

#include <cstdio>

namespace
{

const char16_t* const kTextCaption = u"__$$Translatable$$_ZMC";

// The answer a box gives when nobody can answer it: its first button.
int gDefaultAnswer(unsigned style)
{
    switch (style & kBoxButtonMask)
    {
    case kBoxYesNo:
    case kBoxYesNoCancel:
        return kAnswerYes;
    default:
        return kAnswerOk;
    }
}

// Without a window: texts go to standard error, every box takes its default button and no
// file is ever chosen.
class TConsolePrompts : public TPromptService, public TFileChooser
{
public:
    int MessageBox(const CStringU& text, const CStringU& caption, unsigned style) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.GetUtf8(), text.GetUtf8());
        return gDefaultAnswer(style);
    }
    int ChooseButton(const CStringU& text, const CStringU& caption, unsigned,
                     const std::vector<CStringU>&) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.GetUtf8(), text.GetUtf8());
        return 0;
    }
    bool ChooseOpenFile(const TFileDialogRequest&, CStringU&) override { return false; }
    bool ChooseSaveFile(TFileDialogRequest&, CStringU&) override { return false; }
};

TConsolePrompts& gConsolePrompts()
{
    static TConsolePrompts prompts;
    return prompts;
}

TPromptService* gRegisteredPrompts = nullptr;
TFileChooser* gRegisteredChooser = nullptr;

} // namespace

TPromptService& gPrompts()
{
    return gRegisteredPrompts ? *gRegisteredPrompts : gConsolePrompts();
}

TFileChooser& gFileChooser()
{
    return gRegisteredChooser ? *gRegisteredChooser : gConsolePrompts();
}

TPromptService* gSetPrompts(TPromptService* prompts)
{
    TPromptService* previous = gRegisteredPrompts;
    gRegisteredPrompts = prompts;
    return previous;
}

TFileChooser* gSetFileChooser(TFileChooser* chooser)
{
    TFileChooser* previous = gRegisteredChooser;
    gRegisteredChooser = chooser;
    return previous;
}

CStringU gPromptCaption()
{
    return gTranslateU(kTextCaption);
}

int gMessageBox(const CStringU& text, unsigned style)
{
    return gPrompts().MessageBox(text, gPromptCaption(), style);
}

bool gAskYesNoBox(const CStringU& text)
{
    return gMessageBox(text, kBoxYesNo | kBoxIconQuestion) == kAnswerYes;
}
