// The verification window's fields, bars, run start and run end. Fields are found through a
// fixed table of control ids; every operation is constant time except StartRun, which
// empties the list.
#include "results/VerificationModel.h"

#include "context/Output.h"
#include "context/OutputServices.h"
#include "netlist/NetlistLoader.h"
#include "strings/Translate.h"
#include "util/Path.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace
{

// The window's fields in their exchange order, with what a write asks of the window.
struct TFieldSlot
{
    int controlId;
    TFieldEffect effect;
};

constexpr TFieldSlot kFieldSlots[] = {
    {kFieldLayoutRow, kFieldStored},
    {kFieldSchematicRow, kFieldStored},
    {kFieldPrematchRow, kFieldStored},
    {kFieldElementDefsRow, kFieldStored},
    {kFieldOutputRow, kFieldStored},
    {kFieldMatchingResultsRow, kFieldStored},
    {kFieldLayoutStatus, kFieldRepaint},
    {kFieldSchematicStatus, kFieldRepaint},
    {kFieldElementDefsStatus, kFieldRefresh},
    {kFieldPrematchStatus, kFieldRefresh},
    {kFieldOutputStatus, kFieldRefresh},
    {kFieldMatchingResultsStatus, kFieldRefresh},
    {kFieldResult, kFieldRefresh},
    {kFieldNote, kFieldRefresh},
};

constexpr std::size_t kFirstStatusSlot = 6;
constexpr std::size_t kStatusSlotCount = 6;

constexpr char16_t kNoFileText[] = u"-";
constexpr char16_t kReadyText[] = u"__$$Translatable$$_Ready";
// NOTE: in the interface language, as the engine's own "Process Running" during the run is.
constexpr char16_t kRunningText[] = u"__$$Translatable$$_Process Running";
const char16_t* const kTextStopped = u"__$$Translatable$$_Stopped";
const char16_t* const kTextNotStarted = u"__$$Translatable$$_The run did not start.";

// The slot of the control id; kFieldCount for none.
std::size_t gFieldSlot(int controlId)
{
    const auto found =
        std::find_if(std::begin(kFieldSlots), std::end(kFieldSlots),
                     [controlId](const TFieldSlot& slot) { return slot.controlId == controlId; });
    return static_cast<std::size_t>(found - std::begin(kFieldSlots));
}

// The row text of an optional file: its path when it is used, "-" otherwise.
TUiText gOptionalRow(int isEnabled, const CStringU& path)
{
    return TUiText::Verbatim(isEnabled ? path : CStringU(kNoFileText));
}

// The lines of a text that are not empty (a CR or LF ends a line).
std::vector<CStringU> gTextLines(const CStringU& text)
{
    std::vector<CStringU> lines;
    const std::string_view bytes(text.GetUtf8(), static_cast<std::size_t>(text.GetByteLength()));
    std::size_t start = 0;
    while (start < bytes.size())
    {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = bytes.size();
        if (end > start)
            lines.push_back(text.MidBytes(start, end - start));
        start = end + 1;
    }
    return lines;
}

TListItemPtr gRedItem()
{
    auto item = std::make_unique<CVerifListItemData>();
    item->colour = kListColourRed;
    return item;
}

// Line index of the reason as the list shows it, the reason having had count lines when
// it was first shown: the first line after the error's prefix; the last one with the lines
// that the reason has beyond count in the language of the moment joined to it.
CStringU gReasonLine(const TUiText& reason, std::size_t index, std::size_t count)
{
    const std::vector<CStringU> lines = gTextLines(reason.Render());
    CStringU line = index < lines.size() ? lines[index] : CStringU();
    if (index + 1 == count)
    {
        for (std::size_t i = count; i < lines.size(); ++i)
            line += CStringU(" ") + lines[i];
    }
    return index == 0 ? gErrorKindPrefix(kErrorPlain) + line : line;
}

// Result of a refused run: the error's prefix and the reason on one line.
CStringU gReasonSummary(const TUiText& reason)
{
    CStringU summary = gErrorKindPrefix(kErrorPlain);
    const std::vector<CStringU> lines = gTextLines(reason.Render());
    for (std::size_t i = 0; i < lines.size(); ++i)
        summary += (i > 0 ? CStringU(" ") : CStringU()) + lines[i];
    return summary;
}

} // namespace

TVerificationModel::TVerificationModel()
{
    for (std::size_t i = 0; i < kFirstStatusSlot; ++i)
        SetSlot(i, TUiText::Verbatim(CStringU(kNoFileText)));
    SetSlot(gFieldSlot(kFieldResult), kReadyText);
}

void TVerificationModel::SetSlot(std::size_t slot, const TUiText& text)
{
    m_sources[slot] = text;
    const int controlId = kFieldSlots[slot].controlId;
    const bool isFirstLineOnly = controlId == kFieldResult || controlId == kFieldNote;
    const CStringW shown = text.Render().ToWide();
    m_fields[slot] = isFirstLineOnly ? gFieldFirstLine(shown) : shown;
}

