// Starting the window application.
#include "app/wx/WindowStart.h"

#include "app/InstanceChannel.h"
#include "app/WindowLibrary.h"
#include "app/wx/ZmcApp.h"
#include "strings/Format.h"
#include "strings/Translate.h"
#include "util/FileSystem.h"
#include "util/Path.h"

#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace
{

const char16_t* const kTextNoDisplay =
    u"__$$Translatable$$_zmc64: the window application needs a display, and neither DISPLAY nor "
    u"WAYLAND_DISPLAY is set.\nTo compare without a window, give an engine command line:\n"
    u"  zmc64 <layout_netlist> <schematic_netlist> [options]";

const char16_t* const kTextAlreadyRunning = u"__$$Translatable$$_ZMC is already running.";
const char16_t* const kTextNotHandedOver =
    u"__$$Translatable$$_The running ZMC did not take the file %s; open it there with File Open.";

// A later window start while an instance runs: its file goes to that instance. Returns the
// exit status: 0 when the file was handed over or there was none to hand over.
int gHandOverToRunningInstance(const TInstancePaths& paths, int argc, char** argv,
                               const TWindowStartPlan& plan)
{
    if (plan.file.IsEmpty())
    {
        std::printf("%s\n", gTranslateU(kTextAlreadyRunning).GetUtf8());
        return 0;
    }
    // NOTE: the running instance has a working folder of its own; the file goes over as an
    // absolute path, and the other arguments as written (they are only ever shown).
    TArgumentVector arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(CStringU(argv[i]).ToWide());
    arguments[1] = gMakeAbsolutePath(gGetCurrentFolder(true), plan.file).ToWide();
    if (gHandOver(paths, arguments) == kHandedOver)
        return 0;
    std::printf("%s\n", gTranslateU(kTextAlreadyRunning).GetUtf8());
    std::printf("%s\n", gFormat(gTranslateU(kTextNotHandedOver), plan.file).GetUtf8());
    return 2;
}

bool gIsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

bool gHasDisplay()
{
    return gIsSet("DISPLAY") || gIsSet("WAYLAND_DISPLAY");
}

int gRunWindowApplication(int argc, char** argv, const TWindowStartPlan& plan)
{
    // The single-instance channel comes first: a later start hands its file over without
    // needing a display of its own. Without a usable channel every start runs on its own.
    std::unique_ptr<TInstanceServer> server;
    TInstancePaths paths;
    if (gInstancePaths(paths) && TInstanceServer::Start(paths, server) == TInstanceServer::kOtherInstance)
        return gHandOverToRunningInstance(paths, argc, argv, plan);
    if (!gHasDisplay())
    {
        std::fprintf(stderr, "%s\n", gTranslateU(kTextNoDisplay).GetUtf8());
        return 2;
    }
    auto* app = new CZMCApp;
    app->SetStartPlan(plan);
    app->SetInstanceServer(std::move(server));
    wxApp::SetInstance(app);
    return wxEntry(argc, argv);
}

extern "C" int zmc64_run_window_application(int argc, char** argv, const TWindowStartPlan* plan)
{
    static_assert(std::is_same_v<decltype(&zmc64_run_window_application), TWindowEntry>);
    return gRunWindowApplication(argc, argv, *plan);
}
