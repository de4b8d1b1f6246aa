// Starting the window application.
#include "app/wx/WindowStart.h"

#include "app/wx/ZmcApp.h"
#include "strings/Translate.h"

#include <cstdio>
#include <cstdlib>

namespace
{

const char16_t* const kTextNoDisplay =
    u"__$$Translatable$$_zmc64: the window application needs a display, and neither DISPLAY nor "
    u"WAYLAND_DISPLAY is set.\nTo compare without a window, give an engine command line:\n"
    u"  zmc64 <layout_netlist> <schematic_netlist> [options]";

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
    if (!gHasDisplay())
    {
        std::fprintf(stderr, "%s\n", gTranslateU(kTextNoDisplay).GetUtf8());
        return 2;
    }
    auto* app = new CZMCApp;
    app->SetStartPlan(plan);
    wxApp::SetInstance(app);
    return wxEntry(argc, argv);
}
