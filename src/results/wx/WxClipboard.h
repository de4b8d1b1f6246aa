// The system clipboard through the toolkit, as the result list's copy and paste reach it
// (util/Clipboard.h). Only the Unicode text format is kept: the toolkit offers the text to
// other programs in every text form they ask for, so the 8-bit form needs no copy of its own.
#pragma once

#include "util/Clipboard.h"

class TWxClipboard : public IClipboard
{
public:
    bool Open() override;
    void Empty() override;
    bool SetUnicodeText(const CStringW& text) override;
    bool SetAnsiText(const CStringA& text) override;
    bool GetUnicodeText(CStringW& text) override;
    void Close() override;
};
