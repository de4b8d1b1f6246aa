// The fonts of the text styles the settings dialog edits: the results list ("Verify Report")
// and the editor documents (SPICE, text, log). Each style keeps everything of it under one
// key of the user's settings, "Software\Quenby EDA\Internal Editor\<style>": its face by
// name and its size (values "FontName" and "FontSize", read and written here only) and, for
// the editors, its colours (app/EditorSettings.h). The settings dialog writes them, and the
// editor views and the results list read them. A style with no stored face uses the
// language's default face ("Courier New", "MS Gothic" for Japanese). A face name is kept as the user or the
// default gives it and is resolved to an installed face through fontconfig only when it is shown or drawn, so
// that a setting written on one machine means the same face on another.
#pragma once

#include "strings/CStringU.h"

#include <vector>

// The styles, in the order the settings dialog lists them.
inline constexpr const char* kTextStyleNames[] = {"Verify Report", "SPICE", "Text", "Log"};
// The style of the verification window's results list.
inline constexpr char kVerifyReportStyle[] = "Verify Report";
// The size of a style with none stored, in points.
inline constexpr int kDefaultFontSize = 10;

// The key of the user's settings that holds everything of a style.
CStringW gTextStyleKey(const char* style);

struct TStyleFont
{
    CStringU face;               // the face name as chosen ("Courier New"), never resolved
    int size = kDefaultFontSize; // in points, 6 to 72
};

// The style's font: the stored face (the default face when none or an empty one is stored)
// and size (the default when none or one out of range is stored).
TStyleFont gReadStyleFont(const char* style);
// The stored face of the style exactly as stored (empty when none).
CStringU gReadStoredStyleFace(const char* style);
// Stores the style's face and size; false when the settings cannot be written.
bool gWriteStyleFont(const char* style, const TStyleFont& font);

// The installed family fontconfig draws for the face name ("Courier New" gives "Liberation
// Mono" where that is installed); the name itself when fontconfig finds nothing.
CStringU gResolveFontFace(const CStringU& face);

// Reads and writes "VerificationWndFontChanged": the results face was chosen by the user.
bool gIsVerificationFontChosen();
void gSetVerificationFontChosen(bool isChosen);
// The face of the results list: the stored face when the user chose one (empty when none
// is stored), else the language's default face.
CStringU gGetVerificationFontName();
// The font of the results list: that face, at the stored size of the "Verify Report" style.
TStyleFont gGetVerificationFont();
