// The text form of a cross-probe request: what travels to the sibling layout, schematic and
// simulation tools. The writer and the reader of the same line-based form, the display names
// and wire keywords of targets, kinds and link kinds, and the bytes of a probe file (a
// byte-order mark and CR LF line ends). Pure text: no files are touched here.
#pragma once

#include "context/ListItem.h"
#include "strings/CStringU.h"

#include <string>

// Display names of a target, a kind and a link kind; empty for a value outside the tables.
CStringU gProbeTargetName(int target);
CStringU gProbeKindName(int kind);
CStringU gProbeLinkKindName(int kind);

// The request's text form: name, context, case, new-process, target, kind and payload, then
// five lines per link item in id order; every line ends with "\n".
CStringU gProbeToText(const TProbe& probe);

// Fills the request from a text form (CR, LF and runs of them separate the lines): name,
// context, case flag, target, kind, payload and link items; the new-process flag only ever
// goes from allowed to not allowed. Never fails: unknown keywords read as 0 and missing lines
// as empty.
void gParseProbe(const CStringU& text, TProbe& probe);

// The bytes of a probe file: the UTF-8 byte-order mark and the text form with CR LF line ends.
std::string gProbeFileBytes(const TProbe& probe);

// Reads a probe file's bytes into the request (the receiving side): UTF-8 when they begin
// with the byte-order mark, else code page 1252 text. False, the request untouched, when they hold
// no text.
bool gParseProbeFileBytes(const std::string& bytes, TProbe& probe);
