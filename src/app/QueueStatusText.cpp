// The queue status window's texts and column widths; linear in the queue's length.
#include "app/QueueStatusText.h"

#include "strings/Format.h"
#include "strings/Translate.h"

#include <algorithm>
#include <array>

namespace
{

struct TResultLine
{
    const char* text; // the line, not translated
    int width;        // the column width it asks for
};

// By run status 0 to 11.
constexpr std::array<TResultLine, 12> kResultLines = {{
    {"Fatal Error.\n", 12},
    {"Pending...\n", 9},
    {"Running...\n", 11},
    {"Circuits are equal.\n", 21},
    {"Circuits may be equal.\n", 25},
    {"Circuits are only topologically equal.\n", 40},
    {"Circuits are not equal.\n", 25},
    {"Could not read VDB file.\n", 24},
    {"Process canceled by user.\n", 25},
    {"Flatten error.\n", 14},
    {"Parse error.\n", 12},
    {"Expression parse error.\n", 23},
}};

constexpr char kProgramName[] = "ZMC";
constexpr char16_t kTextRunningSuffix[] = u"__$$Translatable$$_ - Process Running";
constexpr char16_t kTextCompletedSuffix[] = u"__$$Translatable$$_ - Process Completed";

} // namespace

bool gQueueResultText(int status, CStringU& text, int& width)
{
    if (status < 0 || status >= static_cast<int>(kResultLines.size()))
        return false;
    text = CStringU(kResultLines[status].text);
    width = kResultLines[status].width;
    return true;
}

CStringW gQueueRunningTitle()
{
    return CStringU(kProgramName).ToWide() + gTranslate(kTextRunningSuffix);
}

CStringW gQueueCompletedTitle()
{
    return CStringU(kProgramName).ToWide() + gTranslate(kTextCompletedSuffix);
}

void TQueueStatusText::SetQueue(const TQueueItem& head)
{
    m_names = CStringU();
    m_results = CStringU();
    m_nameColumns = kQueueColumnMinWidth;
    m_resultColumns = kQueueColumnMinWidth;
    m_lines = 0;
    int number = 1;
    for (const TQueueItem* entry = head.next.get(); entry; entry = entry->next.get(), ++number)
    {
        const CStringW line = gFormatWide(CStringU("%d: "), number) + entry->path;
        m_nameWidth = std::max(m_nameWidth, static_cast<int>(line.size()));
        m_names += CStringU(line);
        m_names += "\n";
        m_results += entry->status != 0 ? "Pending\n" : "Error State\n";
        ++m_lines;
    }
}

void TQueueStatusText::Update(const TQueueItem& head)
{
    m_results = CStringU();
    int resultWidth = 0;
    for (const TQueueItem* entry = head.next.get(); entry; entry = entry->next.get())
    {
        CStringU text;
        int width = 0;
        if (gQueueResultText(entry->status, text, width))
        {
            m_results += text;
            resultWidth = std::max(resultWidth, width);
        }
    }
    m_nameColumns = std::max(m_nameColumns, m_nameWidth);
    m_resultColumns = std::max(m_resultColumns, resultWidth);
    m_nameWidth = 0;
}
