// Cutting a text to a byte limit for the setup files and the batch files without splitting
// a UTF-8 character and without ever going past the limit.
#pragma once

#include "strings/CStringU.h"

// The longest prefix of the text (after its marker) of at most n bytes that ends at a
// character boundary; a copy of the whole text when it is no longer than n. Unlike
// gCStringULeft, which completes a character that straddles byte n, the result never holds
// more than n bytes, so it always fits the buffer or line the limit stands for.
CStringU gCStringULeftWithin(const CStringU& text, std::uint64_t n);
