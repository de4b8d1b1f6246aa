// Staging the modified documents for crash recovery, and the offer at start-up. Costs: a
// change stages every setup again (each a small file written and read) and the editor
// texts that changed (a copy of the text); an unchanged document is not touched.
#include "app/wx/CrashRecoveryGlue.h"

#include "app/wx/DocManager.h"
#include "app/wx/SetupDocument.h"
#include "app/wx/SetupView.h"
#include "app/wx/TextDocument.h"
#include "setup/VdbDatabase.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/Prompts.h"
#include "ui/wx/WxText.h"
#include "util/FileSystem.h"
#include "util/Path.h"

#include <wx/app.h>
#include <wx/notebook.h>
#include <wx/stc/stc.h>

#include <optional>

namespace
{

using TClock = std::chrono::steady_clock;

// A staging that took longer than this holds the next one back for a few times as long.
constexpr auto kLongStaging = std::chrono::milliseconds(20);
constexpr int kHoldBackFactor = 4;

constexpr char16_t kTextRecoveryOffer[] =
    u"__$$Translatable$$_ZMC did not end normally. Its modified documents were saved in the folder\n%s\n\n"
    u"Do you want to open them now? Otherwise they are deleted.";

// The name a document's title gives its file in a recovery folder.
std::string gRecoveryName(const wxDocument& document, TDocKind kind)
{
    CStringU title = gFromWx(document.GetTitle());
    // A document opened from a file may not have its title yet; it is then named by its file.
    if (title.IsEmpty())
        title = gGetFileName(gFromWx(document.GetFilename()));
    return gRecoveryDocumentName(title, kind).GetRaw();
}

// The record of a setup document as saving it now would write it: the pages' values, the
// visible page's unstored edits included. Sets wouldModify when leaving the page would mark
// the document modified.
void gCollectSetup(CZMCDoc& document, TSetup& copy, bool& wouldModify)
{
    gCopySetup(document.Setup(), copy);
    CZMCView* view = document.SetupView();
    if (!view || !view->Sheet())
        return;
    TSetupPageValues values = view->PageValues();
    if (TSetupPage* page = view->Page(view->ActiveTab()))
        wouldModify = page->CollectShownValues(copy, values);
    gStorePagesIntoSetup(values, copy);
}

// An untitled document comes back under the title it had: the name it was recovered under,
// without the extension a setup's name was given.
void gGiveRecoveredTitle(wxDocument& document, const TRecoveredDocument& recovered)
{
    CStringU title = gGetFileName(recovered.file);
    if (recovered.kind == kDocSetup && gGetFileExtension(title).CompareNoCase(CStringU("vdb")) == 0)
        title = gGetFileTitle(title);
    if (title.IsEmpty())
        return;
    document.SetTitle(gToWx(title));
    // The views show it on their tabs and in the window lists.
    for (wxView* view : document.GetViewsVector())
        view->OnChangeFilename();
}

// Opens a recovered setup: a new setup document that takes the recovered values and the
// setup's own file. That file opened already (from the command line) gives way to the
// recovered setup, which is newer; when it was changed since, both stay and the recovered
// one is untitled, so that no two documents save into one file.
bool gOpenRecoveredSetup(TZmcDocManager& manager, const TRecoveredDocument& recovered)
{
    CStringU original = recovered.originalPath;
    if (wxDocument* open = original.IsEmpty() ? nullptr : manager.FindOpenDocument(kDocSetup, original))
    {
        if (open->IsModified())
            original = CStringU();
        else
            manager.CloseDocument(open, true);
    }
    auto* document = dynamic_cast<CZMCDoc*>(manager.NewDocument(kDocSetup));
    if (!document)
        return false;
    if (document->OpenRecovered(recovered.file, original))
    {
        if (original.IsEmpty())
            gGiveRecoveredTitle(*document, recovered);
        return true;
    }
    document->Modify(false);
    document->DeleteAllViews();
    return false;
}

// Opens a recovered editor text: its own file (or a new document when it has none or it is
// gone), whose text the recovered one replaces as one change that Undo takes back.
bool gOpenRecoveredText(TZmcDocManager& manager, const TRecoveredDocument& recovered)
{
    std::string text;
    if (gReadWholeFile(recovered.file.GetRaw(), text, kEditorFileLimit) != TReadResult::kRead)
        return false;
    const CStringU& original = recovered.originalPath;
    const bool isOnDisk = !original.IsEmpty() && gFileExists(original);
    wxDocument* document =
        isOnDisk ? manager.OpenWithTemplate(recovered.kind, original) : manager.NewDocument(recovered.kind);
    auto* textDocument = dynamic_cast<TTextDocument*>(document);
    wxStyledTextCtrl* control = textDocument ? textDocument->TextCtrl() : nullptr;
    if (!control)
        return false;
    if (original.IsEmpty())
        gGiveRecoveredTitle(*document, recovered);
    else if (!isOnDisk)
    {
        document->SetTitle(gToWx(gGetFileName(original)));
        document->SetFilename(gToWx(original), true);
        document->SetDocumentSaved(true);
    }
    control->BeginUndoAction();
    control->SetTargetRange(0, control->GetLength());
    control->ReplaceTargetRaw(text.data(), static_cast<int>(text.size()));
    control->EndUndoAction();
    document->Modify(true);
    return true;
}

} // namespace

