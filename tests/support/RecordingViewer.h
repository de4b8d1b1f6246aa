// A document viewer that records what it was asked to show instead of starting the
// desktop's, registered for its lifetime; it starts (or, when told, fails to start) at once.
#pragma once

#include "ui/DocumentViewer.h"

#include <string>
#include <vector>

class TRecordingViewer : public TDocumentViewer
{
public:
    TRecordingViewer() : m_previous(gSetDocumentViewer(this)) {}
    ~TRecordingViewer() override { gSetDocumentViewer(m_previous); }
    TRecordingViewer(const TRecordingViewer&) = delete;
    TRecordingViewer& operator=(const TRecordingViewer&) = delete;

    bool Open(const CStringU& path, CStringU& error, TEnded) override
    {
        opened.push_back(path.GetUtf8());
        if (startError.empty())
            return true;
        error = CStringU(startError.c_str());
        return false;
    }

    std::vector<std::string> opened; // every path asked for, UTF-8
    std::string startError;          // non-empty: the viewer cannot start, with this reason

private:
    TDocumentViewer* m_previous;
};
