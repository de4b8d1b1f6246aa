// The setup view: the setup pages of one setup document in a notebook inside the
// document's frame, and the commands that act on the setup shown: Run (F5), Export Batch
// File and Add to Queue, with their update rules.
//
// Tabs, in order: Input, Output, Device Parameters, Merge Devices, Parasitics, Options,
// Performance. Leaving a page runs its checks: a page that refuses keeps the tab (and the
// same check stops Run and Save). The view keeps the values of the pages (the copies of the
// Options, Device Parameters and Performance sections among them), copies the record into
// them when a setup is opened and back before a run or a save.
//
// Run follows the setup's Run command (app/SetupRunCommand.h): the active page's check and
// the pages into the record, validation, the advisory lock on the setup file for the run,
// editors of output files closed, modified editor texts saved or asked about, the
// verification window, the run.
#pragma once

#include "app/SetupViewLink.h"
#include "setupui/wx/SetupPage.h"

#include <wx/docview.h>

#include <array>
#include <functional>

class CZMCDoc;
class wxBookCtrlEvent;
class wxKeyEvent;
class wxNotebook;

// The tabs of the setup view, in order.
enum TSetupTab : int
{
    kTabInput = 0,
    kTabOutput,
    kTabDeviceParams,
    kTabMergeDevices,
    kTabParasitics,
    kTabOptions,
    kTabPerformance,
    kSetupTabCount
};

class CZMCView : public wxView, public TSetupViewLink, public TSetupPageHost
{
public:
    CZMCView() = default;
    ~CZMCView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;

    CZMCDoc* SetupDocument() const;
    wxNotebook* Sheet() const { return m_sheet; }
    // A page; null once the view's frame is gone.
    TSetupPage* Page(TSetupTab tab) const { return m_pages[tab]; }
    TSetupTab ActiveTab() const;

    // The Run command; the verification window's re-run calls it too. The command's update
    // rule keeps it from running while a run is in progress (the application refuses the
    // command then, whoever sends it).
    void RunVerification();
    // The Export Batch File command.
    void ExportBatchFile();

    // The view whose Run started the last run (the verification window's re-run runs it
    // again); null when that view is gone.
    static CZMCView* InvokingView();

    // The Add to Queue command: what it does with the setup document (the verification queue
    // registers it); without one the command is disabled.
    using TAddToQueue = std::function<void(CZMCDoc&)>;
    static void SetAddToQueueHandler(TAddToQueue handler);

    // ---- TSetupViewLink ----
    // The active page's leave; true when the view has no pages (any more).
    bool LeaveActivePage() override;
    void ShowActivePage() override;
    TSetupPageValues& PageValues() override { return m_values; }

    // ---- TSetupPageHost ----
    TSetup& PageSetup() override;
    CStringU PageDocumentPath() const override;
    void MarkPageModified() override;
    void OpenPageFile(const CStringU& path, TPageEditorKind kind) override;

private:
    friend class TWxRunCommandHost;

    // Where the invoking view is kept.
    static CZMCView*& InvokingSlot();
    // The frame went before the view: no pages any more.
    void OnSheetDestroyed(class wxWindowDestroyEvent& event);
    void OnPageChanging(wxBookCtrlEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    // The keys of the sheet: Tab and Shift+Tab move the focus among the strip of tabs and
    // the controls of the page shown; Ctrl+PageDown and Ctrl+Tab show the next page,
    // Ctrl+PageUp and Ctrl+Shift+Tab the one before (both wrap around).
    void OnSheetKey(wxKeyEvent& event);
    void MoveFocusByKey(wxWindow* control, bool forward);
    void ChangePageByKey(wxWindow* control, bool forward);

    TSetupPageValues m_values;
    wxNotebook* m_sheet = nullptr;
    std::array<TSetupPage*, kSetupTabCount> m_pages{};

    wxDECLARE_DYNAMIC_CLASS(CZMCView);
};
