// Staging the modified setups for crash recovery and the offer at start-up.
#include "app/wx/CrashRecoveryGlue.h"

#include "app/CrashRecovery.h"
#include "app/wx/DocManager.h"
#include "app/wx/SetupDocument.h"
#include "context/RunState.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "ui/Prompts.h"
#include "ui/wx/WxText.h"
#include "util/Path.h"

#include <wx/app.h>
#include <wx/evtloop.h>

namespace
{

// How often the modified setups are staged again: the work an edit may lose at a crash.
constexpr int kStageIntervalMs = 3000;

constexpr char16_t kTextRecoveryOffer[] =
    u"__$$Translatable$$_ZMC did not end normally. Its modified setups were saved in the folder\n%s\n\n"
    u"Do you want to open them now?";

} // namespace

TRecoveryStager::TRecoveryStager(wxDocManager* manager) : m_manager(manager)
{
    if (!gInstallCrashRecovery())
        return;
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { StageNow(); });
    m_timer.Start(kStageIntervalMs);
}

TRecoveryStager::~TRecoveryStager()
{
    m_timer.Stop();
    gRemoveCrashRecovery();
}

void TRecoveryStager::StageNow()
{
    // NOTE: only from the main loop, outside any yield: a modal box or a pump inside a setup
    // load or save (a version question) must not start another transfer of the setup
    // database beneath it.
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (gRunInProgress || !m_manager || !loop || loop != wxTheApp->GetMainLoop() || loop->IsYielding())
        return;
    std::vector<TRecoveryDocument> documents;
    for (wxDocument* document : m_manager->GetDocumentsVector())
    {
        auto* setup = dynamic_cast<CZMCDoc*>(document);
        if (!setup || !setup->IsModified())
            continue;
        std::string bytes = gStageSetupForRecovery(setup->Setup());
        if (bytes.empty())
        {
            // The temporary folder cannot take the setups (full, gone): staging stops for this
            // session rather than fail again every few seconds; what was staged last is kept.
            m_timer.Stop();
            return;
        }
        // A document opened from a file may not have its title yet; it is then named by its file.
        CStringU title = gFromWx(setup->GetTitle());
        if (title.IsEmpty())
            title = gGetFileName(setup->PathName());
        documents.push_back({gRecoveryDocumentName(title).GetRaw(), std::move(bytes)});
    }
    gSetRecoveryDocuments(std::move(documents));
}

void gOfferRecoveredSetups(wxDocManager* manager)
{
    auto* zmcManager = dynamic_cast<TZmcDocManager*>(manager);
    if (!zmcManager)
        return;
    const std::optional<TRecoveredSetups> found = gTakeRecoveredSetups();
    if (!found)
        return;
    const CStringU text = gFormat(gTranslateU(kTextRecoveryOffer), found->folder);
    if (gMessageBox(text, kBoxYesNo | kBoxIconQuestion) != kAnswerYes)
        return;
    for (const CStringU& file : found->files)
        zmcManager->OpenWithTemplate(kDocSetup, file);
}