TRecoveryStager::TRecoveryStager(wxDocManager* manager) : m_manager(manager)
{
    if (!gInstallCrashRecovery())
        return;
    m_isInstalled = true;
    wxEvtHandler::AddFilter(this);
    wxTheApp->Bind(wxEVT_IDLE, &TRecoveryStager::OnIdle, this);
    m_delay.Bind(wxEVT_TIMER,
                 [this](wxTimerEvent&)
                 {
                     if (IsStagingPending())
                         StageNow();
                 });
}

TRecoveryStager::~TRecoveryStager()
{
    m_delay.Stop();
    if (!m_isInstalled)
        return;
    wxTheApp->Unbind(wxEVT_IDLE, &TRecoveryStager::OnIdle, this);
    wxEvtHandler::RemoveFilter(this);
    gRemoveCrashRecovery();
}

int TRecoveryStager::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_STC_CHANGE)
        m_changedTexts.insert(event.GetEventObject());
    else if (type == wxEVT_TEXT || type == wxEVT_CHECKBOX || type == wxEVT_CHOICE || type == wxEVT_COMBOBOX ||
             type == wxEVT_RADIOBUTTON || type == wxEVT_BUTTON || type == wxEVT_MENU ||
             type == wxEVT_KILL_FOCUS || type == wxEVT_NOTEBOOK_PAGE_CHANGED)
        m_areSetupsChanged = true;
    return Event_Skip;
}

bool TRecoveryStager::HasModifiedSetChanged() const
{
    std::size_t stagedFound = 0;
    for (const wxObject* object : m_manager->GetDocuments())
    {
        const auto* document = static_cast<const wxDocument*>(object);
        const auto staged = m_staged.find(document);
        if (staged == m_staged.end())
        {
            if (document->IsModified())
                return true;
            continue;
        }
        ++stagedFound;
        if (staged->second.wasModified != document->IsModified())
            return true;
    }
    return stagedFound != m_staged.size();
}

bool TRecoveryStager::IsStagingPending() const
{
    return m_isInstalled && !m_isStopped && m_manager &&
           (m_areSetupsChanged || !m_changedTexts.empty() || HasModifiedSetChanged());
}

void TRecoveryStager::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (!IsStagingPending())
        return;
    const TClock::time_point now = TClock::now();
    if (now < m_notBefore)
    {
        if (!m_delay.IsRunning())
            m_delay.StartOnce(
                static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(m_notBefore - now).count()) +
                1);
        return;
    }
    StageNow();
}

