// The text editors' settings: what happens to a text file that changed on disk while it is
// open, the options every editor view follows (tab width, line numbers, white space, long
// lines) and the text style of each kind of editor (font and colours). The options are kept
// in the user's settings under "Software\Quenby EDA\ZMC\Editor"; a kind's style under the
// key of its text style (app/TextStyles.h: "SPICE", "Text" or "Log"), whose face and size
// are those the settings dialog's Text Styles page writes. The editor views take them up
// when they are created and when the views are told to re-apply them.
//
// Colours are 0xRRGGBB numbers. Font faces are kept by name as the user chose them ("Courier
// New"); the window layer resolves a name to an installed face.
#pragma once

#include "strings/CStringU.h"

#include <cstdint>

// What to do with open texts whose files changed on disk.
enum TAutoLoad : int
{
    kAutoLoadReload = 0, // reload them
    kAutoLoadAsk = 1,    // ask which to reload
    kAutoLoadNever = 2,  // leave them as they are
};

// The stored choice; kAutoLoadAsk when none is stored.
int gGetRegistryAutoLoad();
// Stores the choice; false when it could not be written.
bool gSetRegistryAutoLoad(int mode);

// The document types of the editors, which name their text styles.
enum TEditorDocType : int
{
    kEditorTypeLog = 0,   // log files
    kEditorTypePlain = 1, // plain texts
    kEditorTypeSpice = 5, // SPICE netlists
};

// Options that every editor view follows.
struct TEditorOptions
{
    int tabWidth = 8;            // columns per tab stop, 1 to 32
    bool showLineNumbers = true; // a margin with the line numbers
    bool showWhiteSpace = false; // blanks and tabs drawn as dots and arrows
    bool wrapLongLines = false;  // long lines wrapped at the window's edge
    bool operator==(const TEditorOptions&) const = default;
};

// The font and colours of one kind of editor.
struct TTextStyle
{
    CStringU faceName;                     // the font face by name
    int pointSize = 10;                    // 6 to 72
    std::uint32_t textColor = 0x000000;    // ordinary text
    std::uint32_t backColor = 0xFFFFFF;    // the background
    std::uint32_t commentColor = 0x008000; // SPICE comment lines
    std::uint32_t keywordColor = 0x0000FF; // SPICE dot commands
    std::uint32_t numberColor = 0x800000;  // SPICE numbers and values
    std::uint32_t warningColor = 0x0000FF; // log warning keywords (blue)
    std::uint32_t errorColor = 0xFF0000;   // log error keywords (red)
    bool operator==(const TTextStyle&) const = default;
};

// The stored options; the defaults for values not stored or out of range.
TEditorOptions gGetEditorOptions();
// Stores the options; false when one could not be written.
bool gSetEditorOptions(const TEditorOptions& options);

// The default style of a document type: the language's default face ("Courier New") at 10
// points, black on white.
TTextStyle gDefaultTextStyle(int docType);
// The stored style of a document type; the default for values not stored or out of range.
TTextStyle gGetTextStyle(int docType);
// Stores the style of a document type; false when a value could not be written.
bool gSetTextStyle(int docType, const TTextStyle& style);
