// Lists of {text, number} entries: the pin kinds of a node (how many pins of each device
// terminal it reaches) and the terminal fanouts of an element, as the listings print them.
// The sort orders them by text without regard to ASCII case, then by number.
#pragma once

#include "model/ModelFwd.h"

#include <cstdint>

// One entry. Texts are gMemAlloc copies owned by the entry.
struct NameNumberRec
{
    NameNumberRec* next; // next entry of the list
    char* text;          // the entry's text, owned
    std::int32_t number; // its number (a count, or a fanout)
};

// The pin-kind list of a node's connection report uses the same entries.
using PinKindRec = NameNumberRec;

// A new entry {copy of text, number} pushed in front of list; returns the new head.
NameNumberRec* gPushNameNumber(NameNumberRec* list, const char* text, std::int32_t number);
// Sorts the list's payloads in place (the entries stay where they are, their {text, number}
// pairs move): ascending by text compared with ASCII case ignored, then ascending by number;
// equal entries keep their order. Returns the head (null for null).
NameNumberRec* gSortNameNumberList(NameNumberRec* list);
// Frees every entry and its text.
void gFreeNameNumberList(NameNumberRec* list);
