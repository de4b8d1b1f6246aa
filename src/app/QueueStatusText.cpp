// The queue status window's texts and column widths; linear in the queue's length.
#include "app/QueueStatusText.h"

#include "strings/Format.h"
#include "strings/Translate.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace
{

// One line of the result table, whose index is the run status; reordering the table would pair
// statuses with wrong texts.
struct TResultLine
{
    const char16_t* text; // the line without its line end, translatable
    // A set value rather than the text's length: "Pending..." has 10 characters and asks for 9.
    int width;            // the column width its English form asks for
};

// By run status 0 to 11.
constexpr std::array<TResultLine, 12> kResultLines = {{
    {u"__$$Translatable$$_Fatal Error.", 12},
    {u"__$$Translatable$$_Pending...", 9},
    {u"__$$Translatable$$_Running...", 11},
    {u"__$$Translatable$$_Circuits are equal.", 21},
    {u"__$$Translatable$$_Circuits may be equal.", 25},
    {u"__$$Translatable$$_Circuits are only topologically equal.", 40},
    {u"__$$Translatable$$_Circuits are not equal.", 25},
    {u"__$$Translatable$$_Could not read VDB file.", 24},
    {u"__$$Translatable$$_Process canceled by user.", 25},
    {u"__$$Translatable$$_Flatten error.", 14},
    {u"__$$Translatable$$_Parse error.", 12},
    {u"__$$Translatable$$_Expression parse error.", 23},
}};

constexpr char16_t kTextPending[] = u"__$$Translatable$$_Pending";
constexpr char16_t kTextErrorState[] = u"__$$Translatable$$_Error State";

constexpr char kProgramName[] = "ZMC";
// The suffix brings its own leading space, as the titles join it directly to the program name; a
// translation has to keep it.
constexpr char16_t kTextRunningSuffix[] = u"__$$Translatable$$_ - Process Running";
constexpr char16_t kTextCompletedSuffix[] = u"__$$Translatable$$_ - Process Completed";

// The column width the result line asks for in the interface language of the moment.
int gResultWidth(const TResultLine& line)
{
    // NOTE: a translation longer than the English text widens the column by the difference.
    const auto english = static_cast<int>(std::u16string_view(line.text).size() -
                                          std::u16string_view(kTranslatableMarker).size());
    // The marker is not part of the English length. For "Pending..." a translation of 14
    // characters gives 9 + (14 - 10) = 13; a shorter one leaves 9.
    return line.width + std::max(0, static_cast<int>(gTranslate(line.text).size()) - english);
}

} // namespace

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
    m_resultTexts.clear();
    m_nameColumns = kQueueColumnMinWidth;
    m_resultColumns = kQueueColumnMinWidth;
    m_lines = 0;
    // Numbering starts at 1, in step with the entry numbers in the queue run's messages.
    int number = 1;
    for (const TQueueItem* entry = head.next.get(); entry; entry = entry->next.get(), ++number)
    {
        const CStringW line = gFormatWide(CStringU("%d: "), number) + entry->path;
        // The width is measured on the wide text and only collected here; the names column stays
        // at its minimum until the next Update. "3: /jobs/a.vdb" counts 14.
        m_nameWidth = std::max(m_nameWidth, static_cast<int>(line.size()));
        m_names += CStringU(line);
        m_names += "\n";
        // Until the first Update any status other than 0 reads as pending.
        m_resultTexts.push_back(entry->status != 0 ? kTextPending : kTextErrorState);
        ++m_lines;
    }
    RenderResultsAgain();
}

void TQueueStatusText::Update(const TQueueItem& head)
{
    m_resultTexts.clear();
    int resultWidth = 0;
    for (const TQueueItem* entry = head.next.get(); entry; entry = entry->next.get())
    {
        // Keeps the status inside the table before it is used as an index.
        if (entry->status < 0 || entry->status >= static_cast<int>(kResultLines.size()))
            continue;
        const TResultLine& line = kResultLines[static_cast<std::size_t>(entry->status)];
        // The pointer leads to a string literal, which lasts as long as the program, so the text
        // can be translated again at any time.
        m_resultTexts.push_back(line.text);
        resultWidth = std::max(resultWidth, gResultWidth(line));
    }
    RenderResultsAgain();
    m_nameColumns = std::max(m_nameColumns, m_nameWidth);
    // Taking the larger value keeps the column from shrinking when a long result gives way to a
    // shorter one.
    m_resultColumns = std::max(m_resultColumns, resultWidth);
    // The collected width has been applied, so further updates leave the names column alone until
    // SetQueue collects a new one.
    m_nameWidth = 0;
}

void TQueueStatusText::RenderResultsAgain()
{
    // Rebuilt from the untranslated texts, so a language change needs no statuses. The widths are
    // not touched here; a longer translation widens the column at the next Update.
    m_results = CStringU();
    for (const char16_t* text : m_resultTexts)
        m_results += gTranslateU(text) + CStringU("\n");
}
