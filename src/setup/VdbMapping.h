// How each field of the setup record is stored inside a setup file's setup container: the
// segment that holds it, its kind and id, the 16-bit words that pack the flags, the texts,
// the order of writing, and the conversions applied to older files.
//
// Every segment has one operation without arguments that serves both directions: while
// saving (gVdbReading clear) it takes the values from the sections in gVdbSections and
// writes them; while loading it reads the segment whose header was just read and puts the
// values into those sections. Every operation does nothing while gVdbAborted is set, and
// one whose transfer fails shows the format-error box with its segment's label (segments
// without a label show none).
//
// Loading finds the children of a container by id, so their order in the file does not
// matter, except that a conditional text (a model list, a soft-connection or parasitic list)
// is taken only when the word it depends on, read before it, switches it on. Texts are
// stored as UTF-8 without the CStringU marker, cut to at most 2047 bytes at a character
// boundary, except file names and cell names, which are stored whole; texts that are not
// valid UTF-8 (the ANSI texts of older versions) are read as Windows-1252.
#pragma once

#include "strings/CStringU.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The most bytes of one stored text.
inline constexpr std::size_t kVdbTextLimit = 2047;

// Containers: the setup container (H, id 150, sub-id 1) and the files container inside it
// (H, id 1, sub-id 1). Loading: the container's header has been read by the caller.
void gVdbTransferSetup();
void gVdbTransferFiles();

// The words and reals of the setup container and the files container.
void gVdbTransferAdvancedParams();  // files id 1: enables and netlist formats
void gVdbTransferOptions();         // id 2, with the legacy values of older files
void gVdbTransferParameters();      // id 3: parameter flags and the two tolerances
void gVdbTransferPerformance();     // id 4
void gVdbTransferVerbose();         // id 5: the display flags
void gVdbTransferMergeModes1();     // id 6: classes r, l, c, b, d
void gVdbTransferMergeModes2();     // id 7: classes j, m, q, s, z
void gVdbTransferSeriesMode();      // id 8
void gVdbTransferMergeFlags();      // id 20
void gVdbTransferParasiticFlags();  // id 21
void gVdbTransferParasiticValues(); // id 22

// The format-error box of a segment (kVdbFormatError with the label).
void gVdbShowFormatError(const CStringU& label);

// The text of a stored text segment: UTF-8 as it is when it is valid UTF-8, else the bytes
// read as Windows-1252.
CStringU gVdbDecodeText(std::string_view bytes);
// True when the bytes are well-formed UTF-8 (sequences of one to four bytes, no overlong
// forms; the three-byte forms of UTF-16 surrogates, which our own texts hold for characters
// beyond 16 bits, count as well-formed).
bool gIsWellFormedUtf8(std::string_view bytes);
