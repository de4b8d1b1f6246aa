// Window tests of the documents: File New, File Open and its routing by extension, the
// recent-file list.
#include "app/RecentFiles.h"
#include "app/wx/DocManager.h"
#include "app/wx/MainFrame.h"
#include "app/wx/NewFileDialog.h"
#include "app/wx/TextDocument.h"
#include "app/wx/ZmcApp.h"
#include "app/wx/ZmcDocument.h"
#include "gui/GuiTestSupport.h"
#include "setup/VdbDatabase.h"
#include "support/ProgramRun.h"
#include "ui/wx/WxText.h"
#include "util/FileSystem.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/uiaction.h>

#include <fstream>
#include <future>

namespace fs = std::filesystem;

namespace
{

// The messages the setup database shows for a setup file cut in half.
constexpr int kCutSetupMessages = 2;

class DocumentsTest : public TGuiTest
{
protected:
    CMainFrame* Frame() { return gApp().MainFrame(); }

    // The open document showing the file, or null.
    TZmcDocument* DocumentOf(const fs::path& path)
    {
        const CStringU identity = gDocumentIdentity(CStringU(path.string().c_str()));
        for (wxDocument* doc : Documents())
            if (auto* zmcDoc = dynamic_cast<TZmcDocument*>(doc); zmcDoc && zmcDoc->PathName() == identity)
                return zmcDoc;
        return nullptr;
    }

    // A setup file with default values.
    fs::path WriteSetupFile(const std::string& name)
    {
        const fs::path path = Folder() / name;
        TSetup setup;
        EXPECT_TRUE(gVdbTransfer(CStringU(path.string().c_str()), &setup, true, kVdbProgramVersion));
        return path;
    }

    // Opens the file through File Open and its dialog.
    void OpenThroughFileOpen(const fs::path& path)
    {
        gTestPrompts().openAnswers.push_back(path.string());
        gSendCommand(Frame(), wxID_OPEN);
        gDrainEvents();
    }
};

TEST_F(DocumentsTest, FileNewOffersTheFourKindsInOrderAndCreatesEach)
{
    std::vector<std::string> entries;
    int firstSelection = -1;
    for (int kind = 0; kind < kDocKindCount; ++kind)
    {
        gTestModalRunner().scripts.push_back(
            [&, kind](wxDialog& dialog)
            {
                auto& newFile = dynamic_cast<TNewFileDlg&>(dialog);
                if (kind == 0)
                {
                    firstSelection = newFile.List()->GetSelection();
                    for (unsigned i = 0; i < newFile.List()->GetCount(); ++i)
                        entries.push_back(gFromWx(newFile.List()->GetString(i)).GetRaw());
                }
                newFile.List()->SetSelection(kind);
                gPressButton(dialog, wxID_OK);
            });
        gSendCommand(Frame(), wxID_NEW);
        gDrainEvents();
        const std::vector<wxDocument*> docs = Documents();
        ASSERT_EQ(docs.size(), static_cast<std::size_t>(kind + 1));
        // Documents are listed in template order, so the new one is the last.
        auto* doc = dynamic_cast<TZmcDocument*>(docs.back());
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->Kind(), kind);
        EXPECT_TRUE(doc->PathName().IsEmpty());
        EXPECT_FALSE(doc->IsModified());
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"ZMC Setup", "SPICE Netlist", "Text", "Log File"}));
    EXPECT_EQ(firstSelection, 0);
    EXPECT_EQ(gFromWx(Documents().front()->GetTitle()).GetRaw(), "Setup1");

    // Cancel creates nothing.
    gTestModalRunner().scripts.push_back([](wxDialog& dialog) { gPressButton(dialog, wxID_CANCEL); });
    gSendCommand(Frame(), wxID_NEW);
    gDrainEvents();
    EXPECT_EQ(Documents().size(), 4u);
}

// Enter as soon as the dialog shows takes the preselected first entry: a setup document.
TEST_F(DocumentsTest, EnterInTheNewFileDialogCreatesASetup)
{
    gTestModalRunner().scripts.push_back(
        [](wxDialog& dialog)
        {
            ASSERT_TRUE(
                gWaitFor([&] { return dialog.IsShownOnScreen() && wxWindow::FindFocus() != nullptr; }));
            wxUIActionSimulator input;
            input.Char(WXK_RETURN);
        });
    gSendCommand(Frame(), wxID_NEW);
    gDrainEvents();
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(dynamic_cast<TZmcDocument*>(Documents().front())->Kind(), kDocSetup);
}

