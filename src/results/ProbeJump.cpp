// Jumps from result lines to the layout and schematic tools.
#include "results/ProbeJump.h"

#include "results/LayoutLocate.h"

#include <string_view>
#include <unistd.h>

void gSplitInstancePath(TProbe& probe)
{
    if (!probe.payload.IsEmpty())
        return;
    const std::string name = probe.name.GetUtf8();
    const std::size_t open = name.find('(');
    const std::size_t close = open == std::string::npos ? open : name.find(')', open);
    if (open == std::string::npos || open == 0 || close == std::string::npos)
        return;
    const std::string path = name.substr(open + 1, close - open - 1);
    probe.context = CStringU(probe.context.GetUtf8() + std::string("/") + path);
    probe.name = CStringU(name.substr(0, open));
}

bool gJumpToTool(CVerifListItemData& item, const CStringU& layoutNetlist, TProbeClient& client,
                 TProbeTargetWindows& targetWindows)
{
    TProbe& probe = item.probe;
    if (probe.target == ProbeTargetFile)
        return false;
    const TProbe before = probe;
    const bool hasScript = probe.target == ProbeTargetLayout && !layoutNetlist.IsEmpty() &&
                           gLocateInLayoutNetlist(probe, layoutNetlist, client.Settings().folder);
    gSplitInstancePath(probe);
    std::string window;
    if (const auto known = targetWindows.find(probe.target); known != targetWindows.end())
        window = known->second;
    const bool isSent = client.Send(probe, nullptr, &window);
    if (!window.empty())
        targetWindows[probe.target] = window;
    if (!isSent)
    {
        // NOTE: no tool reads the script of a probe nobody took; the line stays as it was,
        // so that the next jump from it does the same again.
        if (hasScript)
            unlink(probe.payload.GetRaw().c_str());
        probe = before;
    }
    return isSent;
}
