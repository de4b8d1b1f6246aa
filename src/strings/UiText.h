// A text a window shows, kept by what makes it rather than by the words it made: shown
// again after the interface language changed, it reads in the new language. It is a
// translatable literal, a function that makes the text (a translated format filled in with
// the values it captured), or a text that reads the same in every language (a name, a path,
// a line of a run log). Making it costs what the translation call and the format cost.
#pragma once

#include "strings/CStringU.h"
#include "strings/Translate.h"

#include <functional>
#include <utility>

class TUiText
{
public:
    // The empty text.
    TUiText() = default;
    // A translatable literal (one that lives as long as the program).
    TUiText(const char16_t* literal)
        : m_make(literal ? std::function<CStringU()>([literal] { return gTranslateU(literal); })
                         : std::function<CStringU()>())
    {
    }
    // The text the function makes, called again each time the text is shown.
    explicit TUiText(std::function<CStringU()> make) : m_make(std::move(make)) {}
    // A text that reads the same in every language.
    static TUiText Verbatim(const CStringU& text)
    {
        return text.IsEmpty() ? TUiText() : TUiText([text] { return text; });
    }

    // The text in the interface language applied now.
    CStringU Render() const { return m_make ? m_make() : CStringU(); }
    bool IsEmpty() const { return !m_make; }

private:
    std::function<CStringU()> m_make; // makes the text; empty for the empty text
};