TFieldEffect TVerificationModel::SetField(int controlId, const TUiText& text)
{
    const std::size_t slot = gFieldSlot(controlId);
    if (slot >= kFieldCount)
        return kFieldIgnored;
    SetSlot(slot, text);
    return kFieldSlots[slot].effect;
}

void TVerificationModel::RenderAgain()
{
    for (std::size_t slot = 0; slot < kFieldCount; ++slot)
        SetSlot(slot, m_sources[slot]);
    m_list.RenderOwnLinesAgain();
}

const CStringW& TVerificationModel::GetField(int controlId) const
{
    static const CStringW empty;
    const std::size_t slot = gFieldSlot(controlId);
    return slot < kFieldCount ? m_fields[slot] : empty;
}

void TVerificationModel::SetOverallPosition(int position)
{
    m_overallPosition = std::clamp(position, 0, kOverallProgressEnd);
}

void TVerificationModel::SetCurrentPosition(int percent)
{
    m_currentPosition = std::clamp(percent, 0, kCurrentProgressEnd);
}

void TVerificationModel::StartRun(const TSetupFiles* files)
{
    SetSlot(gFieldSlot(kFieldResult), kRunningText);
    SetSlot(gFieldSlot(kFieldNote), TUiText());
    for (std::size_t i = kFirstStatusSlot; i < kFirstStatusSlot + kStatusSlotCount; ++i)
        SetSlot(i, TUiText());
    if (files == nullptr)
        return;
    SetRunSetupFiles(*files);
    SetSlot(gFieldSlot(kFieldLayoutRow), TUiText::Verbatim(files->layoutNetlist));
    SetSlot(gFieldSlot(kFieldSchematicRow), TUiText::Verbatim(files->schematicNetlist));
    SetSlot(gFieldSlot(kFieldOutputRow), TUiText::Verbatim(files->outputFile));
    SetSlot(gFieldSlot(kFieldPrematchRow), gOptionalRow(files->prematchEnable, files->prematchFile));
    SetSlot(gFieldSlot(kFieldElementDefsRow), gOptionalRow(files->elementDescEnable, files->elementDescFile));
    SetSlot(gFieldSlot(kFieldMatchingResultsRow),
            gOptionalRow(files->nodeElementListEnable, files->nodeElementList));
    m_list.Clear();
    m_runError.clear();
    m_overallPosition = 0;
    m_currentPosition = 0;
}

std::size_t TVerificationModel::AddRunLine(const CStringW& text, TListItemPtr item)
{
    if (m_runError.empty() && item && item->colour == kListColourRed)
        m_runError = text;
    return m_list.AddItem(text, std::move(item));
}

void TVerificationModel::RefuseRun(const TUiText& reason)
{
    const std::size_t count = gTextLines(reason.Render()).size();
    if (count == 0)
    {
        SetSlot(gFieldSlot(kFieldResult), kTextNotStarted);
        m_list.AddOwnLine(kTextNotStarted, nullptr);
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        const TUiText line([reason, i, count] { return gReasonLine(reason, i, count); });
        if (m_runError.empty())
            m_runError = line.Render().ToWide();
        m_list.AddOwnLine(line, gRedItem());
    }
    SetSlot(gFieldSlot(kFieldResult), TUiText([reason] { return gReasonSummary(reason); }));
}

void TVerificationModel::EndRun(const TRunOutcome& outcome)
{
    const TRunEnd end = outcome.End();
    if (end == kRunEndVerdict)
        return;
    // NOTE: the error is a line of the run, shown as the run wrote it.
    if (end == kRunEndFailed && !m_runError.empty())
        SetSlot(gFieldSlot(kFieldResult), TUiText::Verbatim(CStringU(m_runError)));
    // NOTE: the run's own record says which files it was reading when it stopped; their
    // rows say that it stopped there.
    for (const int controlId : outcome.readingStatusFields)
        if (const std::size_t slot = gFieldSlot(controlId); slot < m_fields.size())
            SetSlot(slot, kTextStopped);
}

void TVerificationModel::SetRunSetupFiles(const TSetupFiles& files)
{
    // NOTE: a copy, not a pointer: the setup may be closed or freed while its lines are shown.
    m_runFiles = std::make_unique<TSetupFiles>(files);
}

CStringU TVerificationModel::GetProposedSaveName() const
{
    if (!m_runFiles || m_runFiles->outputFile.IsEmpty())
        return CStringU();
    return gMakeAbsolutePath(CStringU(m_runFiles->setupFolder), m_runFiles->outputFile);
}

CStringU TVerificationModel::GetLayoutNetlistPath() const
{
    if (!m_runFiles || m_runFiles->layoutNetlist.IsEmpty())
        return CStringU();
    // NOTE: the tools are sent the file the run read, resolved as the loader resolves it.
    return gNetlistFullPath(CStringU(m_runFiles->setupFolder), m_runFiles->layoutNetlist.GetRaw());
}
