// What the window tests share: the scripted prompt and file-chooser services, the scripted
// runner of the program's own modal dialogs, draining the toolkit's events, sending
// commands the way menus and toolbars send them, and the fixture every window test uses.
//
// The test binary's main starts the application once (GuiTestMain.cpp); each test then
// drives its real windows. A message box, question, file dialog or modal dialog that a
// test did not script is a test failure and is answered with Cancel (or No) at once: no
// test ever waits for a click.
#pragma once

#include "ui/Prompts.h"
#include "ui/wx/WxPrompts.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TSetupApplicationDlg;
class wxDialog;
class wxString;
class wxWindow;
class wxDocument;

// One message box as it was asked.
struct TAskedBox
{
    std::string text;    // UTF-8
    std::string caption; // UTF-8
    unsigned style = 0;  // TBoxStyle bits
};

class TScriptedPrompts : public TPromptService, public TFileChooser
{
public:
    int MessageBox(const CStringU& text, const CStringU& caption, unsigned style) override;
    int ChooseButton(const CStringU& text, const CStringU& caption, unsigned icon,
                     const std::vector<CStringU>& buttons) override;
    bool ChooseOpenFile(const TFileDialogRequest& request, CStringU& path) override;
    bool ChooseSaveFile(TFileDialogRequest& request, CStringU& path) override;

    // Forgets every answer and record.
    void Reset();

    std::deque<int> boxAnswers;                         // TBoxAnswer of the next boxes
    std::vector<TAskedBox> boxes;                       // every box asked
    std::function<void(const TAskedBox&)> onBox;        // looks at the windows while a box shows
    std::deque<int> buttonAnswers;                      // index of the next button boxes
    std::deque<std::optional<std::string>> openAnswers; // next open dialogs: a path, or cancel
    std::deque<std::optional<std::string>> saveAnswers; // next save dialogs: a path, or cancel
    std::deque<int> saveFilterAnswers;                  // the filter chosen in them (from 1); none: as shown
    std::vector<TFileDialogRequest> openRequests;       // every open dialog
    std::vector<TFileDialogRequest> saveRequests;       // every save dialog
};

// The program's own modal dialogs: each runs modally with the next script, which acts on
// the dialog once it shows (selects, clicks, types) and must end it; a dialog still open
// after three times kMostWaitMilliseconds is ended with Cancel and fails the test.
class TScriptedModalRunner : public TModalRunner
{
public:
    using TScript = std::function<void(wxDialog&)>;
    int RunModal(wxDialog& dialog) override;

    // True while the dialog runs through this runner.
    bool IsRunning(const wxDialog* dialog) const;

    std::deque<TScript> scripts;          // the scripts of the next dialogs, first first
    std::vector<std::string> shown;       // the title of every dialog run
    std::vector<const wxDialog*> running; // the dialogs running now, innermost last
};

TScriptedPrompts& gTestPrompts();
TScriptedModalRunner& gTestModalRunner();

// Lets the toolkit handle every waiting event (and its idle processing) until nothing is
// left, then keeps doing so for the given time.
void gDrainEvents(int milliseconds = 0);
// How long a test waits for what is bound to happen (a window shown, a focus moved, a
// program started): a wait ends as soon as it happens, and no machine, however busy with
// other work, takes this long; only a test that fails waits it out.
inline constexpr int kMostWaitMilliseconds = 60000;

// Drains events until the condition holds or the time is over; returns the condition.
bool gWaitFor(const std::function<bool()>& condition, int milliseconds = kMostWaitMilliseconds);

// Waits out the least time between two yields of a run's pump, so that the run's next pump
// dispatches what a test posted during the run however fast the rest of the run is.
void gLetTheNextRunPumpYield();

// Sends a command (a menu or toolbar command) to a window as the toolkit does.
void gSendCommand(wxWindow* target, int commandId);
// Presses a dialog's button as a click does; fails the test when the dialog has none with
// the id.
void gPressButton(wxDialog& dialog, int id);

// A buffer of two inverters: the layout flat, the schematic as two instances. The layout's
// devices use models nobody defined, which gives a warning with a file line for each.
inline constexpr char kBufferLayoutNetlist[] = "* buffer layout\n"
                                               ".SUBCKT buf IN OUT VDD VSS\n"
                                               "M1 OUT n3 VDD VDD pmos W=2u L=0.18u\n"
                                               "M2 n3 IN VSS VSS nmos W=1u L=0.18u\n"
                                               "M3 OUT n3 VSS VSS nmos W=1u L=0.18u\n"
                                               "M4 VDD IN n3 VDD pmos W=2u L=0.18u\n"
                                               ".ENDS buf\n";
inline constexpr char kBufferSchematicNetlist[] = "* buffer schematic\n"
                                                  ".SUBCKT inv A Y VDD VSS\n"
                                                  "MP Y A VDD VDD pmos W=2u L=0.18u\n"
                                                  "MN Y A VSS VSS nmos W=1u L=0.18u\n"
                                                  ".ENDS inv\n"
                                                  ".SUBCKT buf IN OUT VDD VSS\n"
                                                  "X1 IN mid VDD VSS inv\n"
                                                  "X2 mid OUT VDD VSS inv\n"
                                                  ".ENDS buf\n";

// Runs View > Application... with the script acting on the settings sheet.
void gRunSettingsSheet(const std::function<void(TSetupApplicationDlg&)>& script);
// Chooses the entry of the language (as stored: "German", "English", "Windows") in the
// settings sheet's language list as the user does.
void gChooseLanguage(TSetupApplicationDlg& sheet, const CStringU& language);

// Writes layout.sp and schematic.sp of a chain of inverters into the folder: a flat layout
// netlist and a schematic of inverter instances (cell "chain"), with enough stages that a
// run takes many progress steps.
void gWriteInverterChain(const std::filesystem::path& folder, int stages);

// A window test: the splash closed, no document open, the prompts reset; at the end every
// document is closed and every scripted answer must have been used.
class TGuiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A file under the test's own folder, written with the text.
    std::filesystem::path WriteFile(const std::string& name, const std::string& text);
    const std::filesystem::path& Folder() const { return m_folder; }
    // The open documents, in the templates' order.
    std::vector<wxDocument*> Documents() const;

private:
    std::filesystem::path m_folder;
};

// The state of the application right after its start-up, before any event: recorded by
// main for the start-up test.
struct TStartUpSnapshot
{
    bool splashShown = false;
    bool mainFrameShown = false;
    int documentCount = -1;
    std::string splashVersionText;
};
extern TStartUpSnapshot gStartUpSnapshot;
