// The setup document: one TSetup for the document's lifetime, loaded from and saved to a
// setup file (*.vdb) through the setup database, and the view the setup template shows it
// in. Until the setup pages take its place (gSetupViewClass), the view is a plain page
// naming the setup's files.
#pragma once

#include "app/wx/ZmcDocument.h"
#include "setup/Setup.h"

#include <memory>

class CZMCDoc : public TZmcDocument
{
public:
    CZMCDoc();
    ~CZMCDoc() override;

    // The document's setup record; never null.
    TSetup& Setup() { return *m_setup; }
    const TSetup& Setup() const { return *m_setup; }

    // A new setup: default values, no path.
    bool OnNewDocument() override;

protected:
    // Loads the record from the setup file; the setup database reports its own errors.
    bool DoOpenDocument(const wxString& file) override;
    // Saves the record to the setup file (the previous file kept as .vdo).
    bool DoSaveDocument(const wxString& file) override;
    CStringU DefaultExtension() const override;
    CStringU SaveFilter() const override;
    // The setup database reports its own errors.
    bool ReportsOwnSaveErrors() const override { return true; }

private:
    std::unique_ptr<TSetup> m_setup;

    wxDECLARE_DYNAMIC_CLASS(CZMCDoc);
};

// The class of the setup template's view. The setup pages' view replaces the placeholder
// here and nowhere else.
wxClassInfo* gSetupViewClass();

// The placeholder view: a page naming the setup file and its two netlists.
class TSetupPlaceholderView : public wxView
{
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;

private:
    class wxStaticText* m_text = nullptr;

    wxDECLARE_DYNAMIC_CLASS(TSetupPlaceholderView);
};
