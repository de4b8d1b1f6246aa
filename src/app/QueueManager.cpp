// The queue manager's rules: rows, selection, enable flags, and the commands' effect on the
// rows, the settings store and list files. Each command costs one store read and at most
// one locked store write (app/QueueStore.h).
#include "app/QueueManager.h"

#include "app/QueueListFile.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/Path.h"

namespace
{

constexpr char16_t kTextUnreadableEntry[] = u"__$$Translatable$$_(this queue entry cannot be read)";
constexpr char16_t kTextMissingEntry[] = u"__$$Translatable$$_(this queue entry is missing)";
constexpr char16_t kTextLeftOut[] =
    u"__$$Translatable$$_%d queue entries could not be read and are not in the saved list.";

} // namespace

// Falls back to a translated placeholder when the entry has no usable path; isStored then
// separates an entry that is in the store but unreadable from one that is missing.
CStringW gQueueRowText(const TQueueEntry& entry)
{
    if (entry.isReadable)
        return entry.path;
    return gTranslate(entry.isStored ? kTextUnreadableEntry : kTextMissingEntry);
}

CStringU gQueueListLeftOutText(int count)
{
    return gFormat(gTranslateU(kTextLeftOut), count);
}

void TQueueManager::Open()
{
    m_rows = gReadQueue();
    // The copy is the point of comparison for Write: gReplaceQueue gets it with the edited rows,
    // so edits made here can be told from changes stored by other instances.
    m_base = m_rows;
    m_isChanged = true;
    // With an empty list row 0 is out of range, so nothing is selected and the three flags are
    // off.
    Select(0);
}

void TQueueManager::Select(int row)
{
    const int count = static_cast<int>(m_rows.size());
    m_selection = row >= 0 && row < count ? row : -1;
    m_isRemoveEnabled = m_selection >= 0;
    m_isUpEnabled = m_selection > 0;
    // The first test is needed: with no selection in a list of 3 rows, -1 + 1 is 0, which differs
    // from 3 and would enable Down.
    m_isDownEnabled = m_selection >= 0 && m_selection + 1 != count;
}

bool TQueueManager::Write(int row)
{
    TQueueList written;
    const bool isWritten = gReplaceQueue(m_base, m_rows, written);
    // Rows and base are replaced even after a failed write, so both hold the same list again. The
    // copy has to come before the move, which gives up the contents of written.
    m_rows = written;
    m_base = std::move(written);
    // The merged list can be shorter than the one edited here: a wish for row 4 with 3 rows back
    // becomes row 2, and an empty list gives -1, no selection.
    Select(std::min(row, static_cast<int>(m_rows.size()) - 1));
    return isWritten;
}

bool TQueueManager::MoveUp()
{
    int row = m_selection;
    if (m_isUpEnabled)
    {
        // The flag guarantees a selection of at least 1, so row - 1 exists. This holds because
        // Open, Write and LoadList each end their change of the rows with Select.
        std::swap(m_rows[row - 1], m_rows[row]);
        m_isChanged = true;
        --row;
    }
    return Write(row);
}

bool TQueueManager::MoveDown()
{
    int row = m_selection;
    if (m_isDownEnabled)
    {
        // Down is enabled only below the last row, so row + 1 is valid: with 3 rows and row 1
        // selected, rows 1 and 2 swap and row 2 is selected.
        std::swap(m_rows[row], m_rows[row + 1]);
        m_isChanged = true;
        ++row;
    }
    return Write(row);
}

bool TQueueManager::Remove()
{
    // Unlike the two moves, a disabled Remove writes nothing.
    if (!m_isRemoveEnabled)
        return true;
    const int row = m_selection;
    m_rows.erase(m_rows.begin() + row);
    // Removing row 3 selects row 2. Removing the sole row asks for row 0, which Write turns into
    // no selection if the list comes back empty.
    return Write(row == 0 ? 0 : row - 1);
}

bool TQueueManager::AddFile(const CStringU& chosen, bool& added, CStringU& errorText)
{
    m_isChanged = true;
    added = false;
    if (chosen.IsEmpty())
        return true;
    // NOTE: a name with the extension in any letter case is taken as chosen: where case
    // matters, x.VDB is the file the user picked and x.vdb may not exist at all.
    const CStringU path = gGetFileExtension(chosen).CompareNoCase(CStringU("vdb")) == 0
                              ? chosen
                              : gSetFileExtension(chosen, CStringU("vdb"));
    // The contents are dropped; the file is read just to learn whether it can be read.
    std::string ignored;
    // The result reports store writes, so an unreadable file still returns true and the caller has
    // to look at added and errorText.
    if (!gReadInputFile(path, ignored, errorText))
        return true;
    m_rows.push_back(gMakeQueueEntry(path.ToWide()));
    added = true;
    return Write(static_cast<int>(m_rows.size()) - 1);
}

bool TQueueManager::Accept()
{
    return m_isChanged ? Write(m_selection) : true;
}

bool TQueueManager::SaveList(const CStringU& path, int& leftOut, CStringU& errorText)
{
    return gSaveQueueList(gQueueListFileName(path), m_rows, leftOut, errorText);
}

bool TQueueManager::LoadList(const CStringU& path, CStringU& errorText)
{
    // Parsing into a local list keeps the rows intact when the load fails.
    std::vector<CStringW> paths;
    if (!gLoadQueueList(gQueueListFileName(path), paths, errorText))
        return false;
    // m_base stays as it is, so the next Write compares the loaded rows with the list last read
    // from or written to the store.
    m_rows.clear();
    for (const CStringW& entry : paths)
        m_rows.push_back(gMakeQueueEntry(entry));
    Select(0);
    return true;
}

TQueueManagerCommand TQueueManager::OnKey(TQueueManagerKey key, bool isCtrlDown) const
{
    // This only names the command; the caller has to run it. Ctrl matters for the letter O alone.
    switch (key)
    {
    case kQueueKeyO:
        return isCtrlDown ? kQueueCommandAdd : kQueueCommandNone;
    case kQueueKeyUp:
        return m_isUpEnabled ? kQueueCommandUp : kQueueCommandNone;
    case kQueueKeyDown:
        return m_isDownEnabled ? kQueueCommandDown : kQueueCommandNone;
    case kQueueKeyDelete:
        return m_isRemoveEnabled ? kQueueCommandRemove : kQueueCommandNone;
    default:
        return kQueueCommandNone;
    }
}
