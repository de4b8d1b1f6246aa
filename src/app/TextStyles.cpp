// The text styles' fonts in the user's settings, and their resolution through fontconfig.
#include "app/TextStyles.h"

#include "app/UiLanguage.h"
#include "util/Registry.h"

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <memory>

namespace
{

// Keeps each style's face and size under a key built from the style's name, and turns a face name
// into an installed family on request. Reading fills gaps with defaults, and resolving falls back
// to the name it was given, so neither reports a failure. The results list takes one more step: a
// flag stored apart from the styles decides whether its stored face or the language's default is
// used, while its size comes from the style either way.
const char16_t* const kGeneralKey = u"Software\\Quenby EDA\\ZMC\\General";
const char16_t* const kFontChangedValue = u"VerificationWndFontChanged";
constexpr int kSmallestFontSize = 6;
constexpr int kLargestFontSize = 72;

// The fontconfig configuration of the process, read at the first resolution and released
// at exit.
class TFontConfig
{
public:
    // May yield null, which the destructor and gResolveFontFace both check for.
    TFontConfig() : m_config(FcInitLoadConfigAndFonts()) {}
    ~TFontConfig()
    {
        if (m_config)
            FcConfigDestroy(m_config);
    }
    // A copy would destroy the same configuration twice.
    TFontConfig(const TFontConfig&) = delete;
    TFontConfig& operator=(const TFontConfig&) = delete;
    FcConfig* Get() const { return m_config; }

private:
    FcConfig* m_config;
};

} // namespace

CStringW gTextStyleKey(const char* style)
{
    return CStringW(u"Software\\Quenby EDA\\Internal Editor\\") + CStringU(style).ToWide();
}

CStringU gReadStoredStyleFace(const char* style)
{
    CStringW face;
    if (!gRegReadString(kRegCurrentUser, gTextStyleKey(style).c_str(), u"FontName", &face))
        return CStringU();
    return CStringU(face);
}

TStyleFont gReadStyleFont(const char* style)
{
    TStyleFont font;
    font.face = gReadStoredStyleFace(style);
    if (font.face.IsEmpty())
        font.face = gGetDefaultFontName();
    std::uint32_t size = 0;
    // A size of 5 or 73 is ignored like a missing one, leaving the default of 10.
    if (gRegReadDwordOrQword(kRegCurrentUser, gTextStyleKey(style).c_str(), u"FontSize", size) &&
        size >= kSmallestFontSize && size <= kLargestFontSize)
        font.size = static_cast<int>(size);
    return font;
}

bool gWriteStyleFont(const char* style, const TStyleFont& font)
{
    const CStringW key = gTextStyleKey(style);
    // A failed face write skips the size; a failed size write leaves the new face stored beside
    // the old size.
    return gRegWriteString(kRegCurrentUser, key.c_str(), u"FontName", font.face.ToWide().c_str()) &&
           gRegWriteDword(kRegCurrentUser, key.c_str(), u"FontSize", static_cast<std::uint32_t>(font.size));
}

CStringU gResolveFontFace(const CStringU& face)
{
    // Built once, on the first call, even when that call's face is empty.
    static const TFontConfig config;
    if (face.IsEmpty() || !config.Get())
        return face;
    const auto destroy = [](FcPattern* pattern) { FcPatternDestroy(pattern); };
    std::unique_ptr<FcPattern, decltype(destroy)> pattern(FcPatternCreate(), destroy);
    if (!pattern)
        return face;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face.GetUtf8()));
    // Both substitutions must come before FcFontMatch, which expects a pattern completed by them.
    FcConfigSubstitute(config.Get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(destroy)> match(FcFontMatch(config.Get(), pattern.get(), &result),
                                                        destroy);
    FcChar8* family = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch || !family)
        return face;
    // The family name belongs to the matched pattern, so the result is built while match is still
    // alive.
    return CStringU(reinterpret_cast<const char*>(family));
}

bool gIsVerificationFontChosen()
{
    std::uint32_t value = 0;
    return gRegReadDwordOrQword(kRegCurrentUser, kGeneralKey, kFontChangedValue, value) && value != 0;
}

// gWriteStyleFont does not set this flag, so a face stored for the results list takes effect only
// once this is called with true; gStoreLanguage clears it again.
void gSetVerificationFontChosen(bool isChosen)
{
    gRegWriteDword(kRegCurrentUser, kGeneralKey, kFontChangedValue, std::uint32_t(isChosen ? 1 : 0));
}

CStringU gGetVerificationFontName()
{
    if (gIsVerificationFontChosen())
        return gReadStoredStyleFace(kVerifyReportStyle);
    return gGetDefaultFontName();
}

TStyleFont gGetVerificationFont()
{
    TStyleFont font = gReadStyleFont(kVerifyReportStyle);
    // Replaces the face gReadStyleFont filled in, so it can be empty when the flag is set but no
    // face is stored.
    font.face = gGetVerificationFontName();
    return font;
}
