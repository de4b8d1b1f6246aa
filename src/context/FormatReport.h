// Format and deliver in one call: the reporting variants of the message-format template.
//
// Each variant formats its arguments with gFormat (strings/Format.h: at most twelve, each
// adapted by its type) into a complete text and then hands that text, with its own
// arguments unchanged, to one service of context/Output.h. The length guard of the
// dispatcher and the truncation warning of the bounded copy apply as they do to any
// caller. Nothing is caught: an exception of the service (a fatal error) reaches the caller
// after the text is released.
#pragma once

#include "context/Output.h"
#include "strings/Format.h"

#include <cstddef>

// gOutputMessage(mask, flush, text).
template <class... Args> void gFormatOutput(int mask, bool flush, const CStringU& format, const Args&... args)
{
    gOutputMessage(mask, flush, gFormat(format, args...));
}

// gWarning(text).
template <class... Args> void gFormatWarning(const CStringU& format, const Args&... args)
{
    gWarning(gFormat(format, args...));
}

// gMessage(kind, text) without position; does not return for the error kinds.
template <class... Args> void gFormatMessage(int kind, const CStringU& format, const Args&... args)
{
    gMessageNoFile(kind, gFormat(format, args...));
}

// gMessage(kind, text, file, line); does not return for the error kinds.
template <class... Args>
void gFormatMessageAt(int kind, int line, const CStringU& file, const CStringU& format, const Args&... args)
{
    gMessageAt(kind, line, file, gFormat(format, args...));
}

// gStrCopyToBuffer(buffer, size, text): the buffer receives at most size - 1 bytes and a
// NUL, with an overflow warning when the text did not fit.
template <class... Args>
void gFormatToBuffer(char* buffer, std::size_t size, const CStringU& format, const Args&... args)
{
    gStrCopyToBuffer(buffer, size, gFormat(format, args...));
}
