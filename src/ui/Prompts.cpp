// The registration of the prompt and file-chooser services, the console services used
// where no window exists, and the filters' patterns in either letter case.
#include "ui/Prompts.h"

#include "strings/AsciiChars.h"
#include "strings/Translate.h"

#include <algorithm>
#include <cstdio>
#include <string>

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

// The pattern, and after it the pattern with each ASCII letter matching either case; a
// pattern without letters, or with a bracket of its own, stays alone.
std::string gPatternIgnoringCase(const std::string& pattern)
{
    if (pattern.find('[') != std::string::npos ||
        std::none_of(pattern.begin(), pattern.end(), gIsAsciiLetter<char>))
        return pattern;
    std::string either;
    for (const char c : pattern)
    {
        if (!gIsAsciiLetter(c))
        {
            either += c;
            continue;
        }
        either += {'[', gAsciiToLower(c), gAsciiToUpper(c), ']'};
    }
    return pattern + ";" + either;
}

} // namespace

CStringU gFilterIgnoringCase(const CStringU& filter)
{
    // Fields alternate: a description, then its patterns separated by ';'.
    const std::string text = filter.GetRaw();
    std::string result;
    std::size_t start = 0;
    for (int field = 0; start <= text.size(); ++field)
    {
        std::size_t end = text.find('|', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string value = text.substr(start, end - start);
        if (field % 2 == 0)
            result += value;
        else
        {
            std::size_t at = 0;
            while (at <= value.size())
            {
                std::size_t stop = value.find(';', at);
                if (stop == std::string::npos)
                    stop = value.size();
                result += (at == 0 ? "" : ";") + gPatternIgnoringCase(value.substr(at, stop - at));
                at = stop + 1;
            }
        }
        if (end < text.size())
            result += '|';
        start = end + 1;
    }
    return CStringU::FromRaw(result);
}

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
