// zmc_screenshots: starts the window application as zmc64 does, opens each window the
// application shell has with real data (the example netlists, a setup file, a log), and
// writes one PNG of each into the folder named by its argument, for review by eye. It is
// not a test: scripts/screenshots.sh runs it under a virtual display.
//
// Nothing waits for a person: every message box answers at once (its text goes to standard
// error), and each dialog is photographed and closed by the program itself.
#include "app/EditorSettings.h"
#include "app/QueueStore.h"
#include "app/wx/CheckListDialog.h"
#include "app/wx/DocManager.h"
#include "app/wx/ExamplesDialog.h"
#include "app/wx/MainFrame.h"
#include "app/wx/ModifiedFilesDialog.h"
#include "app/wx/NewFileDialog.h"
#include "app/wx/QueueStatusDialog.h"
#include "app/wx/SettingsDialog.h"
#include "app/wx/SetupDocument.h"
#include "app/wx/SetupView.h"
#include "app/wx/SplashWindow.h"
#include "app/wx/TextDocument.h"
#include "app/wx/ToolbarImages.h"
#include "app/wx/ZmcApp.h"
#include "context/RunState.h"
#include "results/wx/ListWindow.h"
#include "results/wx/ProbeChooser.h"
#include "results/wx/VerificationWnd.h"
#include "setup/VdbDatabase.h"
#include "ui/CommandRules.h"
#include "ui/Prompts.h"
#include "ui/wx/WxPrompts.h"
#include "ui/wx/WxText.h"

#include <wx/bookctrl.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/print.h>
#include <wx/stc/stc.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace
{

// Sends a command to a window as a menu does.
void gSendCommandTo(wxWindow* target, int commandId)
{
    wxCommandEvent event(wxEVT_MENU, commandId);
    event.SetEventObject(target);
    target->ProcessWindowEvent(event);
}

fs::path gOutput;
fs::path gWork;
int gFailures = 0;

void gPump(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do
    {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL);
        wxTheApp->ProcessIdle();
        wxMilliSleep(10);
    } while (std::chrono::steady_clock::now() < end);
}

// The screen's pixels under the rectangle, read from the X server on a connection of its
// own. (The toolkit's screen device context keeps the first picture it took of the
// screen, so it cannot take a second one.)
wxImage gGrabScreen(const wxRect& rect)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return wxImage();
    XImage* grabbed =
        XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
                  static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    wxImage image;
    if (grabbed)
    {
        image.Create(rect.width, rect.height);
        const auto channel = [](unsigned long pixel, unsigned long mask)
        {
            int shift = 0;
            while (mask && !(mask & 1))
            {
                mask >>= 1;
                ++shift;
            }
            return static_cast<unsigned char>(mask ? ((pixel >> shift) & mask) * 255 / mask : 0);
        };
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width; ++x)
            {
                const unsigned long pixel = XGetPixel(grabbed, x, y);
                image.SetRGB(x, y, channel(pixel, grabbed->red_mask), channel(pixel, grabbed->green_mask),
                             channel(pixel, grabbed->blue_mask));
            }
        XDestroyImage(grabbed);
    }
    XCloseDisplay(display);
    return image;
}

// Writes the screen's pixels under the rectangle into the named PNG.
void gShoot(const wxRect& rect, const std::string& name)
{
    gPump(300);
    const wxRect screen = rect.Intersect(wxRect(wxPoint(0, 0), wxGetDisplaySize()));
    const wxImage picture = gGrabScreen(screen);
    const fs::path file = gOutput / (name + ".png");
    if (picture.IsOk() && picture.SaveFile(file.string(), wxBITMAP_TYPE_PNG))
        std::printf("%s\n", file.c_str());
    else
    {
        std::fprintf(stderr, "could not write %s\n", file.c_str());
        ++gFailures;
    }
}

void gShootWindow(wxWindow* window, const std::string& name)
{
    gPump(200);
    gShoot(window->GetScreenRect(), name);
}