// File Open places a file by its extension, in any case: setup files, SPICE netlists, output
// files (as logs) and everything else (as text). md opens as text here, although the
// templates' matching would give it to the SPICE template.
TEST_F(DocumentsTest, FileOpenRoutesByExtension)
{
    const struct
    {
        const char* name;
        TDocKind kind;
    } cases[] = {
        {"setup.vdb", kDocSetup},  {"upper.VDB", kDocSetup}, {"old.vdo", kDocSetup},  {"a.sp", kDocSpice},
        {"b.SPC", kDocSpice},      {"c.cir", kDocSpice},     {"d.cdl", kDocSpice},    {"run.out", kDocLog},
        {"RUN2.OUT", kDocLog},     {"notes.md", kDocText},   {"plain.txt", kDocText}, {"zmc.log", kDocText},
        {"noextension", kDocText},
    };
    for (const auto& c : cases)
    {
        const std::string name = c.name;
        const fs::path path =
            c.kind == kDocSetup ? WriteSetupFile(name) : WriteFile(name, "* " + name + "\n");
        OpenThroughFileOpen(path);
        TZmcDocument* doc = DocumentOf(path);
        ASSERT_TRUE(doc) << name;
        EXPECT_EQ(doc->Kind(), c.kind) << name;
    }
    EXPECT_EQ(Documents().size(), std::size(cases));
    EXPECT_EQ(gTestPrompts().openRequests.front().filter, gOpenFileFilter());

    // An output file opens writable, with its text.
    auto* log = dynamic_cast<TTextDocument*>(DocumentOf(Folder() / "run.out"));
    ASSERT_TRUE(log && log->TextCtrl());
    EXPECT_EQ(gFromWx(log->TextCtrl()->GetText()).GetRaw(), "* run.out\n");
    EXPECT_TRUE(log->TextCtrl()->IsEditable());

    // A file already open is brought forward, not opened twice.
    OpenThroughFileOpen(Folder() / "setup.vdb");
    EXPECT_EQ(Documents().size(), std::size(cases));
}

// A file that cannot be opened (a folder, a device, a setup or a netlist that does not
// exist) is refused with a message, while no tab stands for it, and opens nothing.
TEST_F(DocumentsTest, AFileThatCannotBeOpenedIsRefusedBeforeATabShowsForIt)
{
    fs::create_directory(Folder() / "netlists.sp");
    const fs::path missingSetup = Folder() / "Setup3.vdb";
    const fs::path missingNetlist = Folder() / "latch_lay.sp";
    const struct
    {
        fs::path path;
        std::string text;
    } cases[] = {
        {Folder() / "netlists.sp",
         "Cannot open file " + (Folder() / "netlists.sp").string() + " for reading."},
        {"/dev/zero", "Cannot open file /dev/zero for reading."},
        {missingSetup, "Failed to open document.\n\n" + missingSetup.string() + "\n"},
        {missingNetlist, "Cannot open file " + missingNetlist.string() + " for reading."},
    };
    for (const auto& c : cases)
    {
        gTestPrompts().Reset();
        std::size_t documentsWhileAsked = 1;
        gTestPrompts().onBox = [&](const TAskedBox&) { documentsWhileAsked = Documents().size(); };
        gTestPrompts().boxAnswers.push_back(kAnswerOk);
        OpenThroughFileOpen(c.path);
        EXPECT_EQ(DocumentOf(c.path), nullptr) << c.path;
        ASSERT_EQ(gTestPrompts().boxes.size(), 1u) << c.path;
        EXPECT_EQ(gTestPrompts().boxes[0].text.substr(0, c.text.size()), c.text);
        EXPECT_EQ(documentsWhileAsked, 0u) << c.path;
        EXPECT_TRUE(Documents().empty()) << c.path;
    }
    gTestPrompts().Reset();
}

// The recent-file list keeps the 8 most recent files, most recent first, in the settings
// store, and gets them back as the next start of the program reads them.
TEST_F(DocumentsTest, RecentFilesKeepEightAcrossARestart)
{
    TZmcDocManager* manager = gApp().DocManager();
    std::vector<CStringU> opened;
    for (int i = 1; i <= 9; ++i)
    {
        const fs::path path = WriteFile("file" + std::to_string(i) + ".txt", "text\n");
        ASSERT_TRUE(gApp().OpenFileByType(CStringU(path.string().c_str())));
        opened.insert(opened.begin(), gDocumentIdentity(CStringU(path.string().c_str())));
    }
    opened.resize(8);
    EXPECT_EQ(manager->RecentFiles(), opened);

    // Each open stored the list as it changed; the next start finds it in the store.
    EXPECT_EQ(gReadRecentFiles(), opened);
    while (manager->GetFileHistory()->GetCount() > 0)
        manager->GetFileHistory()->RemoveFileFromHistory(0);
    manager->LoadRecentFiles();
    EXPECT_EQ(manager->RecentFiles(), opened);

    // An entry whose file is gone says why and leaves the list.
    manager->CloseDocuments(true);
    fs::remove(gGetUnixFileName(opened[0]));
    gTestPrompts().boxAnswers.push_back(kAnswerOk);
    gSendCommand(Frame(), wxID_FILE1);
    gDrainEvents();
    ASSERT_EQ(gTestPrompts().boxes.size(), 1u);
    EXPECT_NE(gTestPrompts().boxes[0].text.find(opened[0].GetRaw()), std::string::npos);
    EXPECT_EQ(manager->RecentFiles(), std::vector<CStringU>(opened.begin() + 1, opened.end()));
    EXPECT_EQ(gReadRecentFiles(), manager->RecentFiles());
}

