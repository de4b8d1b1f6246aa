// The editors' stored settings.
#include "app/EditorSettings.h"

#include "app/TextStyles.h"
#include "app/UiLanguage.h"
#include "util/Registry.h"

namespace
{

// Loads and saves the editors' settings in the current user's registry branch. The options and the
// auto-load choice share one key, while each text style has a key built from its style name.
// Options and colours are read value by value, so one that is missing or out of range falls back
// alone and leaves its neighbours as stored. Saving tries every value and folds the outcomes into
// one result. No values are cached here, so each get reads the store again.
const char16_t* const kEditorKey = u"Software\\Quenby EDA\\ZMC\\Editor";
const char16_t* const kAutoLoadName = u"AutoLoad";

// A number value read within its range, else the fallback.
int gReadNumber(const char16_t* key, const char16_t* name, int low, int high, int fallback)
{
    std::uint32_t value = 0;
    // Both ends are allowed, and neither may be negative because the comparison is unsigned. With
    // 1 to 32 and a fallback of 8, a stored 32 is kept, while 0, 33 and 0xFFFFFFFF all give 8; the
    // last would turn into -1 if it were cast before this check.
    if (!gRegReadDword(kRegCurrentUser, key, name, &value) || value < static_cast<std::uint32_t>(low) ||
        value > static_cast<std::uint32_t>(high))
        return fallback;
    return static_cast<int>(value);
}

std::uint32_t gReadColor(const char16_t* key, const char16_t* name, std::uint32_t fallback)
{
    std::uint32_t value = 0;
    // A colour fills the low 24 bits only, so 0x01000000 gives the fallback.
    if (!gRegReadDword(kRegCurrentUser, key, name, &value) || value > 0xFFFFFF)
        return fallback;
    return value;
}

// The text style of a document type, as the settings dialog names it.
const char* gStyleName(int docType)
{
    // Types without a case, plain texts among them, share the "Text" style, so saving one of them
    // changes it for all.
    switch (docType)
    {
    case kEditorTypeLog:
        return "Log";
    case kEditorTypeSpice:
        return "SPICE";
    default:
        return "Text";
    }
}

// A style's colour values by name, as stored.
struct TColorField
{
    const char16_t* name;
    std::uint32_t TTextStyle::*field;
};
// Loading and saving both walk this table, so a colour added here is handled by both. Renaming an
// entry orphans the values users have stored under the old name.
const TColorField kColorFields[] = {
    {u"TextColor", &TTextStyle::textColor},       {u"BackColor", &TTextStyle::backColor},
    {u"CommentColor", &TTextStyle::commentColor}, {u"KeywordColor", &TTextStyle::keywordColor},
    {u"NumberColor", &TTextStyle::numberColor},   {u"WarningColor", &TTextStyle::warningColor},
    {u"ErrorColor", &TTextStyle::errorColor},
};

} // namespace

int gGetRegistryAutoLoad()
{
    std::uint32_t mode = kAutoLoadAsk;
    if (!gRegReadDword(kRegCurrentUser, kEditorKey, kAutoLoadName, &mode))
        return kAutoLoadAsk;
    return static_cast<int>(mode);
}

bool gSetRegistryAutoLoad(int mode)
{
    return gRegWriteDword(kRegCurrentUser, kEditorKey, kAutoLoadName, static_cast<std::uint32_t>(mode));
}

TEditorOptions gGetEditorOptions()
{
    const TEditorOptions defaults;
    TEditorOptions options;
    options.tabWidth = gReadNumber(kEditorKey, u"TabWidth", 1, 32, defaults.tabWidth);
    options.showLineNumbers = gReadNumber(kEditorKey, u"LineNumbers", 0, 1, defaults.showLineNumbers) != 0;
    options.showWhiteSpace = gReadNumber(kEditorKey, u"ShowWhiteSpace", 0, 1, defaults.showWhiteSpace) != 0;
    options.wrapLongLines = gReadNumber(kEditorKey, u"WrapLines", 0, 1, defaults.wrapLongLines) != 0;
    return options;
}

bool gSetEditorOptions(const TEditorOptions& options)
{
    bool ok = gRegWriteDword(kRegCurrentUser, kEditorKey, u"TabWidth",
                             static_cast<std::uint32_t>(options.tabWidth));
    // The write stands before "&& ok" so that it still runs after an earlier one failed; the other
    // way round, the first failure would skip the rest.
    ok = gRegWriteDword(kRegCurrentUser, kEditorKey, u"LineNumbers", options.showLineNumbers) && ok;
    ok = gRegWriteDword(kRegCurrentUser, kEditorKey, u"ShowWhiteSpace", options.showWhiteSpace) && ok;
    ok = gRegWriteDword(kRegCurrentUser, kEditorKey, u"WrapLines", options.wrapLongLines) && ok;
    return ok;
}

TTextStyle gDefaultTextStyle(int)
{
    // The colours come from the member initialisers of TTextStyle, the same for every document
    // type.
    TTextStyle style;
    style.faceName = gGetDefaultFontName();
    style.pointSize = kDefaultFontSize;
    return style;
}

TTextStyle gGetTextStyle(int docType)
{
    const char* name = gStyleName(docType);
    const CStringW key = gTextStyleKey(name);
    TTextStyle style = gDefaultTextStyle(docType);
    const TStyleFont font = gReadStyleFont(name);
    style.faceName = font.face;
    style.pointSize = font.size;
    // Each field still holds its default here and serves as its own fallback: with no KeywordColor
    // stored, 0x0000FF stays.
    for (const TColorField& color : kColorFields)
        style.*color.field = gReadColor(key.c_str(), color.name, style.*color.field);
    return style;
}

bool gSetTextStyle(int docType, const TTextStyle& style)
{
    const char* name = gStyleName(docType);
    const CStringW key = gTextStyleKey(name);
    bool ok = gWriteStyleFont(name, {style.faceName, style.pointSize});
    for (const TColorField& color : kColorFields)
        ok = gRegWriteDword(kRegCurrentUser, key.c_str(), color.name, style.*color.field) && ok;
    return ok;
}