void TRecoveryStager::StageNow()
{
    // NOTE: the setup database keeps the state of one transfer at a time; a question it
    // asks while it reads or writes a setup runs an event loop, in which no other transfer
    // may start.
    if (!m_isInstalled || m_isStopped || !m_manager || gVdbSections.files)
        return;
    const TClock::time_point start = TClock::now();
    std::map<const wxDocument*, TStaged> staged;
    std::vector<TRecoveryDocument> documents;
    for (wxDocument* document : m_manager->GetDocumentsVector())
    {
        const auto previous = m_staged.find(document);
        const bool isUnchanged =
            previous != m_staged.end() && previous->second.wasModified == document->IsModified();
        std::optional<TStaged> entry;
        if (auto* setup = dynamic_cast<CZMCDoc*>(document))
        {
            if (isUnchanged && !m_areSetupsChanged)
                entry = previous->second;
            else
            {
                TSetup copy;
                bool wouldModify = false;
                gCollectSetup(*setup, copy, wouldModify);
                if (!setup->IsModified() && !wouldModify)
                    continue;
                std::string bytes = gStageSetupForRecovery(copy);
                if (bytes.empty())
                {
                    // The temporary folder cannot take the setups (full, gone): staging stops
                    // for this session rather than fail again at every change; what was
                    // staged last is kept.
                    m_isStopped = true;
                    return;
                }
                entry = TStaged{setup->IsModified(),
                                {gRecoveryName(*setup, kDocSetup), kDocSetup, setup->PathName().GetRaw(),
                                 std::make_shared<const std::string>(std::move(bytes))}};
            }
        }
        else if (auto* text = dynamic_cast<TTextDocument*>(document); text && text->IsModified())
        {
            bool isTextChanged = false;
            for (wxView* view : text->GetViewsVector())
                if (auto* textView = dynamic_cast<TTextView*>(view))
                    isTextChanged = isTextChanged || m_changedTexts.count(textView->TextCtrl()) != 0;
            if (isUnchanged && !isTextChanged)
                entry = previous->second;
            else if (wxStyledTextCtrl* control = text->TextCtrl())
            {
                const wxCharBuffer raw = control->GetTextRaw();
                entry = TStaged{true,
                                {gRecoveryName(*text, text->Kind()), text->Kind(), text->PathName().GetRaw(),
                                 std::make_shared<const std::string>(raw.data(), raw.length())}};
            }
        }
        if (!entry)
            continue;
        documents.push_back(entry->document);
        staged.emplace(document, std::move(*entry));
    }
    gSetRecoveryDocuments(std::move(documents));
    m_staged = std::move(staged);
    m_areSetupsChanged = false;
    m_changedTexts.clear();
    const TClock::duration took = TClock::now() - start;
    m_notBefore = took > kLongStaging ? TClock::now() + kHoldBackFactor * took : TClock::time_point();
}

void gOfferRecoveredDocuments(wxDocManager* manager)
{
    auto* zmcManager = dynamic_cast<TZmcDocManager*>(manager);
    if (!zmcManager)
        return;
    const std::optional<TRecoveredDocuments> found = gTakeRecoveredDocuments();
    if (!found)
        return;
    const CStringU text = gFormat(gTranslateU(kTextRecoveryOffer), found->folder);
    if (gMessageBox(text, kBoxYesNo | kBoxIconQuestion) == kAnswerYes)
    {
        bool isEveryOneOpen = true;
        for (const TRecoveredDocument& recovered : found->documents)
        {
            const bool isOpen = recovered.kind == kDocSetup ? gOpenRecoveredSetup(*zmcManager, recovered)
                                                            : gOpenRecoveredText(*zmcManager, recovered);
            isEveryOneOpen = isEveryOneOpen && isOpen;
        }
        // What could not be opened stays in the folder.
        if (!isEveryOneOpen)
            return;
    }
    gRemoveRecoveryFolder(found->folder);
}