// Answers every box at once: its default button, the text on standard error.
class TUnattendedPrompts : public TPromptService, public TFileChooser
{
public:
    int MessageBox(const CStringU& text, const CStringU&, unsigned style) override
    {
        std::fprintf(stderr, "box: %s\n", text.GetUtf8());
        return (style & kBoxButtonMask) == kBoxYesNo || (style & kBoxButtonMask) == kBoxYesNoCancel
                   ? kAnswerNo
                   : kAnswerOk;
    }
    int ChooseButton(const CStringU& text, const CStringU&, unsigned, const std::vector<CStringU>&) override
    {
        std::fprintf(stderr, "box: %s\n", text.GetUtf8());
        return -1;
    }
    bool ChooseOpenFile(const TFileDialogRequest&, CStringU&) override { return false; }
    bool ChooseSaveFile(TFileDialogRequest&, CStringU&) override { return false; }
};

// Photographs each dialog once it shows, then closes it with Cancel.
class TPhotographingRunner : public TModalRunner
{
public:
    std::string nextName;
    std::function<void(wxDialog&)> prepare;

    int RunModal(wxDialog& dialog) override
    {
        const std::string name = nextName.empty() ? "dialog" : nextName;
        auto prepareNow = prepare;
        dialog.CallAfter(
            [&dialog, name, prepareNow]
            {
                if (prepareNow)
                    prepareNow(dialog);
                gShootWindow(&dialog, name);
                dialog.EndModal(wxID_CANCEL);
            });
        nextName.clear();
        prepare = nullptr;
        return dialog.ShowModal();
    }
};

TUnattendedPrompts gUnattended;
TPhotographingRunner gPhotographer;

void gWriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string gReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The example netlists, a setup naming them, and a run log.
void gPrepareFiles(const fs::path& examples)
{
    fs::create_directories(gWork);
    fs::copy_file(examples / "inverter_layout.sp", gWork / "inverter_layout.sp",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(examples / "inverter_schematic.sp", gWork / "inverter_schematic.sp",
                  fs::copy_options::overwrite_existing);
    TSetup setup;
    setup.files->setupFolder = CStringU(gWork.string().c_str()).ToWide();
    setup.files->layoutNetlist = CStringU("inverter_layout.sp");
    setup.files->schematicNetlist = CStringU("inverter_schematic.sp");
    setup.files->layoutCell = CStringU("buf");
    setup.files->schematicCell = CStringU("buf");
    gVdbTransfer(CStringU((gWork / "buffer.vdb").string().c_str()), &setup, true, kVdbProgramVersion);
    const std::string zmc = (fs::path(ZMC_BINARY)).string();
    const std::string command =
        "cd '" + gWork.string() + "' && '" + zmc +
        "' inverter_layout.sp inverter_schematic.sp -1 buf -2 buf -n f -o run.out > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || gReadText(gWork / "run.out").empty())
        gWriteText(gWork / "run.out", "Circuits are equal.\n");
}

class TScreenshotApp : public CZMCApp
{
public:
    int OnRun() override
    {
        CallAfter(
            [this]
            {
                TakeAll();
                ExitMainLoop();
            });
        wxApp::OnRun();
        return gFailures == 0 ? 0 : 1;
    }

protected:
    void InstallServices() override
    {
        gSetPrompts(&gUnattended);
        gSetFileChooser(&gUnattended);
        gSetModalRunner(&gPhotographer);
    }
    void RemoveServices() override
    {
        gSetPrompts(nullptr);
        gSetFileChooser(nullptr);
        gSetModalRunner(nullptr);
    }

private:
    void TakeAll();
    void ShootSetupPages(CMainFrame* frame, const std::string& prefix = "16-setup-page-");
    void ShootMenu(CMainFrame* frame, int index, const std::string& name);
    void ShootVerificationWindow(CMainFrame* frame);
    void ShootQueue(CMainFrame* frame);
    void ShootEditors(CMainFrame* frame);
    void ShootSettingsAndLanguage(CMainFrame* frame);
};

// Opens a menu of the frame's menu bar with the mouse, photographs frame and menu, closes it.
void TScreenshotApp::ShootMenu(CMainFrame* frame, int index, const std::string& name)
{
    wxMenuBar* bar = frame->GetMenuBar();
    if (!bar)
        return;
    // The menu titles sit left to right; the index-th one is found by its text's width.
    wxClientDC dc(bar);
    int x = frame->FromDIP(10);
    for (int i = 0; i < index; ++i)
        x += dc.GetTextExtent(wxMenuItem::GetLabelText(bar->GetMenuLabel(i))).x + frame->FromDIP(18);
    const wxPoint title = bar->ClientToScreen(wxPoint(x + frame->FromDIP(8), bar->GetSize().y / 2));
    wxUIActionSimulator input;
    input.MouseMove(title);
    input.MouseClick();
    gPump(600);
    wxRect area = frame->GetScreenRect();
    area.height = std::min(area.height, frame->FromDIP(640));
    area.width = std::min(area.width, frame->FromDIP(640));
    gShoot(area, name);
    input.Char(WXK_ESCAPE);
    gPump(300);
}

// The verification window after a run of the example buffer (equal) and after a run of a
// buffer with a wiring fault and an odd multiplicity (not equal, with warnings).
void TScreenshotApp::ShootVerificationWindow(CMainFrame* frame)
{
    gWriteText(gWork / "faulty_layout.sp", "* The buffer's layout with a wiring fault and a spare device.\n"
                                           ".SUBCKT buf IN OUT VDD VSS\n"
                                           "M1 OUT n3 VDD VDD pmos W=2u L=0.18u\n"
                                           "M2 n3 IN VSS VSS nmos W=1u L=0.18u\n"
                                           "M3 OUT IN VSS VSS nmos W=1u L=0.18u\n"
                                           "M4 VDD IN n3 VDD pmos W=2u L=0.18u\n"
                                           "M5 OUT n3 VSS VSS nmos W=1u L=0.18u\n"
                                           ".ENDS buf\n");
    gWriteText(gWork / "faulty_schematic.sp", "* The buffer's schematic.\n"
                                              ".SUBCKT inv A Y VDD VSS\n"
                                              "MP Y A VDD VDD pmos W=2u L=0.18u\n"
                                              "MN Y A VSS VSS nmos W=1u L=0.18u\n"
                                              ".ENDS inv\n"
                                              ".SUBCKT buf IN OUT VDD VSS\n"
                                              "X1 IN mid VDD VSS inv\n"
                                              "X2 mid OUT VDD VSS inv M=1.5\n"
                                              ".ENDS buf\n");
    struct TScene
    {
        const char* layout;
        const char* schematic;
        const char* output;
        const char* name;
    };
    const TScene scenes[] = {
        {"inverter_layout.sp", "inverter_schematic.sp", "equal.out", "30-verification-window-equal"},
        {"faulty_layout.sp", "faulty_schematic.sp", "not_equal.out", "31-verification-window-not-equal"},
    };
    // The frame's new size is laid out before the window is made in it.
    frame->SetSize(40, 30, 1100, 900);
    gPump(300);
    CVerificationWnd* window = nullptr;
    for (const TScene& scene : scenes)
    {
        TSetup setup;
        setup.files->setupFolder = CStringU(gWork.string().c_str()).ToWide();
        setup.files->layoutNetlist = CStringU(scene.layout);
        setup.files->schematicNetlist = CStringU(scene.schematic);
        setup.files->layoutCell = CStringU("buf");
        setup.files->schematicCell = CStringU("buf");
        setup.files->outputEnable = 1;
        setup.files->outputFile = CStringU(scene.output);
        setup.files->overwrite = 1;
        frame->Raise();
        ShowVerificationWindow();
        gPump(300);
        StartVerification(&setup);
        window = dynamic_cast<CVerificationWnd*>(VerificationWindow());
        if (!window)
        {
            std::fprintf(stderr, "no verification window\n");
            ++gFailures;
            return;
        }
        gShootWindow(frame, scene.name);
    }
    // The warnings of the faulty run, the first one selected as a user about to open its
    // line would leave it.
    const TResultList& list = window->GetModel().GetList();
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        if (list.GetColour(i) == gListColourToRgb(kListColourBlue))
        {
            window->List()->EnsureVisible(i > 3 ? i - 3 : 0, false);
            window->List()->SelectLines(i, 1, true);
            window->List()->EnsureVisible(i, false);
            break;
        }
    gShootWindow(frame, "32-verification-window-warnings");
    // The window at the default size of a small screen, after its two runs: every row of the
    // form shows above the list.
    frame->SetSize(0, 0, 1024, 720);
    gPump(300);
    window->BringToFront();
    gPump(300);
    gShootWindow(frame, "33-verification-window-1024x720");
    window->Frame()->Close();
    gPump(200);
}

void TScreenshotApp::TakeAll()
{
    CMainFrame* frame = MainFrame();
    // The splash as the start shows it.
    if (CSplashDlg* splash = Splash())
        gShootWindow(splash, "01-splash");
    HideSplash();
    // Every window in the language ZMC_SCREENSHOT_LANGUAGE names, when it names one.
    if (const char* language = std::getenv("ZMC_SCREENSHOT_LANGUAGE"); language && *language)
        gApplyUiLanguage(CStringU(language));
    frame->SetSize(40, 30, 1100, 720);
    gPump(400);
    gShootWindow(frame, "02-main-window");
    ShootMenu(frame, 0, "03-main-window-file-menu");
    ShootMenu(frame, 1, "04-main-window-view-menu");

    gPhotographer.nextName = "05-new-file-dialog";
    OnFileNew();

    TZmcDocManager* manager = DocManager();
    OpenFileByType(CStringU((gWork / "buffer.vdb").string().c_str()));
    gShootWindow(frame, "06-setup-document");
    OpenFileByType(CStringU((gWork / "inverter_layout.sp").string().c_str()));
    gShootWindow(frame, "07-spice-editor");
    ShootMenu(frame, 1, "08-spice-editor-edit-menu");
    OpenFileByType(CStringU((gWork / "run.out").string().c_str()));
    gShootWindow(frame, "09-log-editor");

    // Files changed on disk, one of them also edited here.
    auto* log =
        dynamic_cast<TTextDocument*>(FindOpenDocument(CStringU((gWork / "run.out").string().c_str())));
    if (log && log->TextCtrl())
        log->TextCtrl()->AppendText("\nA note typed in the editor.\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gWriteText(gWork / "run.out", gReadText(gWork / "run.out") + "\nAppended by a later run.\n");
    gWriteText(gWork / "inverter_layout.sp", gReadText(gWork / "inverter_layout.sp") + "* changed on disk\n");
    gSetRegistryAutoLoad(kAutoLoadAsk);
    gPhotographer.nextName = "10-text-files-modified";
    ReloadModifiedTextFiles();

    gPhotographer.nextName = "11-save-modified-files";
    manager->NewDocument(kDocSetup)->Modify(true);
    SaveAllModified();

    C3OptionDlg modified(frame);
    modified.firstText = CStringU("The following setup file must be saved before running the Queue.\n\n");
    modified.secondText = CStringU((gWork / "buffer.vdb").string().c_str());
    gPhotographer.nextName = "12-found-modified-files";
    modified.DoModal();

    CInvaliSetupDlg invalid(frame);
    gPhotographer.nextName = "13-invalid-setup";
    gRunModal(invalid);

    // The toolbar at a larger size, and its image strips.
    gSendCommandTo(frame, kCmdButtonSizeFirst + 2);
    gShootWindow(frame, "14-main-window-32px-toolbar");
    for (int size : {16, 24, 32, 48})
    {
        const fs::path file = gOutput / ("15-toolbar-images-" + std::to_string(size) + ".png");
        if (gToolbarStrip(size).SaveFile(file.string(), wxBITMAP_TYPE_PNG))
            std::printf("%s\n", file.c_str());
        else
            ++gFailures;
    }
    gSendCommandTo(frame, kCmdButtonSizeAuto);
    ShootSetupPages(frame);
    for (wxDocument* doc : manager->DocumentsInTemplateOrder())
        doc->Modify(false);
    ShootVerificationWindow(frame);
    ShootQueue(frame);

    // The chooser among two running layout tools, as the client offers them (sorted), the
    // second one selected.
    gPhotographer.nextName = "34-choose-target-to-probe";
    gPhotographer.prepare = [](wxDialog& dialog)
    { dynamic_cast<CChooseTargetDlg&>(dialog).List()->SetSelection(1); };
    gChooseProbeTarget(
        {{"1201.sock", CStringU("Plexa 2019.2 - ALU_CORE")}, {"1187.sock", CStringU("Plexa 2019.2 - TOP")}});
    ShootEditors(frame);
    frame->Destroy();
}

// The three editors with a real netlist when the shared corpus is at hand (ZMC_CORPUS names
// its folder), else the example netlist: the SPICE editor, its notes as plain text, the log
// of a comparison of the pair, the Go To dialog, a bookmark, a search and the print preview.
void TScreenshotApp::ShootEditors(CMainFrame* frame)
{
    for (wxDocument* doc : DocManager()->DocumentsInTemplateOrder())
        doc->Modify(false);
    DocManager()->CloseDocuments(true);
    const char* corpusFolder = std::getenv("ZMC_CORPUS");
    const fs::path corpus = corpusFolder ? fs::path(corpusFolder) / "sky130_dfxtp_1" : fs::path();
    const bool hasCorpus = !corpus.empty() && fs::exists(corpus / "sky130_fd_sc_hd__dfxtp_1.spice");
    fs::path netlist = gWork / "inverter_layout.sp";
    fs::path notes = gWork / "notes.txt";
    fs::path log = gWork / "run.out";
    if (hasCorpus)
    {
        netlist = gWork / "dfxtp_1.sp";
        notes = gWork / "CASE.txt";
        log = gWork / "dfxtp_1.out";
        fs::copy_file(corpus / "sky130_fd_sc_hd__dfxtp_1.spice", netlist,
                      fs::copy_options::overwrite_existing);
        fs::copy_file(corpus / "sky130_fd_sc_hd__dfxtp_1.cdl", gWork / "dfxtp_1.cdl",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(corpus / "CASE.md", notes, fs::copy_options::overwrite_existing);
        // The pair compared without its model map: a log with warnings and an error (the
        // run ends with status 2).
        const std::string command = "cd '" + gWork.string() + "' && '" + fs::path(ZMC_BINARY).string() +
                                    "' dfxtp_1.sp dfxtp_1.cdl -o dfxtp_1.out > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        if (status == -1 || gReadText(log).empty())
            log = gWork / "run.out";
    }
    else
        gWriteText(notes, "Notes on the inverter pair.\nLayout: inverter_layout.sp\n");
    frame->SetSize(40, 30, 1100, 720);
    OpenFileByType(CStringU(netlist.string().c_str()));
    gShootWindow(frame, "40-editor-spice");
    if (auto* spice = dynamic_cast<TTextDocument*>(DocManager()->DocumentsInTemplateOrder().back()))
    {
        wxStyledTextCtrl* text = spice->TextCtrl();
        gPhotographer.nextName = "41-editor-go-to-line";
        gSendCommandTo(frame, kCmdGoTo);
        text->GotoLine(std::min(12, text->GetLineCount() - 1));
        gSendCommandTo(frame, kCmdToggleBookmark);
        text->GotoLine(std::min(16, text->GetLineCount() - 1));
        gSendCommandTo(frame, kCmdToggleBookmark);
        text->GotoPos(text->GetLength() / 3);
        gSendCommandTo(frame, kCmdFindNextSelected);
        gShootWindow(frame, "42-editor-bookmarks-and-search");
    }
    OpenFileByType(CStringU(notes.string().c_str()));
    gShootWindow(frame, "43-editor-plain-text");
    OpenFileByType(CStringU(log.string().c_str()));
    // The end of the log, where its warnings and errors are.
    if (auto* logDoc = dynamic_cast<TTextDocument*>(DocManager()->DocumentsInTemplateOrder().back());
        logDoc && logDoc->TextCtrl())
        logDoc->TextCtrl()->GotoLine(logDoc->TextCtrl()->GetLineCount() - 1);
    gShootWindow(frame, "44-editor-log");
    ShootMenu(frame, 1, "45-editor-edit-menu");
    gSendCommandTo(frame, wxID_PREVIEW);
    gPump(500);
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* preview = dynamic_cast<wxPreviewFrame*>(window))
        {
            gShootWindow(preview, "46-editor-print-preview");
            preview->Close(true);
        }
    gPump(200);
    ShootSettingsAndLanguage(frame);
    frame->Destroy();
}

// The application settings dialog on each page, the examples dialog, and the main window
// with its menus in German.
void TScreenshotApp::ShootSettingsAndLanguage(CMainFrame* frame)
{
    const char* pages[] = {"editor", "text-styles", "language"};
    for (int page = 0; page < 3; ++page)
    {
        gPhotographer.nextName = std::string("40-settings-") + std::to_string(page + 1) + "-" + pages[page];
        gPhotographer.prepare = [page](wxDialog& dialog)
        {
            if (auto* sheet = dynamic_cast<TSetupApplicationDlg*>(&dialog))
                sheet->GetBookCtrl()->SetSelection(static_cast<size_t>(page));
            gPump(200);
        };
        gRunSetupApplication();
    }
    gPhotographer.nextName = "41-examples-dialog";
    gSetupExamplesDialog(true);

    // The setup is open when the language changes: its pages follow.
    OpenFileByType(CStringU((gWork / "chip.vdb").string().c_str()));
    gPump(100);
    gApplyUiLanguage(CStringU("German"));
    gPump(300);
    gShootWindow(frame, "42-main-window-german");
    ShootMenu(frame, 1, "43-main-window-german-view-menu");
    gPhotographer.nextName = "44-settings-language-german";
    gPhotographer.prepare = [](wxDialog& dialog)
    {
        if (auto* sheet = dynamic_cast<TSetupApplicationDlg*>(&dialog))
            sheet->GetBookCtrl()->SetSelection(2);
        gPump(200);
    };
    gRunSetupApplication();
    gPhotographer.nextName = "45-examples-dialog-german";
    gSetupExamplesDialog(true);
    ShootSetupPages(frame, "47-setup-page-german-");
    gApplyUiLanguage(CStringU("English"));
}

// The setup view on each of its pages, with a setup that uses every page.
void TScreenshotApp::ShootSetupPages(CMainFrame* frame, const std::string& prefix)
{
    TSetup setup;
    TSetupFiles& files = *setup.files;
    files.setupFolder = CStringU(gWork.string().c_str()).ToWide();
    files.layoutNetlist = CStringU("inverter_layout.sp");
    files.schematicNetlist = CStringU("inverter_schematic.sp");
    files.schematicFormat = kFormatHspice;
    files.layoutCell = CStringU("buf");
    files.schematicCell = CStringU("buf");
    files.prematchEnable = 1;
    files.prematchFile = CStringU("chip.pre");
    files.outputEnable = 1;
    files.outputFile = CStringU("chip.out");
    files.nodeElementListEnable = 1;
    files.nodeElementList = CStringU("chip.lst");
    files.flatLayoutEnable = 1;
    files.flatLayoutNetlist = CStringU("inverter_layout_flat.sp");
    files.overwrite = 1;
    files.screenFragmented = files.fileFragmented = files.fileAutomorph = 1;
    setup.deviceParams->elementValues = setup.deviceParams->mosLengthWidth = 1;
    setup.deviceParams->geometricTolerance = 2.5;
    TSetupMergeDevices& merge = *setup.mergeDevices;
    merge.mergeMode[kMergeClassR] = kMergeListed;
    merge.modelList[kMergeClassR] = CStringU("rpoly rhigh");
    merge.mergeMode[kMergeClassC] = merge.mergeMode[kMergeClassM] = kMergeAll;
    merge.seriesMode = kMergeAll;
    merge.findSeriesDiffering = merge.removeShorted = 1;
    TSetupParasitics& parasitics = *setup.parasitics;
    parasitics.rminEnable = parasitics.cminEnable = parasitics.removeModelsEnable = 1;
    parasitics.rmin = 1.0;
    parasitics.cmin = 1e-15;
    parasitics.removeModels = u"dummy fill";
    setup.options->resistorExceptions = u"rpoly";
    setup.options->findSoftConnections = 1;
    setup.options->softConnectionModels = u"nwell";
    setup.performance->continueOnMismatch = 1;
    const fs::path path = gWork / "chip.vdb";
    gVdbTransfer(CStringU(path.string().c_str()), &setup, true, kVdbProgramVersion);
    OpenFileByType(CStringU(path.string().c_str()));
    auto* doc = dynamic_cast<CZMCDoc*>(FindOpenDocument(CStringU(path.string().c_str())));
    CZMCView* view = doc ? doc->SetupView() : nullptr;
    if (!view)
    {
        std::fprintf(stderr, "the setup view did not open\n");
        ++gFailures;
        return;
    }
    // One file name for each tab.
    constexpr const char* names[] = {"input",      "output",  "device-parameters", "merge-devices",
                                     "parasitics", "options", "performance"};
    static_assert(std::size(names) == kSetupTabCount);
    for (int tab = 0; tab < kSetupTabCount; ++tab)
    {
        view->Sheet()->SetSelection(tab);
        gShootWindow(frame, prefix + std::to_string(tab + 1) + "-" + names[tab]);
    }
}

// The verification queue: the queue manager with four entries (one of them a file that is
// missing), and the status window after the queue has run.
void TScreenshotApp::ShootQueue(CMainFrame* frame)
{
    TSetup setup;
    setup.files->setupFolder = CStringU(gWork.string().c_str()).ToWide();
    setup.files->layoutNetlist = CStringU("faulty_layout.sp");
    setup.files->schematicNetlist = CStringU("faulty_schematic.sp");
    setup.files->layoutCell = CStringU("buf");
    setup.files->schematicCell = CStringU("buf");
    gVdbTransfer(CStringU((gWork / "faulty.vdb").string().c_str()), &setup, true, kVdbProgramVersion);
    for (const char* name : {"buffer.vdb", "faulty.vdb", "nightly/missing.vdb", "chip.vdb"})
        gAppendToQueue(CStringU((gWork / name).string().c_str()).ToWide());

    gPhotographer.nextName = "17-verification-queue";
    gPhotographer.prepare = [](wxDialog& dialog)
    {
        if (auto* list = dynamic_cast<wxListCtrl*>(dialog.FindWindow(1000)))
            list->SetItemState(1, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    };
    gSendCommandTo(frame, kCmdQueueManager);
    gSendCommandTo(frame, kCmdRunQueue);
    if (CQueueStatusDlg* status = gQueueStatusDlg())
    {
        gShoot(frame->GetScreenRect().Union(status->GetScreenRect()), "18-queue-status-over-main-window");
        gShootWindow(status, "19-queue-status");
        status->OnDone();
    }
    else
    {
        std::fprintf(stderr, "the queue status window did not show\n");
        ++gFailures;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <output folder> [<examples folder>]\n", argv[0]);
        return 2;
    }
    gOutput = fs::absolute(argv[1]);
    fs::create_directories(gOutput);
    gWork = gOutput / "files";
    gPrepareFiles(argc > 2 ? fs::path(argv[2]) : fs::path(ZMC_EXAMPLES_DIR));

    auto* app = new TScreenshotApp;
    app->SetExitOnFrameDelete(false);
    wxApp::SetInstance(app);
    char* programOnly[] = {argv[0], nullptr};
    int programCount = 1;
    if (!wxEntryStart(programCount, programOnly))
        return 1;
    int result = 1;
    if (app->CallOnInit())
        result = app->OnRun();
    app->OnExit();
    wxEntryCleanup();
    std::error_code ignored;
    fs::remove_all(gWork, ignored);
    return result;
}
