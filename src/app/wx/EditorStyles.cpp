// The editors' lexers, text styles and options.
#include "app/wx/EditorStyles.h"

#include "app/EditorKeywords.h"
#include "app/EditorSettings.h"
#include "app/wx/TextDocument.h"
#include "app/wx/ZmcApp.h"
#include "strings/Translate.h"
#include "ui/wx/WxText.h"

#include <wx/docview.h>
#include <wx/settings.h>
#include <wx/stc/stc.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// SPICE control statements (after their dot) that the SPICE lexer shows as keywords.
const char kSpiceCommands[] =
    "ac alias alter connect data dc define disto else elseif end endc endif endl ends "
    "ends enddata func global hdl if include inc lib model nodeset noise op option options "
    "param params pz print probe protect save sens subckt temp tf tran unprotect width";

// The control statements with and without their dot, as the lexer may take the dot into the
// word or not.
wxString gSpiceKeywords()
{
    wxString words;
    for (const wxString& word : wxSplit(kSpiceCommands, ' '))
        words << word << " ." << word << ' ';
    return words;
}

wxColour gColour(std::uint32_t rgb)
{
    return wxColour(static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                    static_cast<unsigned char>(rgb));
}

// The keywords of the log rule: the English words, which the engine writes in every
// language, and their forms in the interface language of the moment, which a log written
// under it may hold.
struct TLogKeywordWords
{
    std::vector<std::string> warnings;
    std::vector<std::string> errors;

    TLogKeywordWords()
    {
        Add(warnings, "Warning", u"__$$Translatable$$_Warning");
        Add(warnings, "Warnings", u"__$$Translatable$$_Warnings");
        Add(errors, "Error", u"__$$Translatable$$_Error");
        Add(errors, "Errors", u"__$$Translatable$$_Errors");
    }

    TLogKeywordSet Set() const
    {
        TLogKeywordSet set;
        set.warnings.assign(warnings.begin(), warnings.end());
        set.errors.assign(errors.begin(), errors.end());
        return set;
    }

private:
    static void Add(std::vector<std::string>& words, const char* english, const char16_t* literal)
    {
        words.emplace_back(english);
        if (std::string translated = gTranslateU(literal).GetUtf8(); translated != english)
            words.push_back(std::move(translated));
    }
};

void gApplyOptions(wxStyledTextCtrl* text, const TEditorOptions& options)
{
    text->SetTabWidth(options.tabWidth);
    text->SetUseTabs(false);
    text->SetViewWhiteSpace(options.showWhiteSpace ? wxSTC_WS_VISIBLEALWAYS : wxSTC_WS_INVISIBLE);
    text->SetWrapMode(options.wrapLongLines ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);
    text->SetMarginType(0, wxSTC_MARGIN_NUMBER);
    // NOTE: the margin is as wide as the largest line number of a long file, at least 4
    // digits, so that numbers are never cut.
    const int digits = std::max<int>(4, static_cast<int>(std::to_string(text->GetLineCount()).size()));
    text->SetMarginWidth(0, options.showLineNumbers
                                ? text->TextWidth(wxSTC_STYLE_LINENUMBER, "_" + wxString(digits, '9'))
                                : 0);
}

// The bookmark margin: a narrow column beside the line numbers that shows bookmarks.
void gApplyBookmarkMarker(wxStyledTextCtrl* text)
{
    text->SetMarginType(1, wxSTC_MARGIN_SYMBOL);
    text->SetMarginMask(1, 1 << kBookmarkMarker);
    text->SetMarginWidth(1, text->FromDIP(14));
    text->MarkerDefine(kBookmarkMarker, wxSTC_MARK_BOOKMARK, wxColour(0x30, 0x60, 0xC0),
                       wxColour(0x80, 0xB0, 0xFF));
}

} // namespace

int gEditorDocType(TDocKind kind)
{
    switch (kind)
    {
    case kDocLog:
        return kEditorTypeLog;
    case kDocSpice:
        return kEditorTypeSpice;
    default:
        return kEditorTypePlain;
    }
}

