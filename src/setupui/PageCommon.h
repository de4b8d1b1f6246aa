// What the rules of the setup pages share: the outcome a rule hands back to its page,
// and the text comparisons the pages use to decide whether a value changed.
//
// The pages are thin window classes: a handler reads its controls into the page's values,
// calls one rule of its page (the *PageRules.h files beside this one), and then applies the
// outcome: it marks the document modified, shows the message, puts the text into the
// control and moves the focus there. The rules include no toolkit header, so every decision
// a page makes is tested without a display.
#pragma once

#include "strings/CStringU.h"

// The icon of a page's message box.
enum TPageMessageIcon : int
{
    kPageIconNone = 0,        // a plain box with an OK button
    kPageIconExclamation = 1, // the exclamation icon and an OK button
};

// What a page does after one of its rules ran.
struct TPageOutcome
{
    bool isAccepted = true;                // false: the value or the leave is refused
    bool isModified = false;               // the document is to be marked modified
    CStringU message;                      // shown in a box when not empty (already translated)
    TPageMessageIcon icon = kPageIconNone; // the box's icon
    int focusControl = 0;                  // the control that gets the focus; 0 for none
    bool setsControlText = false;          // controlText replaces the text of focusControl
    CStringU controlText;                  // the text a control shows afterwards
};

// A refused leave or value: the message with its icon, the control to focus and the text to
// show in it again.
TPageOutcome gRefusedOutcome(const CStringU& message, TPageMessageIcon icon, int control,
                             const CStringU& text);

// A leave refused without a message: the page lacks its document or section.
inline TPageOutcome gSilentRefusal()
{
    TPageOutcome outcome;
    outcome.isAccepted = false;
    return outcome;
}

// True when the two texts hold the same characters (the UTF-8 marker aside), compared
// exactly.
bool gSameText(const CStringU& a, const CStringU& b);

// True when a typed model list differs from the stored one other than in letter case: the
// test by which the pages decide that an edited list marks the document modified.
bool gModelListChanged(const CStringW& stored, const CStringU& typed);

// An int flag of a page or section flipped between 0 and 1.
inline void gToggleFlag(int& flag)
{
    flag = flag ? 0 : 1;
}
