// Small text and path functions of the window application: the extension tests that pick a
// netlist format, the check of a plain unsigned decimal number, the shortening of a path to
// a field's width behind a leading "...", and the blank-text test. The byte-limited prefix
// of a CStringU (gCStringULeft) lives with the text type itself. None of them has state.
#pragma once

#include "strings/CStringU.h"

// True when the path's extension is not empty and begins with 'v' or 'V' (x.v, x.vg, x.VHD).
bool gHasVerilogExtension(const CStringU& path);
// True when the path's extension is "cdl" in any case.
bool gHasCdlExtension(const CStringU& path);

// True when the text is not empty and holds only the digits 0-9 and at most one '.'; no
// sign, exponent or blank. A lone "." passes.
bool gIsUnsignedDecimal(const CStringW& text);

// The path, when it has more than n characters, shortened to "..." and the end of its
// longest trailing part that begins at a separator and is shorter than n characters (the
// last n characters when even the last name is that long), cut to its last n - 2
// characters: at most n + 1 characters in all. Both '\' and '/' separate names.
CStringW gShortenPathWithEllipsis(const CStringW& path, int n);

// The width of a field in characters, its width in pixels divided by the average character
// width of the interface font (integer division; 0 for a font width of 0 or less).
int gFieldWidthInChars(int widthPixels, int averageCharWidth);

// True when the text holds nothing but white space (blank, tab, line feed, carriage
// return, vertical tab, form feed), or nothing.
bool gIsBlankText(const CStringW& text);

// The translated text of a file-open failure's cause (the causes of TFileException);
// "Could not determine the error" for any other value.
CStringU gFileExceptionText(int cause);