void gApplyEditorStyle(wxStyledTextCtrl* text, TDocKind kind)
{
    const TTextStyle style = gGetTextStyle(gEditorDocType(kind));
    wxFont font(wxFontInfo(style.pointSize).Family(wxFONTFAMILY_TELETYPE).FaceName(gToWx(style.faceName)));
    if (!font.IsOk())
        font = wxFont(wxFontInfo(style.pointSize).Family(wxFONTFAMILY_TELETYPE));
    text->StyleResetDefault();
    text->StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    text->StyleSetForeground(wxSTC_STYLE_DEFAULT, gColour(style.textColor));
    text->StyleSetBackground(wxSTC_STYLE_DEFAULT, gColour(style.backColor));
    text->StyleClearAll();
    text->SetCaretForeground(gColour(style.textColor));
    // The selection in the desktop's own colours, so that a found word stands out as it
    // does in every other window (the control's own light grey is hard to see).
    text->SetSelBackground(true, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    text->SetSelForeground(true, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));

    switch (kind)
    {
    case kDocSpice:
        text->SetLexer(wxSTC_LEX_SPICE);
        text->SetKeyWords(0, gSpiceKeywords());
        text->StyleSetForeground(wxSTC_SPICE_COMMENTLINE, gColour(style.commentColor));
        text->StyleSetItalic(wxSTC_SPICE_COMMENTLINE, true);
        text->StyleSetForeground(wxSTC_SPICE_KEYWORD, gColour(style.keywordColor));
        text->StyleSetBold(wxSTC_SPICE_KEYWORD, true);
        text->StyleSetForeground(wxSTC_SPICE_NUMBER, gColour(style.numberColor));
        text->StyleSetForeground(wxSTC_SPICE_VALUE, gColour(style.numberColor));
        text->StyleSetForeground(wxSTC_SPICE_DELIMITER, gColour(style.textColor));
        break;
    case kDocLog:
        // NOTE: numbers keep the text colour; only the keywords stand out.
        text->SetLexer(wxSTC_LEX_CONTAINER);
        text->StyleSetForeground(kLogStyleWarning, gColour(style.warningColor));
        text->StyleSetForeground(kLogStyleError, gColour(style.errorColor));
        text->StyleSetBold(kLogStyleError, true);
        break;
    default:
        text->SetLexer(wxSTC_LEX_NULL);
        break;
    }
    // NOTE: the text is styled before it is shown only as far as it shows; the rest is
    // styled while the window is idle, so that a jump to the end of a long netlist shows at
    // once (first uncoloured) instead of lexing everything above it first.
    text->SetIdleStyling(wxSTC_IDLESTYLING_TOVISIBLE);
    gApplyOptions(text, gGetEditorOptions());
    gApplyBookmarkMarker(text);
}

void gStyleLogText(wxStyledTextCtrl* text, int endPosition)
{
    const TLogKeywordWords words;
    const TLogKeywordSet set = words.Set();
    int line = text->LineFromPosition(text->GetEndStyled());
    const int lastLine = text->LineFromPosition(endPosition);
    for (; line <= lastLine; ++line)
    {
        const int start = text->PositionFromLine(line);
        const int end = text->GetLineEndPosition(line);
        const wxCharBuffer bytes = text->GetTextRangeRaw(start, end);
        const std::string_view lineText(bytes.data(), bytes.length());
        text->StartStyling(start);
        int at = 0;
        for (const TLogKeyword& keyword : gFindLogKeywords(lineText, set))
        {
            text->SetStyling(static_cast<int>(keyword.start) - at, kLogStyleText);
            text->SetStyling(static_cast<int>(keyword.length),
                             keyword.kind == TLogKeywordKind::kWarning ? kLogStyleWarning : kLogStyleError);
            at = static_cast<int>(keyword.start + keyword.length);
        }
        // The rest of the line and its line end.
        const int nextLine =
            line + 1 < text->GetLineCount() ? text->PositionFromLine(line + 1) : text->GetLength();
        text->SetStyling(nextLine - start - at, kLogStyleText);
    }
}

void gApplyEditorSettingsToAllViews()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!manager)
        return;
    for (wxDocument* doc : manager->GetDocumentsVector())
        if (auto* text = dynamic_cast<TTextDocument*>(doc))
            for (wxView* view : doc->GetViewsVector())
                if (auto* textView = dynamic_cast<TTextView*>(view); textView && textView->TextCtrl())
                    gApplyEditorStyle(textView->TextCtrl(), text->Kind());
}