// The recent-file menu shows every entry by its full path, files of one folder and of
// another alike.
TEST_F(DocumentsTest, RecentFileMenuShowsEveryEntryByItsPath)
{
    TZmcDocManager* manager = gApp().DocManager();
    while (manager->GetHistoryFilesCount() > 0)
        manager->RemoveFileFromHistory(0);
    for (const char* name : {"a/first.txt", "a/second.txt", "b/third.txt"})
        ASSERT_TRUE(gApp().OpenFileByType(CStringU(WriteFile(name, "text\n").string().c_str())));
    const std::vector<CStringU> files = manager->RecentFiles();
    ASSERT_EQ(files.size(), 3u);
    wxMenuBar* bar = Frame()->GetMenuBar();
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        wxMenuItem* item = bar->FindItem(wxID_FILE1 + static_cast<int>(i));
        ASSERT_TRUE(item) << i;
        const std::string label = gFromWx(item->GetItemLabelText()).GetRaw();
        const std::string path = files[i].GetRaw();
        EXPECT_TRUE(label.size() >= path.size() &&
                    label.compare(label.size() - path.size(), path.size(), path) == 0)
            << label << " does not show " << path;
    }
}

// A setup file cut short (as a full disk or a broken copy leaves it) that the user opens
// through File > Open or hands to the running window by a second start: the setup
// database's messages, answered with Enter, are all the user meets. No question to save
// follows, nothing is written, the file keeps its bytes and no .vdo copy of it is made.
TEST_F(DocumentsTest, ASetupThatCannotBeReadIsClosedAndNeverSavedOver)
{
    // A setup of the user's own netlists and outputs, cut after its file names.
    const fs::path path = Folder() / "cut.vdb";
    TSetup setup;
    setup.files->layoutNetlist = CStringU("nand2_lay.sp");
    setup.files->schematicNetlist = CStringU("nand2_sch.sp");
    setup.files->layoutCell = CStringU("nand2");
    setup.files->schematicCell = CStringU("nand2");
    setup.files->outputEnable = 1;
    setup.files->outputFile = CStringU("nand2.out");
    ASSERT_TRUE(gVdbTransfer(CStringU(path.string()), &setup, true, kVdbProgramVersion));
    const std::string whole = gReadFile(path);
    ASSERT_GT(whole.size(), 64u);
    const std::string cut = whole.substr(0, whole.size() / 2);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << cut;
    const struct
    {
        const char* name;
        std::function<void()> open;
    } ways[] = {
        {"File > Open", [&] { OpenThroughFileOpen(path); }},
        {"a second start",
         [&]
         {
             auto run = std::async(std::launch::async, [&]
                                   { return gRunProgram("cut.vdb", Folder(), TProgramFolders::kCaller); });
             EXPECT_TRUE(gWaitFor(
                 [&] { return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
             EXPECT_EQ(run.get().status, 0);
             gDrainEvents(50);
         }},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.name);
        gTestPrompts().Reset();
        // Enter answers each of the database's messages with its default button.
        for (int i = 0; i < kCutSetupMessages; ++i)
            gTestPrompts().boxAnswers.push_back(kAnswerOk);
        way.open();
        EXPECT_TRUE(gWaitFor([] { return gTestPrompts().boxAnswers.empty(); }));
        gDrainEvents(100);
        EXPECT_EQ(gTestPrompts().boxes.size(), std::size_t(kCutSetupMessages));
        for (const TAskedBox& box : gTestPrompts().boxes)
            EXPECT_EQ(box.text.find("save"), std::string::npos) << box.text;
        EXPECT_TRUE(gTestPrompts().saveRequests.empty());
        EXPECT_EQ(DocumentOf(path), nullptr);
        EXPECT_TRUE(Documents().empty());
        EXPECT_EQ(gReadFile(path), cut);
        EXPECT_FALSE(fs::exists(Folder() / "cut.vdo"));
    }
}

} // namespace
