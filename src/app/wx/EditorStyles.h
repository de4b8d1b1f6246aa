// How an editor view's text control looks: the lexer of its kind (SPICE netlists coloured by
// the control's SPICE lexer, plain texts not at all, logs by the log keyword rule), the text
// style of its kind (font and colours, from the editor settings) and the editor options
// (tabs, line numbers, white space, wrapping).
//
// Log texts are styled by this program as the control asks for them: only the lines that
// are about to be shown, so a long log costs nothing until it is scrolled through.
#pragma once

#include "ui/DocumentKinds.h"

class wxStyledTextCtrl;
class wxStyledTextEvent;

// The styles of the log kind's text: keywords of the log keyword rule.
enum TLogStyle : int
{
    kLogStyleText = 0,    // ordinary text
    kLogStyleWarning = 1, // "Warning", "Warnings"
    kLogStyleError = 2,   // "Error", "Errors"
};

// The marker number of bookmarks.
constexpr int kBookmarkMarker = 0;

// The editor document type of a document kind (log 0, plain text 1, SPICE 5).
int gEditorDocType(TDocKind kind);

// Sets the control's lexer, font, colours and options for the kind, from the stored editor
// settings, and styles its text anew.
void gApplyEditorStyle(wxStyledTextCtrl* text, TDocKind kind);

// Styles the log text of the control from where its styling ended to the event's position
// (the control's request for styles of the log kind).
void gStyleLogText(wxStyledTextCtrl* text, int endPosition);

// Applies the stored editor settings to every open editor view (the settings dialog calls
// it after it stored changed settings).
void gApplyEditorSettingsToAllViews();
