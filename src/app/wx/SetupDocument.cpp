// The setup document and the setup template's placeholder view.
#include "app/wx/SetupDocument.h"

#include "app/wx/ChildFrame.h"
#include "app/wx/WxText.h"
#include "setup/VdbDatabase.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/Path.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(CZMCDoc, TZmcDocument);
wxIMPLEMENT_DYNAMIC_CLASS(TSetupPlaceholderView, wxView);

namespace
{

const char16_t* const kTextSetupFilter = u"__$$Translatable$$_Verification Database Files";
const char16_t* const kTextPlaceholder =
    u"__$$Translatable$$_Setup file: %s\n\nLayout netlist: %s\nSchematic netlist: %s";
const char16_t* const kTextNotSaved = u"__$$Translatable$$_(not saved)";
const char16_t* const kTextNone = u"__$$Translatable$$_(none)";

CStringU gOrNone(const CStringU& text)
{
    return text.IsEmpty() ? gTranslateU(kTextNone) : text;
}

} // namespace

CZMCDoc::CZMCDoc() : m_setup(std::make_unique<TSetup>()) {}

CZMCDoc::~CZMCDoc() = default;

bool CZMCDoc::OnNewDocument()
{
    m_setup = std::make_unique<TSetup>();
    return TZmcDocument::OnNewDocument();
}

bool CZMCDoc::DoOpenDocument(const wxString& file)
{
    auto setup = std::make_unique<TSetup>();
    const CStringU path = gFromWx(file);
    setup->path = path;
    setup->files->setupFolder = gGetFileDirectory(path).ToWide();
    if (!gVdbTransfer(path, setup.get(), false, kVdbProgramVersion))
        return false;
    m_setup = std::move(setup);
    return true;
}

bool CZMCDoc::DoSaveDocument(const wxString& file)
{
    const CStringU path = gFromWx(file);
    if (!gVdbTransfer(path, m_setup.get(), true, kVdbProgramVersion))
        return false;
    m_setup->path = path;
    return true;
}

CStringU CZMCDoc::DefaultExtension() const
{
    return CStringU("vdb");
}

CStringU CZMCDoc::SaveFilter() const
{
    return gTranslateU(kTextSetupFilter) + CStringU(" (*.vdb)|*.vdb|");
}

wxClassInfo* gSetupViewClass()
{
    return CLASSINFO(TSetupPlaceholderView);
}

bool TSetupPlaceholderView::OnCreate(wxDocument* doc, long flags)
{
    CChildFrame* frame = CChildFrame::Create(doc, this, kDocSetup);
    auto* panel = new wxPanel(frame);
    m_text = new wxStaticText(panel, wxID_ANY, wxString());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 0, wxALL, panel->FromDIP(16));
    panel->SetSizer(sizer);
    OnUpdate(nullptr, nullptr);
    frame->Show();
    return true;
}

void TSetupPlaceholderView::OnUpdate(wxView*, wxObject*)
{
    auto* doc = dynamic_cast<CZMCDoc*>(GetDocument());
    if (!m_text || !doc)
        return;
    const TSetup& setup = doc->Setup();
    const CStringU path = doc->PathName();
    m_text->SetLabel(
        gToWx(gFormat(gTranslateU(kTextPlaceholder), path.IsEmpty() ? gTranslateU(kTextNotSaved) : path,
                      gOrNone(setup.files->layoutNetlist), gOrNone(setup.files->schematicNetlist))));
    m_text->GetParent()->Layout();
}
